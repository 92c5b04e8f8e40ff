// How every builder reads a payroll column, whatever type and width an installation gave it:
// one reader, so that a column reads the same in every event.

#pragma once

// A code kept as C(3) or N(4) reads the same (N(2) holding 0 is the code "00"), a date kept as
// D or as text reads as a date, a number kept as N or as text reads as a number.

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/eValidacoes.h"
#include "app/common/eFuncoeseSocial.h"
#include "dfe/pcnConversaoEnum.h"
#include "esocial/core/pcesCodigosEmpregador.h"
#include "platform/DateTime.h"
#include "platform/DbfRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text of a column: text as read (without the padding), a number plainly ("5", "12.5"),
// a date as "dd/mm/yyyy"; "" for an empty number or date.
std::string CampoTexto(const platform::DbfRecord& r, std::string_view campo);
// A coded column, trimmed. With `digitos`, a code of digits is written with at least that many
// ("3", "03", "003" and 3 kept as a number are all "003" for 3 digits; N(2) holding 0 is "00");
// without, text as read and numbers plainly. Any other text as read.
std::string CampoCodigo(const platform::DbfRecord& r, std::string_view campo, int digitos = 0);
// A column that installations do not all have: CampoCodigo's text, or "" without the column.
std::string CampoOpcional(const platform::DbfRecord& r, std::string_view campo, int digitos = 0);
// Blank by EstaEmBranco on the text; an empty number or date is blank, 0 is not.
bool CampoEmBranco(const platform::DbfRecord& r, std::string_view campo);
// The date of a D or T column, or of a text "dd/mm/yyyy", "yyyy-mm-dd" or "yyyymmdd"; 0 for a
// blank one. Text that is no date throws platform::EConvertError naming the column.
platform::TDateTime CampoData(const platform::DbfRecord& r, std::string_view campo);
// The same, where the event cannot go without the date: a blank one throws too.
platform::TDateTime CampoDataExigida(const platform::DbfRecord& r, std::string_view campo);
// The integer of a number column, or of a text; text that is no integer (blank included)
// throws platform::EConvertError naming the column.
int CampoInteiro(const platform::DbfRecord& r, std::string_view campo);
// The same where a blank column counts as 0.
int CampoInteiroOuZero(const platform::DbfRecord& r, std::string_view campo);
// The amount of a number column, or of a text with a decimal point or comma; 0 when blank.
double CampoValor(const platform::DbfRecord& r, std::string_view campo);
// An amount in ten-thousandths, exactly as a currency column holds it (0 when blank).
int64_t CampoDinheiro(const platform::DbfRecord& r, std::string_view campo);
double Reais(int64_t decimosDeMilesimo);
// A yes/no flag: "S" is yes, anything else no.
tpSimNao CampoSimNao(const platform::DbfRecord& r, std::string_view campo);
// "YYYY-MM" of a validity column, kept as text or as a date.
std::string CampoCompetencia(const platform::DbfRecord& r, std::string_view campo);

// Coded columns: the payroll product's codes read into the layout's values.

// The layout value whose code is `codigo`, if the type has one.
template <class T> std::optional<T> ValorDoCodigo(std::string_view codigo) {
  for (const TCodigoEnum<T>& linha : TTabelaCodigos<T>::linhas)
    if (!linha.codigo.empty() && linha.codigo == codigo)
      return linha.valor;
  return std::nullopt;
}

// Whether `codigo` is one of the blank-separated `codigos`.
bool CodigoNaLista(std::string_view codigos, std::string_view codigo);

// A code of a map whose other values take a default: a code of `codigos` gives its layout
// value; a blank column takes `padrao`, as the payroll product leaves a column blank where it
// does not apply; any other code is an entry naming the column ("ES_1000.INDCOOP") and the
// code, and `padrao`, which the entry keeps from being sent.
template <class T>
T CodigoOuPadrao(TValidacoes& v, std::string_view coluna, const std::string& codigo,
                 std::string_view codigos, T padrao) {
  if (CodigoNaLista(codigos, codigo))
    if (std::optional<T> valor = ValorDoCodigo<T>(codigo))
      return *valor;
  if (!EstaEmBranco(codigo))
    v.AdicionaValidacao(coluna, "", "código " + codigo + " não reconhecido");
  return padrao;
}

// A code of a map whose other values leave the group out: a code of `codigos` gives its
// value; blank or any other code gives none, and no group.
template <class T>
std::optional<T> CodigoOuSemGrupo(const std::string& codigo, std::string_view codigos) {
  if (!CodigoNaLista(codigos, codigo))
    return std::nullopt;
  return ValorDoCodigo<T>(codigo);
}

// The layout value of a payroll code through its converter (which reports a code it does not
// know); `padrao` only if the converter's own answer is no code of the type.
template <class T>
T Convertido(TConversor conversor, const std::string& codigo, TValidacoes& v, T padrao) {
  return ValorDoCodigo<T>(Converte(conversor, codigo, v)).value_or(padrao);
}

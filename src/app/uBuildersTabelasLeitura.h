#pragma once

// How the builders read a payroll row, whatever the installation made of its columns: a code
// kept as text or as a number (N(2) holding 0 is the code "00"), a date kept as a date or as
// "dd/mm/yyyy" text, a number kept as a number or as text. Also the company tab's values that
// every employer-table builder reads.

#include "app/eConversoreseSocial.h"
#include "app/eFuncoeseSocial.h"
#include "app/eValidacoes.h"
#include "app/uContextoBuilder.h"
#include "dfe/pcnConversaoEnum.h"
#include "esocial/core/pcesCodigosEmpregador.h"
#include "platform/DbfRecord.h"

#include <optional>
#include <string>
#include <string_view>

class TDMeSocial;

namespace leitura {

// The column as text: text as stored (right-trimmed), a number in plain decimal, a date as
// "dd/mm/yyyy"; an empty column gives "".
std::string Texto(const platform::DbfRecord& r, std::string_view campo);
// A code written with at least `digitos` digits, whether the column keeps it as a number or as
// digits in text; other text as stored.
std::string Codigo(const platform::DbfRecord& r, std::string_view campo, int digitos);
// The blank test on the column's text.
bool Branco(const platform::DbfRecord& r, std::string_view campo);
// A date. An empty column or text that is no date raises platform::EConvertError naming the
// field: callers test for blank first where a blank date is allowed.
platform::TDateTime Data(const platform::DbfRecord& r, std::string_view campo);
// An integer; an empty column is 0, text that is no integer raises EConvertError.
int Inteiro(const platform::DbfRecord& r, std::string_view campo);
// A decimal number ("," or "." as the point); an empty column is 0, bad text raises.
double Numero(const platform::DbfRecord& r, std::string_view campo);
// A yes/no flag: "S" is yes, anything else no.
tpSimNao SimNao(const platform::DbfRecord& r, std::string_view campo);
// Text without the separators of masks (".", ":", ",", "/", "-" and blanks): "08:00" is "0800".
std::string SemSeparadores(std::string_view texto);
// "YYYY-MM" of a validity column, kept as text or as a date.
std::string Competencia(const platform::DbfRecord& r, std::string_view campo);

// The layout value whose code is `codigo`, if the type has one.
template <class T> std::optional<T> DoCodigo(std::string_view codigo) {
  for (const TCodigoEnum<T>& linha : TTabelaCodigos<T>::linhas)
    if (!linha.codigo.empty() && linha.codigo == codigo)
      return linha.valor;
  return std::nullopt;
}

// A coded column whose payroll codes are the layout's own, for a group that exists only when
// its code is given: nothing for a blank code; a code the layout does not know is an entry
// under `rotulo` naming it, and no group.
template <class T>
std::optional<T> EnumeradoOpcional(TValidacoes& v, std::string_view rotulo,
                                   const std::string& codigo) {
  if (std::optional<T> valor = DoCodigo<T>(codigo))
    return valor;
  if (!EstaEmBranco(codigo))
    v.AdicionaValidacao(rotulo, "", "código " + codigo + " não reconhecido");
  return std::nullopt;
}

// The same for a value the event needs: a blank code is an entry too, unless not `exigido`.
// The value is then `padrao`, which the entry keeps from being sent.
template <class T>
T Enumerado(TValidacoes& v, std::string_view rotulo, const std::string& codigo, T padrao,
            bool exigido = true) {
  if (std::optional<T> valor = EnumeradoOpcional<T>(v, rotulo, codigo))
    return *valor;
  if (exigido && EstaEmBranco(codigo))
    v.AdicionaValidacao(rotulo, "", "");
  return padrao;
}

// The layout value of a payroll code through its converter (which reports a code it does not
// know); `padrao` only if the converter's own answer is no code of the type.
template <class T>
T Convertido(TConversor conversor, const std::string& codigo, TValidacoes& v, T padrao) {
  return DoCodigo<T>(Converte(conversor, codigo, v)).value_or(padrao);
}

// The company tab as it stands: the window's when the context has it (the operator may have
// changed it, or an individual S-1000 put its row's name there), else as the window fills it
// from DADOS when the company opens.
TAbaEmpresa LeAbaEmpresa(TContextoBuilder& ctx);
// The tab as the window fills it from DADOS.
TAbaEmpresa LeAbaEmpresaDeDados(TDMeSocial& dm);

} // namespace leitura

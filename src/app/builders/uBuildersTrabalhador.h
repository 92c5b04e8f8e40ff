// Builders of an employee's preliminary registration (S-2190), registration change (S-2205)
// and contract change (S-2206), of the exclusion (S-3000), and the steps worker builders share.

#pragma once

// The S-3000 is what every worker builder sends instead of its own event when "Exclusão" is
// chosen.

#include "app/builders/uBuilder.h"
#include "app/builders/uContextoBuilder.h"
#include "platform/DateTime.h"
#include "platform/DbfRecord.h"

#include <string>
#include <string_view>

class TIdeVinculo;
class TBrasil;
class TDocumentos;
class TInfoDeficiencia;
class TTrabalhador;

// Entrada.Registro: the employee (FUNCIONA).
void GeraS2190(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS2205(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS2206(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// The exclusion of the event type chosen in ctx.cbEvento, whose receipt is ctx.edRetificador.
// Entrada.Chave: the key of the staging row the calling builder registered (its sequence);
// without one, CODIGO_FUN of Entrada.Registro when that row has the column.
void GeraS3000(TContextoBuilder& ctx, const TEntradaBuilder& entrada);

// --- steps the worker builders share

// Under "Exclusão": the S-3000 for the record whose staging key is `registro`, and true (the
// builder then ends).
bool ConstroiExclusaoSeEscolhida(TContextoBuilder& ctx, const TEntradaBuilder& entrada,
                                 const std::string& registro);

// Where the worker a record names is kept: his table, its key and name columns, and the entry
// when he is not there.
struct TCadastroPessoa {
  const char* tabela;
  const char* chave;
  const char* nome;
  const char* naoCadastrado;
};
inline constexpr TCadastroPessoa kCadastroFuncionario{"FUNCIONA", "CODIGO_FUN", "NOME_FUN",
                                                      "Funcionário não Cadastrado"};

// The worker a record names, located by his code, and the event started on him: the record
// kind, and the header `rotulo` followed by his name. When he is not there, the entry and a
// blank row of his table (recno() 0), so nothing of another worker is sent.
platform::DbfRecord IniciaEventoDaPessoa(TContextoBuilder& ctx, const TCadastroPessoa& cadastro,
                                         const std::string& codigo, int tipoReg,
                                         const std::string& evento, const std::string& rotulo);

// cpfTrab, nisTrab and matricula of the employee; each one missing is an entry (an employee
// not found has its own).
void PreencheIdeVinculo(TContextoBuilder& ctx, TIdeVinculo& ide,
                        const platform::DbfRecord& funcionario);
// The employee's work card (CTPS), as every event that sends his documents reads it.
void PreencheCtps(TDocumentos& d, const platform::DbfRecord& f);
// The worker's street, number, complement, district and CEP, from the columns END_, NRO_,
// COMPL_, BAIRRO_ and CEP_ of his table's suffix ("FUN" of an employee, "AUT" of a worker
// without bond); the street type, town and state each event reads its own way.
void PreencheLogradouro(TBrasil& b, const platform::DbfRecord& r,
                        const std::string& sufixo = "FUN");
// The worker's yes/no disability flags; the physical one's column differs between the tables
// of employees (DEF_MOT) and of workers without bond (DEF_FIS).
void PreencheDeficiencias(TInfoDeficiencia& def, const platform::DbfRecord& r, const char* fisica);
// The worker's disability flags and remark, retirement and contacts, as admission and
// registration change read them from the employee row.
void PreencheDeficienciaEContato(TTrabalhador& t, const platform::DbfRecord& f);
// A date the event cannot go without: blank is an entry, not a date nobody gave.
platform::TDateTime DataOuEntrada(TContextoBuilder& ctx, const platform::DbfRecord& r,
                                  std::string_view campo, std::string_view rotulo);
// The street type as the layout wants it: "R" for a blank one or for "RUA" in any case.
std::string TipoLogradouro(const std::string& tipo);
// The text without ".", ":", ",", "/", "-" and blanks.
std::string SemSeparadores(std::string_view texto);
// The event's sequence number from a record key; 0 for a key that is no number.
int SequencialDaChave(const std::string& chave);

// The identification every non-periodic event opens with: its sequence from the record's key,
// the event's header and the employer.
template <class TEvento>
void IdentificaEvento(TContextoBuilder& ctx, TEvento& e, const std::string& chave) {
  e.Sequencial = SequencialDaChave(chave);
  ctx.PreencheIdeEvento(e.IdeEvento);
  ctx.PreencheIdeEmpregador(e.IdeEmpregador);
}

// What every builder shares: the validation list, the event being built with its record kind,
// the operation chosen on the window, and the lookups in the payroll tables that builders
// make before they fill an event.

#pragma once

#include "app/builders/eValidacoes.h"
#include "app/builders/uBuilder.h"
#include "app/builders/uLeituraColuna.h"
#include "app/data/uTiposEvento.h"
#include "esocial/core/pcesCodigosEmpregador.h"
#include "platform/DbfQuery.h"
#include "platform/DbfRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TDMeSocial;
class TZEVeeSocial;
class TIdeEvento;
class TIdeEvento2;
class TIdeEvento3;
class TInscricao;

// The company tab of the window, as the table builders read it.
struct TAbaEmpresa {
  std::string EMPRESANOME;
  std::string CONTATO_NOME, CONTATO_CPF, CONTATO_TELEFONE, CONTATO_CELULAR, CONTATO_EMAIL;
  std::string INI_VALIDAD_TABELAS; // "YYYY-MM"; "2016-01" when the company gives none
  platform::TDateTime DataInicioNaoPeriodicos = 0; // DT_INIES
};

// The rows of an employee's linked tables; a row not found is absent (and an entry).
struct TCadastrosFuncionario {
  std::optional<platform::DbfRecord> Sindicato, Entidade, Funcao, Horario, Plano;
};

class TContextoBuilder {
public:
  explicit TContextoBuilder(TDMeSocial& dm) : FDM(dm) {}

  TValidacoes Validacoes;
  int i_TIPO_REG = 0;

  // The component whose containers receive the events built, and the data module.
  TZEVeeSocial* Componente = nullptr;
  TDMeSocial& DM() { return FDM; }
  TpTpAmb TpAmb = TpTpAmb::taProducaoRestrita; // the environment chosen at set-up
  std::string MesFolha;                        // edt_MES_FOLHA, "MM/YYYY"
  std::string sTipoTrabalhador;                // TP_TRAB of the payroll row being built
  // Builds the S-3000 exclusion a worker or payroll builder sends instead of its own event
  // when "Exclusão" is chosen; set by whoever owns the builders' table.
  TBuilder ConstroiExclusao = nullptr;
  // The starts of the non-periodic events (DT_INIES) and of the periodic ones.
  platform::TDateTime dDataInicio_eSocial_NaoPeriodicos = 0;
  platform::TDateTime dDataInicioPeriodicos = 0;
  int rdgGrupo = 0; // the event group chosen on the window; 1 non-periodic
  // The window's company tab; unset, the builders read the company's data.
  std::optional<TAbaEmpresa> AbaEmpresa;
  // The exclusion panel: the event type chosen in cbEvento ("S2230"; empty when none is
  // selected), the receipt of the event to exclude, and the worker's CPF and NIS.
  std::string cbEvento;
  std::string edRetificador;
  std::string PeriodoExcluido; // the history's period of the event excluded, when known
  // The leave's start is at eSocial: its event holds the end alone.
  bool SoFimDoAfastamento = false;
  // The period eSocial holds for a table record sent again (from its newest receipt); unset
  // when none is known, and the event names the row's own.
  std::optional<TValidade> ValidadeMantida;
  std::string edCPF;
  std::string edNIS;

  // The window's choices the builders read.
  int IndiceOperacao = 0; // 0 "Inclusão", 1 "Alteração", 2 "Exclusão"
  bool Retificacao = false;
  std::string Recibo;       // receipt of the event being rectified
  std::string IdEmpregador; // the employer's CNPJ
  bool SomenteValidar = false;
  bool eMostraMsgAguarde = false;
  std::function<void(const std::string&)> OnAguarde; // a line for the wait window

  // The record kind and the header of the entries that follow.
  void IniciaEvento(int tipoReg, const std::string& codigo, const std::string& descricao);
  void MostraAguarde(const std::string& extra = "");
  // The staging operation: 1 inclusion, 2 alteration, 3 exclusion, 4 rectification (never of
  // an exclusion).
  int OperacaoEnvio() const;
  bool Exclusao() const { return IndiceOperacao == 2; }
  // Registers the staging row of the event being built.
  bool RegistraEnvio(const std::string& sTipo, const std::string& sRegistro);
  // How most events start: record kind and header of the entries, progress line and staging row.
  void IniciaERegistra(int tipoReg, const std::string& codigo, const std::string& descricao,
                       const std::string& sTipo, const std::string& sRegistro);

  // The header every builder fills the same way: environment, issuer, version, and the
  // rectification receipt when "Retificação" is ticked; the employer is its CNPJ.
  void PreencheIdeEvento(TIdeEvento& ide) const;
  void PreencheIdeEvento(TIdeEvento2& ide) const;
  void PreencheIdeEvento(TIdeEvento3& ide, const std::string& perApur) const;
  void PreencheIdeEmpregador(TInscricao& ide) const;

  // "0001" when the company has no CNPJ, else its characters 9 to 12.
  std::string SufixoEstabelecimento();
  // CD_ESOCIAL of the payroll rubric, with the rubric's row; "" and an entry when it is not
  // there.
  std::string Busca_CodRubr(const std::string& codigo,
                            std::optional<platform::DbfRecord>* rubrica = nullptr);
  // The lotação of a section: its own when it goes to SEFIP, else the first section's that
  // does; the code itself when the section is not there.
  std::string BuscaLotacao(const std::string& secao);
  // Union, union entity, position, working hours and health plan of an employee row.
  TCadastrosFuncionario ChecaCadastrosFuncionario(const platform::DbfRecord& funcionario);

  // The row of a payroll table (in the folder `flag` of DADOS names) whose `campo` is
  // `valor`. A code compares whatever the two tables keep it as: "00005" finds 5 in a number
  // column, and "5" finds "00005" (or "00005" finds "5") in a text one.
  std::optional<platform::DbfRecord> LocalizaRegistro(const std::string& tabela,
                                                      const std::string& flag,
                                                      const std::string& campo,
                                                      const std::string& valor);

  // The closing boxes of the periodic page, with the last month that had movement.
  bool cb_Renum = true;
  bool cb_Pgto = true;
  bool cb_AqProd = false;
  bool cb_ComProd = false;
  bool cb_ContratAvNP = false;
  bool cb_Deso_Simples = false;
  bool cb_Sem_Movim = false;
  std::string edt_Mes_sem_Movimento;

private:
  std::optional<platform::DbfRecord> Localiza(const std::string& tabela, const std::string& flag,
                                              const std::string& campo, const std::string& valor);

  TDMeSocial& FDM;
};

// The value whose code is `codigo`, or the type's empty value when it is none of its codes
// (the caller names the field in an entry).
template <class T> T DoCodigo(T (*de)(bool&, std::string_view), const std::string& codigo) {
  bool ok = false;
  const T valor = de(ok, codigo);
  return ok ? valor : T{};
}

// A validation entry of the event being built, whatever the field holds.
void Entrada(TContextoBuilder& ctx, std::string_view rotulo, std::string_view detalhe = {});

// The period "YYYY-MM" of a month given as "MM/YYYY" or already as "YYYY-MM".
std::string PeriodoDoMes(const std::string& mes);

// The context's headers, staging row and lookups: a code finds its row whatever type the two
// tables keep it as.

#include "app/builders/uContextoBuilder.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/core/pcesCommon.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>

using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

// Sets the state the next calls read: RegistraEnvio stages the row with i_TIPO_REG and the code,
// and MostraAguarde builds its line from both strings, so this has to run before them.
void TContextoBuilder::IniciaEvento(int tipoReg, const std::string& codigo,
                                    const std::string& descricao) {
  i_TIPO_REG = tipoReg;
  Validacoes.sEvento_Codigo = codigo;
  Validacoes.sEvento_Descricao = descricao;
}

void TContextoBuilder::MostraAguarde(const std::string& extra) {
  if (!eMostraMsgAguarde || !OnAguarde)
    return;
  OnAguarde(std::string(SomenteValidar ? "Validando " : "Gerando/Enviando") + " Evento:" +
            Validacoes.sEvento_Codigo + " " + Validacoes.sEvento_Descricao + " " + extra);
}

int TContextoBuilder::OperacaoEnvio() const {
  const int operacao = IndiceOperacao + 1;
  // The condition groups as (operacao != 3 && Retificacao). With Retificacao set, indexes 0 and 1
  // both give 4, while index 2 still gives 3; without it, they give 1, 2 and 3.
  return operacao != 3 && Retificacao ? 4 : operacao;
}

bool TContextoBuilder::RegistraEnvio(const std::string& sTipo, const std::string& sRegistro) {
  return FDM.IncluirRegistro_Vt_Envio(OperacaoEnvio(), i_TIPO_REG, sTipo, Validacoes.sEvento_Codigo,
                                      sRegistro);
}

void TContextoBuilder::IniciaERegistra(int tipoReg, const std::string& codigo,
                                       const std::string& descricao, const std::string& sTipo,
                                       const std::string& sRegistro) {
  IniciaEvento(tipoReg, codigo, descricao);
  MostraAguarde();
  RegistraEnvio(sTipo, sRegistro);
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento& ide) const {
  ide.TpAmb = TpAmb;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "1.0";
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento2& ide) const {
  // The cast picks the overload for the base type. Without it the call would resolve to this same
  // method and recurse without end.
  PreencheIdeEvento(static_cast<TIdeEvento&>(ide));
  ide.indRetif = Retificacao ? tpIndRetificacao::ireRetificacao : tpIndRetificacao::ireOriginal;
  // The receipt is blanked for an original event, so one left in the context from an earlier
  // rectification does not go out with it.
  ide.NrRecibo = Retificacao ? Recibo : "";
}

void TContextoBuilder::PreencheIdeEvento(TIdeEvento3& ide, const std::string& perApur) const {
  // The cast hands the rectification fields to the TIdeEvento2 overload, which in turn passes on
  // to the TIdeEvento one; only the period is added here.
  PreencheIdeEvento(static_cast<TIdeEvento2&>(ide));
  ide.perApur = perApur;
}

void TContextoBuilder::PreencheIdeEmpregador(TInscricao& ide) const {
  ide.TpInsc = tpTpInsc::tiCNPJ;
  ide.NrInsc = IdEmpregador;
}

std::string TContextoBuilder::SufixoEstabelecimento() {
  const std::string cgc = FDM.DADOS().GetText("CGC");
  // The start counts from 0, so a CNPJ kept as bare digits, "12345678000195", gives "0001".
  return EstaEmBranco(cgc) ? "0001" : platform::Utf8Copy(cgc, 8, 4);
}

std::optional<DbfRecord> TContextoBuilder::Localiza(const std::string& tabela,
                                                    const std::string& flag,
                                                    const std::string& campo,
                                                    const std::string& valor) {
  // The value is looked up as given; LocalizaRegistro is the one that tries other spellings. When
  // several rows share the key, the first is taken.
  const std::vector<DbfRecord>& linhas = FDM.LinhasPorChave(tabela, flag, campo, valor);
  if (linhas.empty())
    return std::nullopt;
  return linhas.front();
}

std::string TContextoBuilder::Busca_CodRubr(const std::string& codigo,
                                            std::optional<DbfRecord>* rubrica) {
  // A movement kept as a number (9) names the rubric its table keeps as text ("0009").
  std::optional<DbfRecord> r = LocalizaRegistro("EVENTOS", "ARQ_EVE", "CODIGO_EVE", codigo);
  // Written before the check, so a miss also clears whatever row the caller's optional held.
  if (rubrica)
    *rubrica = r;
  // Only a missing row makes an entry; a row whose CD_ESOCIAL is blank returns that blank without
  // one.
  if (!r) {
    Validacoes.AdicionaValidacao("Busca_CodRubr", "", codigo);
    return "";
  }
  return r->GetText("CD_ESOCIAL");
}

std::string TContextoBuilder::BuscaLotacao(const std::string& secao) {
  // Key order decides which section counts as first or last in the fallbacks below.
  const DbfRowSet secoes = DbfRowSet::InKeyOrder(FDM.Tabela("SECAO"), "FOCODSEC", {"CODIGO_SEC"});
  // Locate positions the set that Current then reads, so it works on a separate copy and secoes
  // stays const for the loop.
  DbfRowSet busca = secoes;
  if (!busca.Locate({{"CODIGO_SEC", DbfValue::Text(secao)}}))
    return secao;
  if (busca.Current().GetText("SEFIP") == "S")
    return busca.Current().GetText("CD_ESOCIAL");
  // With sections 001 (not SEFIP), 002 (SEFIP) and 003 (not SEFIP), both 001 and 003 end up with
  // the code of 002.
  for (const DbfRecord& r : secoes.rows())
    if (r.GetText("SEFIP") == "S")
      return r.GetText("CD_ESOCIAL");
  // No section goes to SEFIP: the last one in key order answers. back() has a row to return,
  // because Locate has already found one.
  return secoes.rows().back().GetText("CD_ESOCIAL");
}

// A miss adds an entry and the checks go on, so one pass can report several missing records of the
// same employee.
TCadastrosFuncionario TContextoBuilder::ChecaCadastrosFuncionario(const DbfRecord& funcionario) {
  TCadastrosFuncionario c;
  const std::string sindicato = funcionario.GetText("SINDIC_FUN");
  c.Sindicato = Localiza("SINDICAT", "ARQ_SID", "CODIGO_SID", sindicato);
  if (!c.Sindicato)
    Validacoes.AdicionaValidacao("Sindicato ", "", sindicato);
  // The entity is read from the union found for this employee, never from another one.
  if (c.Sindicato)
    c.Entidade = Localiza("FOENTIDA", "ARQ_ENT", "CODIGO_ENT", c.Sindicato->GetText("CODENTIDA"));
  // A missing union leaves the entity absent too, so that case gives two entries, one for each.
  if (!c.Entidade)
    Validacoes.AdicionaValidacao("Entidade", "", "Sindicato:" + sindicato);

  const std::string funcao = funcionario.GetText("FUNCAO_FUN");
  c.Funcao = Localiza("FUNCAO", "ARQ_FUN", "COD_FUNC", funcao);
  if (!c.Funcao)
    Validacoes.AdicionaValidacao("Função ", "", funcao);

  const std::string horario = funcionario.GetText("HORARIO");
  c.Horario = Localiza("FOHORAR", "ARQ_HOR", "CODIGO_HOR", horario);
  if (!c.Horario)
    Validacoes.AdicionaValidacao("Horario ", "", horario);

  const std::string plano = funcionario.GetText("COD_PLANO");
  // A blank plan means there is nothing to look up, so it makes no entry, unlike the other codes.
  if (!EstaEmBranco(plano)) {
    char cinco[16];
    // The plan table is searched by a five-digit text: plan "12" is looked up as "00012".
    std::snprintf(cinco, sizeof cinco, "%05d", platform::StrToInt(plano));
    c.Plano = Localiza("FOPLANO", "ARQ_EVE", "COD_PLA", cinco);
    if (!c.Plano)
      Validacoes.AdicionaValidacao("Plano de Saude ", "", std::string(cinco) + " não encontrado");
  }
  return c;
}

namespace {

// Empty text does not count as digits, so LocalizaRegistro tries no spellings for a blank code.
bool SoDigitos(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::optional<DbfRecord> TContextoBuilder::LocalizaRegistro(const std::string& tabela,
                                                            const std::string& flag,
                                                            const std::string& campo,
                                                            const std::string& valor) {
  const std::string chave = platform::Trim(valor);
  std::optional<DbfRecord> r = Localiza(tabela, flag, campo, chave);
  // The exact key goes first and wins. Only a code made wholly of digits is tried in other
  // spellings; "A1" gets this one lookup.
  if (r || !SoDigitos(chave))
    return r;
  // The spellings depend on how this table declares the column, so its field definition is fetched
  // before they are generated.
  const platform::DbfLayout& layout = FDM.Tabela(tabela, flag).layout();
  for (const std::string& grafia :
       GrafiasDoCodigo(layout.fields()[layout.RequireField(campo)], chave))
    if ((r = Localiza(tabela, flag, campo, grafia)))
      return r;
  return r;
}

std::string PeriodoDoMes(const std::string& mes) {
  return ChaveDoPeriodo(mes);
}

void Entrada(TContextoBuilder& ctx, std::string_view rotulo, std::string_view detalhe) {
  ctx.Validacoes.AdicionaValidacao(rotulo, "", detalhe);
}

// The dismissal's data from the termination record, and the final pay: the fixed columns in
// sending order, the columns naming their rubric, the movement rows and the health plan.

#include "app/builders/uBuilderS2299.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "app/builders/uContextoBuilder.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <optional>

using platform::DbfRecord;
using platform::DbfRowSet;

namespace {

using C = TConversor;

// The fixed value columns of the termination and their payroll rubrics, in sending order.
struct TVerbaFixa {
  const char* evento;
  const char* coluna;
};
constexpr TVerbaFixa kVerbasFixas[] = {
    {"500", "CAM28_2"}, {"501", "CAM26_2"}, {"502", "CAM31_2"}, {"603", "CAM33_2"},
    {"504", "CAM39_2"}, {"505", "CAM42_2"}, {"506", "CAM45_2"}, {"009", "CAM36_2"},
    {"507", "CAM40_2"}, {"508", "CAM29_2"}, {"509", "CAM34_2"}, {"510", "CAM32_2"},
    {"511", "CAM37_2"}, {"013", "CAM35_2"}, {"513", "CAM38_2"}, {"512", "CAM41_2"},
    {"515", "ca52_2"},
};

// Columns whose rubric code stands in the row, with their value columns.
struct TVerbaDaLinha {
  const char* colunaEvento;
  const char* coluna;
};
constexpr TVerbaDaLinha kVerbasDaLinha[] = {
    {"EVE42", "CAM43_2"}, {"EVE43", "CAM46_2"}, {"EVE44", "CA44_2"},
    {"EVE45", "CA45_2"},  {"EVE51", "CAM47_2"}, {"EVE53", "CA53_2"},
};

constexpr int kNaturezaPlanoSaude = 9219;

class TVerbas {
public:
  TVerbas(TContextoBuilder& ctx, TideEstabLotItem& estab) : FCtx(ctx), FEstab(estab) {}

  // One rubric when the value is positive; quantity 0 or less counts one.
  void Inclui(const std::string& evento, double quantidade, double valor) {
    if (valor <= 0)
      return;
    TRubricaCollectionItem& r = FEstab.detVerbas.Add();
    r.ideTabRubr = FCtx.SufixoEstabelecimento();
    std::optional<DbfRecord> rubrica;
    r.codRubr = FCtx.Busca_CodRubr(evento, &rubrica);
    r.qtdRubr = quantidade > 0 ? quantidade : 1;
    r.fatorRubr = 1;
    r.vrRubr = valor;
    if (rubrica && !CampoEmBranco(*rubrica, "NATRUBR") &&
        CampoInteiro(*rubrica, "NATRUBR") == kNaturezaPlanoSaude)
      FPlanoSaude += valor;
  }
  double PlanoSaude() const { return FPlanoSaude; }

private:
  TContextoBuilder& FCtx;
  TideEstabLotItem& FEstab;
  double FPlanoSaude = 0;
};

// A rubric code of the termination row as the payroll writes it, "9" as "009"; a text that
// is no number goes as it is, and its lookup names it.
std::string CodigoDoEvento(const std::string& texto) {
  int n = 0;
  if (!platform::TryStrToInt(platform::Trim(texto), n))
    return platform::Trim(texto);
  char tres[16];
  std::snprintf(tres, sizeof tres, "%03d", n);
  return tres;
}

void IncluiVerbaRescisao(TVerbas& verbas, const DbfRecord& rec, const std::string& evento,
                         const char* coluna) {
  const double valor = CampoValor(rec, coluna);
  if (valor > 0)
    verbas.Inclui(CodigoDoEvento(evento), 0, valor);
}

// Two tables may keep the employee's code as text or as a number: "00013" is 13.
bool MesmoCodigo(const std::string& a, const std::string& b) {
  const std::string x = platform::Trim(a), y = platform::Trim(b);
  int i = 0, j = 0;
  if (platform::TryStrToInt(x, i) && platform::TryStrToInt(y, j))
    return i == j;
  return x == y;
}

// The projected end of a paid notice: the employee's notice that was not cancelled.
std::optional<platform::TDateTime> FimProjetadoDoAviso(TContextoBuilder& ctx,
                                                       const std::string& codigo) {
  std::optional<platform::TDateTime> fim;
  const DbfRowSet avisos = DbfRowSet::Read(ctx.DM().Tabela("FO_AVISOP"));
  for (const DbfRecord& a : avisos.rows())
    if (MesmoCodigo(CampoTexto(a, "CODIGO_FUN"), codigo) && CampoEmBranco(a, "DTCANCAV") &&
        !CampoEmBranco(a, "DTPREVDES"))
      fim = CampoData(a, "DTPREVDES");
  return fim;
}

void PreencheInfoDeslig(TContextoBuilder& ctx, pcesS2299::TInfoDeslig& info, const DbfRecord& rec,
                        const std::string& codigo) {
  info.mtvDeslig = CampoCodigo(rec, "MTVDESL", 2);
  if (CampoEmBranco(rec, "DT_DEM"))
    Entrada(ctx, "InfoDeslig.dtDeslig");
  else
    info.dtDeslig = CampoData(rec, "DT_DEM");
  info.indPagtoAPI = CampoTexto(rec, "AVISOTRAB") == "N" ? tpSimNao::tpSim : tpSimNao::tpNao;
  if (info.indPagtoAPI == tpSimNao::tpSim) {
    // Only a notice the employer gave can say when the paid notice ends.
    if (const auto fim = FimProjetadoDoAviso(ctx, codigo))
      info.dtProjFimAPI = *fim;
    else
      Entrada(ctx, "InfoDeslig.dtProjFimAPI", "Aviso prévio indenizado sem aviso registrado");
  }
  info.pensAlim =
      DoCodigo(StrTotpPensaoAlim,
               Converte(C::BuscaPensAlim, CampoCodigo(rec, "PENSALIM", 1), ctx.Validacoes));
  if (CampoValor(rec, "PERCALIM") > 0)
    info.percAliment = CampoValor(rec, "PERCALIM");
  if (CampoValor(rec, "VRALIM") > 0)
    info.vrAlim = CampoValor(rec, "VRALIM");
  if (!CampoEmBranco(rec, "NRCERTO"))
    info.nrCertObito = CampoTexto(rec, "NRCERTO");
  if (!CampoEmBranco(rec, "NRPROCT"))
    info.nrProcTrab = CampoTexto(rec, "NRPROCT");
  info.indCumprParc =
      DoCodigo(StrTotpCumprParcialAviso, Converte(C::BuscaTipoIndicadorCumprimentoAviso,
                                                  CampoCodigo(rec, "INDCUMAV", 1), ctx.Validacoes));
  if (!CampoEmBranco(rec, "OBS_RES")) {
    // One observation, which the later layout lists.
    info.Observacao = CampoTexto(rec, "OBS_RES");
    info.observacoes.Add().observacao = info.Observacao;
  }
  if (!CampoEmBranco(rec, "CNPJSUC"))
    info.SucessaoVinc.CnpjEmpSucessora = CampoTexto(rec, "CNPJSUC");
}

// The workplace of the employee's section. A payroll without the employee's section column
// falls back on the first section.
std::string LotacaoDoFuncionario(TContextoBuilder& ctx, const DbfRecord& f) {
  if (f.layout().FieldIndex("SECAO_FUN"))
    return ctx.BuscaLotacao(CampoTexto(f, "SECAO_FUN"));
  const DbfRowSet secoes = ctx.DM().adsq_SECAO();
  return secoes.empty() ? "" : ctx.BuscaLotacao(CampoTexto(secoes.rows().front(), "CODIGO_SEC"));
}

void PreencheVerbas(TContextoBuilder& ctx, pcesS2299::TInfoDeslig& info, const DbfRecord& rec,
                    const DbfRecord& f, const TCadastrosFuncionario& cad) {
  pcesS2299::TDMDevCollectionItem& dm = info.VerbasResc().dmDev.Add();
  dm.ideDmDev = "20";
  TideEstabLotItem& estab = dm.infoPerApur().ideEstabLot.Add();
  estab.tpInsc = tpTpInsc::tiCNPJ;
  estab.nrInsc = ctx.IdEmpregador;
  estab.codLotacao = LotacaoDoFuncionario(ctx, f);
  if (EstaEmBranco(estab.codLotacao))
    Entrada(ctx, "ideEstabLot.codLotacao", "Seção do funcionário sem lotação");
  estab.infoAgNocivo().grauExp =
      DoCodigo(StrTotpGrauExp,
               Converte(C::BuscaGrauExpAgNocivo, CampoCodigo(f, "OCOR_FUN", 2), ctx.Validacoes));
  const std::string simples = CampoTexto(rec, "INDSIMP");
  if (simples != "0" && !platform::Trim(simples).empty())
    estab.infoSimples().indSimples =
        DoCodigo(StrTotpIndSimples,
                 Converte(C::BuscatpIndSimples, CampoCodigo(rec, "INDSIMP", 1), ctx.Validacoes));
  if (!CampoEmBranco(rec, "DT_FIMQU"))
    info.Quarentena.dtFimQuar = CampoData(rec, "DT_FIMQU");

  TVerbas verbas(ctx, estab);
  for (const TVerbaFixa& v : kVerbasFixas)
    IncluiVerbaRescisao(verbas, rec, v.evento, v.coluna);
  for (const TVerbaDaLinha& v : kVerbasDaLinha)
    IncluiVerbaRescisao(verbas, rec, CampoTexto(rec, v.colunaEvento), v.coluna);
  const DbfRowSet movimento = ctx.DM().adsq_FOREC_MOV(CampoTexto(rec, "CODFUN_REC"));
  for (const DbfRecord& m : movimento.rows())
    verbas.Inclui(CampoTexto(m, "CODEVE_REC"), CampoValor(m, "QTDEVE_REC"),
                  CampoValor(m, "VR_EVE_REC"));

  if (verbas.PlanoSaude() > 0) {
    TDetOperCollectionItem& oper = estab.infoSaudeColet().detOper.Add();
    if (cad.Plano) {
      oper.cnpjOper = CampoTexto(*cad.Plano, "CNPJ_PLA");
      oper.regANS = CampoTexto(*cad.Plano, "REG_ANS");
    } else {
      Entrada(ctx, "infoSaudeColet.detOper", "Plano de Saude do funcionário não informado");
    }
    oper.vrPgTit = verbas.PlanoSaude();
  }
}

void PreencheConsignado(pcesS2299::TInfoDeslig& info, const DbfRecord& rec, bool comVerbas) {
  if (CampoTexto(rec, "CONS_ID") == "S") {
    pcesS2299::TConsigFGTSItem& c = info.consigFGTS.Add();
    c.idConsig = tpSimNao::tpSim;
    c.insConsig = CampoTexto(rec, "CONS_INS");
    c.nrContr = CampoTexto(rec, "CONS_NRC");
  } else if (!comVerbas) {
    info.consigFGTS.Add().idConsig = tpSimNao::tpNao;
  }
}

} // namespace

void GeraS2299(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& rec = *entrada.Registro;
  const platform::TDateTime demissao = CampoData(rec, "DT_DEM");
  const bool comVerbas = demissao > 0 && demissao >= ctx.dDataInicioPeriodicos;

  const std::string codFun = CampoTexto(rec, "CODFUN_REC");
  const DbfRecord f =
      IniciaEventoDaPessoa(ctx, kCadastroFuncionario, codFun, 63, "S-2299", "Rescisão:");
  // The staging key is the employee's own code as his table keeps it.
  const std::string codigo = f.recno() != 0 ? CampoTexto(f, "CODIGO_FUN") : codFun;
  ctx.MostraAguarde();
  ctx.RegistraEnvio("Rescisão", codigo);
  ctx.rdgGrupo = 1;
  const TCadastrosFuncionario cad = ctx.ChecaCadastrosFuncionario(f);
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, codigo))
    return;

  TEvtDeslig& e = ctx.Componente->Eventos().NaoPeriodicos().S2299.Add().EvtDeslig();
  IdentificaEvento(ctx, e, codigo);
  PreencheIdeVinculo(ctx, e.IdeVinculo, f);
  PreencheInfoDeslig(ctx, e.InfoDeslig, rec, codigo);
  if (comVerbas)
    PreencheVerbas(ctx, e.InfoDeslig, rec, f, cad);
  PreencheConsignado(e.InfoDeslig, rec, comVerbas);
}

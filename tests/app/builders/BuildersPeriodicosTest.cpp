// The periodic builders other than payroll over the demo month: signed and valid, their values,
// entries and exclusions, and tables of other column types.

#include "app/builders/BuildersFolhaColunas.h"
#include "app/builders/FolhaTeste.h"

#include "app/builders/uBuildersPeriodicos.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using folhateste::Empresa;
using platform::DbfRecord;

// Rounds to the nearest whole centavo, so that amounts held as doubles can be compared exactly as
// integers. A plain cast would truncate: 0.29 * 100 comes out just under 29 in binary and would
// give 28, where llround gives 29.
int64_t Centavos(double v) {
  return std::llround(v * 100);
}

// Trimmed, so blanks that pad a fixed-width column take no part in a comparison with a key such as
// "1".
std::string T(const DbfRecord& r, const char* campo) {
  return platform::Trim(r.GetText(campo));
}

// Runs every test once per layout. GoogleTest makes a new fixture object for each test, so the
// tables one test alters and the events it builds do not reach the next.
class BuildersPeriodicos : public testing::TestWithParam<TVersaoeSocial> {
protected:
  Empresa e{GetParam()};
  TPeriodicos& Periodicos() { return e.comp.comp.Eventos().Periodicos(); }

  // The record of the table with that NO_REG handed to the builder.
  void Gera(TBuilder builder, const std::string& tabela, const std::string& noReg,
            Empresa* empresa = nullptr) {
    // With no company given the fixture's own is used; tests that alter the tables case by case
    // pass theirs.
    Empresa& x = empresa ? *empresa : e;
    // The entry only points at the row held by this loop, so the builder has to finish with it
    // before the function returns.
    for (const DbfRecord& r : x.Linhas(tabela))
      if (T(r, "NO_REG") == noReg) {
        TEntradaBuilder entrada;
        entrada.Registro = &r;
        builder(x.ctx, entrada);
        return;
      }
    // Reached only when no row has that NO_REG. The failure is recorded without stopping the test,
    // and the builder has not run.
    ADD_FAILURE() << tabela << " " << noReg;
  }
};

TEST_P(BuildersPeriodicos, EveryPeriodicEventOfTheMonthIsSignedAndValid) {
  Gera(GeraS1250, "ES_1250", "1");
  Gera(GeraS1260, "ES_1260", "1");
  Gera(GeraS1270, "ES_1270", "1");
  Gera(GeraS1280, "ES_1280", "1");
  Gera(GeraS1300, "ES_1300", "1");
  Gera(GeraS1300, "ES_1300", "2");
  // These three take an empty entry because they concern the period and not a record; what they
  // need comes from the context and its data module.
  GeraS1295(e.ctx, {});
  GeraS1298(e.ctx, {});
  GeraS1299(e.ctx, {});
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");

  // One line per builder call above, in the same order, since the staging rows are compared by
  // position. Events built from a record carry its NO_REG and a table type; the three period
  // events carry type 0 and no record.
  const struct {
    int tipoReg;
    const char* evento;
    const char* rotulo;
    const char* registro;
  } staging[] = {{76, "S-1250", "Aquis. Prod.Rural", "1"},
                 {77, "S-1260", "Com. Prod.Rural Física", "1"},
                 {73, "S-1270", "S-1270", "1"},
                 {74, "S-1280", "S-1280", "1"},
                 {75, "S-1300", "S-1300", "1"},
                 {75, "S-1300", "S-1300", "2"},
                 {0, "S-1295", "Contigência S-1295", ""},
                 {0, "S-1298", "Reabertura Periódicos", ""},
                 {0, "S-1299", "Fechamento S-1299", ""}};
  // Has to stop the test on a mismatch, as the loop indexes the staging rows by the expected
  // count.
  ASSERT_EQ(e.dm.vt_esENVIO().size(), std::size(staging));
  for (std::size_t i = 0; i < std::size(staging); ++i) {
    const TvtEnvio& v = e.dm.vt_esENVIO()[i];
    EXPECT_EQ(v.TIPO_REG, staging[i].tipoReg) << i;
    EXPECT_EQ(v.EVENTO, staging[i].evento) << i;
    EXPECT_EQ(v.TIPO, staging[i].rotulo) << i;
    EXPECT_EQ(v.REGISTRO, staging[i].registro) << i;
    // 1 is the option with the operation left as the context starts; the tests that set
    // IndiceOperacao to 2 expect 3.
    EXPECT_EQ(v.OPCAO, 1) << i;
  }
  e.GeraEVerifica();
}

TEST_P(BuildersPeriodicos, RuralProductionByIndicatorWithItsProducersAndInvoices) {
  Gera(GeraS1250, "ES_1250", "1");
  const TEvtAqProd& aq = Periodicos().S1250[0].EvtAqProd();
  EXPECT_EQ(aq.Sequencial, 1);
  EXPECT_EQ(aq.IdeEvento.perApur, "2018-07");
  // The record names its establishment by code, and the event must carry the registration number
  // found in ES_1005: the first row here, the second for the S-1260 further down.
  const DbfRecord matriz = e.Linhas("ES_1005")[0];
  EXPECT_EQ(aq.InfoAquisProd.IdeEstabAdquir.nrInscAdq, T(matriz, "NRINSC"));
  const auto& aquisicoes = aq.InfoAquisProd.IdeEstabAdquir.TpAquis;
  // Totals are in centavos, so 2082045 stands for 20820.45. The second group is the one with a
  // judicial process.
  const struct {
    tpIdAquis indicador;
    int64_t total;
    std::size_t produtores, notasDoPrimeiro;
    bool processo;
  } esperadas[] = {
      {tpIdAquis::iaAquiProducaoProdutorRuralPessoaFisSegEspGeral, 2082045, 2, 2, false},
      {tpIdAquis::iaAquiProducaoProdutorRuralPessoaJurEntPAA, 4000000, 1, 1, true},
  };
  ASSERT_EQ(aquisicoes.Count(), std::size(esperadas));
  for (std::size_t i = 0; i < aquisicoes.Count(); ++i) {
    EXPECT_EQ(aquisicoes[i].indAquis, esperadas[i].indicador);
    EXPECT_EQ(Centavos(aquisicoes[i].vlrTotAquis), esperadas[i].total);
    ASSERT_EQ(aquisicoes[i].IdeProdutor.Count(), esperadas[i].produtores);
    // Each producer is rounded to centavos before being added, so the sum is exact and no
    // floating-point error builds up.
    int64_t soma = 0;
    for (std::size_t p = 0; p < aquisicoes[i].IdeProdutor.Count(); ++p)
      soma += Centavos(aquisicoes[i].IdeProdutor[p].vlrBruto);
    EXPECT_EQ(soma, esperadas[i].total) << "the total is the sum of its producers";
    const auto& primeiro = aquisicoes[i].IdeProdutor[0];
    EXPECT_EQ(primeiro.Nfs.Count(), esperadas[i].notasDoPrimeiro);
    // A group without a process must have an empty list, not an entry with blank values.
    EXPECT_EQ(primeiro.InfoProcJud.Count(), esperadas[i].processo ? 1u : 0u);
  }
  // The registration type follows the producer: an individual is identified by CPF, a company by
  // CNPJ.
  EXPECT_EQ(aquisicoes[0].IdeProdutor[0].tpInscProd, tpTpInsc::tiCPF);
  EXPECT_EQ(aquisicoes[1].IdeProdutor[0].tpInscProd, tpTpInsc::tiCNPJ);
  EXPECT_EQ(Centavos(aquisicoes[1].IdeProdutor[0].InfoProcJud[0].vrCPNRet), 48000);
  EXPECT_EQ(aquisicoes[1].IdeProdutor[0].InfoProcJud[0].codSusp, 1);
  EXPECT_EQ(aquisicoes[0].IdeProdutor[0].Nfs[1].dtEmisNF, platform::EncodeDate(2018, 7, 19));

  // S1260 is a list of its own, so its first event is again at index 0 although an S-1250 was
  // built before it.
  Gera(GeraS1260, "ES_1260", "1");
  const TEvtComProd& com = Periodicos().S1260[0].EvtComProd();
  const DbfRecord filial = e.Linhas("ES_1005")[1];
  // The employer's number is the branch's as well, not the head office's.
  EXPECT_EQ(com.IdeEmpregador.NrInsc, T(filial, "NRINSC"));
  EXPECT_EQ(com.InfoComProd.IdeEstabel.nrInscEstabRural, T(filial, "NRINSC"));
  const auto& vendas = com.InfoComProd.IdeEstabel.TpComerc;
  ASSERT_EQ(vendas.Count(), 2u);
  EXPECT_EQ(vendas[0].indComerc,
            tpIndComerc::icComProdPorProdRuralPFInclusiveSegEspEfetuadaDirVarejoConsFinal);
  EXPECT_EQ(Centavos(vendas[0].vrTotCom), 2185010);
  EXPECT_EQ(vendas[0].IdeAdquir.Count(), 2u);
  // The sale has two buyers but only one process, which is listed on the sale and not under a
  // buyer.
  ASSERT_EQ(vendas[0].InfoProcJud.Count(), 1u) << "the buyer's process goes to its sale";
  EXPECT_EQ(vendas[0].InfoProcJud[0].tpProc, tpTpProc::tpJudicial);
  EXPECT_EQ(vendas[0].InfoProcJud[0].codSusp, 1);
  EXPECT_EQ(Centavos(vendas[0].InfoProcJud[0].vrCPSusp), 22440);
  // The first buyer has no invoice group at all, while the second has a group with one invoice.
  EXPECT_FALSE(vendas[0].IdeAdquir[0].nfsInst());
  EXPECT_EQ(vendas[0].IdeAdquir[1].nfs().Count(), 1u);
  EXPECT_EQ(vendas[1].indComerc, tpIndComerc::icComProdPorPFSegEspEntProgAquiAliPAA);
  EXPECT_EQ(vendas[1].IdeAdquir.Count(), 1u);
  EXPECT_EQ(vendas[1].InfoProcJud.Count(), 0u);
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
}

TEST_P(BuildersPeriodicos, CasualWorkersComplementaryInformationAndUnionContributions) {
  Gera(GeraS1270, "ES_1270", "1");
  const auto& remun = Periodicos().S1270[0].EvtContratAvNP().remunAvNp;
  ASSERT_EQ(remun.Count(), 1u);
  // The event carries the CD_ESOCIAL of the lotação row, which is a different column from the
  // COD_S1020 that the record uses to name it.
  const DbfRecord lotacao = e.Linhas("ES_1020")[0];
  EXPECT_EQ(remun[0].codLotacao, T(lotacao, "CD_ESOCIAL"));
  EXPECT_EQ(remun[0].nrInsc, T(lotacao, "NRINSC"));
  EXPECT_EQ(Centavos(remun[0].vrBcCp00), 540000);
  EXPECT_EQ(Centavos(remun[0].vrBcCp13), 45000);
  EXPECT_EQ(Centavos(remun[0].vrDescCP), 59400);

  Gera(GeraS1280, "ES_1280", "1");
  const TEvtInfoComplPer& compl_ = Periodicos().S1280[0].EvtInfoComplPer();
  // The group is optional, so its presence is asserted before its fields are read.
  ASSERT_TRUE(compl_.infoSubstPatrInst());
  EXPECT_EQ(compl_.InfoSubstPatr().indSubstPatr, tpIndSubstPatrOpPort::spParcialmenteSubstituida);
  EXPECT_EQ(compl_.InfoSubstPatr().percRedContrib, 2);
  ASSERT_TRUE(compl_.infoAtivConcomInst());
  // 0.75 has an exact binary form, so comparing the doubles directly is sound; the money amounts
  // go through Centavos instead.
  EXPECT_EQ(compl_.InfoAtivConcom().fatorMes, 0.75);
  EXPECT_FALSE(compl_.infoSubstPatrOpPortInst());

  // The union of the record; an annual contribution is declared for its year.
  Gera(GeraS1300, "ES_1300", "1");
  // Both records are built before any check, and the events stand in build order, so index i below
  // matches line i of the expected values.
  Gera(GeraS1300, "ES_1300", "2");
  const std::string cnpj = T(e.Linhas("FIRMA0/FOENTIDA")[0], "CGC_ENT");
  // The period's form follows the kind of assessment: year and month ("2018-07") for the monthly
  // one, the year alone ("2018") for the annual one.
  const struct {
    const char* periodo;
    tpIndApuracao apuracao;
    tpTpContribSind tipo;
    int64_t valor;
  } sindicais[] = {
      {"2018-07", tpIndApuracao::iapuMensal, tpTpContribSind::csContribAssociativa, 45000},
      {"2018", tpIndApuracao::ipaAnual, tpTpContribSind::csContribSindical, 123000},
  };
  for (std::size_t i = 0; i < std::size(sindicais); ++i) {
    const TEvtContrSindPatr& ev = Periodicos().S1300[i].EvtContrSindPatr();
    EXPECT_EQ(ev.IdeEvento.perApur, sindicais[i].periodo);
    EXPECT_EQ(ev.IdeEvento.IndApuracao, sindicais[i].apuracao);
    ASSERT_EQ(ev.ContribSind.Count(), 1u);
    // The event needs the 14 bare digits, while the table keeps the number with punctuation. The
    // check for '/' proves that the demo value really is punctuated; without it the length would
    // say nothing about the stripping.
    EXPECT_EQ(ev.ContribSind[0].cnpjSindic.size(), 14u) << cnpj;
    EXPECT_NE(cnpj.find('/'), std::string::npos);
    EXPECT_EQ(ev.ContribSind[0].tpContribSind, sindicais[i].tipo);
    EXPECT_EQ(Centavos(ev.ContribSind[0].vlrContribSind), sindicais[i].valor);
  }
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
}

TEST_P(BuildersPeriodicos, PeriodControlFromTheMonthTheContactAndTheClosingBoxes) {
  GeraS1295(e.ctx, {});
  const TEvtTotConting& tot = Periodicos().S1295[0].evtTotConting();
  EXPECT_EQ(tot.IdeEvento.perApur, "2018-07");
  EXPECT_EQ(tot.IdeRespInf.telefone, "3534217788");
  EXPECT_EQ(tot.IdeRespInf.nmResp, T(e.dm.DADOS(), "RESP_BU"));

  // Set before the closing is built, to show that it ignores them: below, it is still an original
  // with an empty receipt number.
  e.ctx.Retificacao = true;
  e.ctx.Recibo = "1.2.0000000000000000042";
  // Reopening and closing go in the periodic events' batch, whatever group the window showed.
  e.ctx.rdgGrupo = 0;
  GeraS1298(e.ctx, {});
  EXPECT_EQ(e.ctx.rdgGrupo, 2);
  EXPECT_EQ(Periodicos().S1298[0].EvtReabreEvPer().IdeEvento.perApur, "2018-07");

  // Closing with the boxes as the page starts, and a month without movement.
  e.ctx.rdgGrupo = 1;
  // The group starts from 1 here because the 2 left by the reopening would hide a closing that
  // does not set it.
  GeraS1299(e.ctx, {});
  EXPECT_EQ(e.ctx.rdgGrupo, 2);
  // Only these two boxes need clearing: the first closing shows them as the ones that start on,
  // giving tpSim for remuneration and payments.
  e.ctx.cb_Renum = e.ctx.cb_Pgto = false;
  e.ctx.cb_Sem_Movim = true;
  e.ctx.edt_Mes_sem_Movimento = "2018-06";
  GeraS1299(e.ctx, {});
  // Taken after the second closing is added, so the reference does not depend on whether the list
  // moves its items as it grows.
  const auto& inicial = Periodicos().S1299[0].EvtFechaEvPer();
  EXPECT_EQ(inicial.IdeEvento.indRetif, tpIndRetificacao::ireOriginal) << "no receipt";
  EXPECT_EQ(inicial.IdeEvento.NrRecibo, "");
  EXPECT_EQ(inicial.IdeRespInf.telefone, "3534217788");
  EXPECT_EQ(inicial.InfoFech.evtRemun, tpSimNao::tpSim);
  EXPECT_EQ(inicial.InfoFech.evtPgtos, tpSimNao::tpSim);
  EXPECT_EQ(inicial.InfoFech.evtAqProd, tpSimNao::tpNao);
  // The month without movement is sent only when its box is ticked.
  EXPECT_EQ(inicial.InfoFech.compSemMovto, "");
  const auto& semMovimento = Periodicos().S1299[1].EvtFechaEvPer().InfoFech;
  for (tpSimNao v :
       {semMovimento.evtRemun, semMovimento.evtPgtos, semMovimento.evtAqProd,
        semMovimento.evtComProd, semMovimento.evtContratAvNP, semMovimento.evtInfoComplPer})
    EXPECT_EQ(v, tpSimNao::tpNao);
  EXPECT_EQ(semMovimento.compSemMovto, "2018-06");
  // Under "Exclusão" these three are built all the same.
  e.ctx.IndiceOperacao = 2;
  // This is the second S-1295 of the test, hence the count of 2; its staging row is the last one
  // and has option 3.
  GeraS1295(e.ctx, {});
  EXPECT_EQ(Periodicos().S1295.Count(), 2u);
  EXPECT_EQ(e.dm.vt_esENVIO().back().OPCAO, 3);
}

TEST_P(BuildersPeriodicos, DataProblemsBecomeTheirValidationEntries) {
  // Each case spoils one column, then builds record 1 of the parent table; the spoilt row may be
  // in a child table such as ES_1250P. The suspension codes fail in three distinct ways: blank,
  // not numeric ("12A"), and numeric but too large (11 digits).
  const struct Caso {
    const char* nome;
    std::function<void(Empresa&)> altera;
    TBuilder builder;
    const char* tabela;
    const char* entrada;
  } casos[] = {
      {"aquisição", [](Empresa& x) { x.Altera("ES_1250P", "NO_REG", "3", "ADQ_IND", "4"); },
       GeraS1250, "ES_1250",
       "Evento:S-1250 Aquisição de Produção Rural S1250P IndAqui não implementado no Varnelo"},
      {"estabelecimento",
       [](Empresa& x) { x.Altera("ES_1250", "NO_REG", "1", "COD_S1005", "SEM"); }, GeraS1250,
       "ES_1250", "Evento:S-1250 Aquisição de Produção Rural Estabelecimento  SEM não encontrado"},
      {"comercialização", [](Empresa& x) { x.Altera("ES_1260A", "NO_REG", "3", "COM_IND", "7"); },
       GeraS1260, "ES_1260",
       "Evento:S-1260 Comercialização Produção Rural Física S1260A IndCom não implementado no "
       "Varnelo"},
      {"lotação", [](Empresa& x) { x.Altera("ES_1270", "NO_REG", "1", "COD_S1020", "LOT9"); },
       GeraS1270, "ES_1270", "Evento:S-1270 S-1270:2018-07 Lotação  LOT9 não encontrada"},
      {"entidade", [](Empresa& x) { x.Altera("ES_1300", "NO_REG", "1", "COD_ENT", "7"); },
       GeraS1300, "ES_1300", "Evento:S-1300 S-1300:2018-07 Entidade  7 não encontrada"},
      // The suspension code of a process is never sent as a zero.
      {"suspensão em branco",
       [](Empresa& x) { x.Altera("ES_1250P", "NO_REG", "3", "PJD_CODSUS", ""); }, GeraS1250,
       "ES_1250",
       "Evento:S-1250 Aquisição de Produção Rural codSusp  ES_1250P.PJD_CODSUS do processo "
       "10001234520184013800 não informado"},
      {"suspensão não numérica",
       [](Empresa& x) { x.Altera("ES_1260A", "NO_REG", "2", "PJD_CODSUS", "12A"); }, GeraS1260,
       "ES_1260",
       "Evento:S-1260 Comercialização Produção Rural Física codSusp  ES_1260A.PJD_CODSUS do "
       "processo 10001234520184013800 inválido: 12A"},
      {"suspensão longa",
       [](Empresa& x) { x.Altera("ES_1250P", "NO_REG", "3", "PJD_CODSUS", "12345678901"); },
       GeraS1250, "ES_1250",
       "Evento:S-1250 Aquisição de Produção Rural codSusp  ES_1250P.PJD_CODSUS do processo "
       "10001234520184013800 acima do suportado pelo programa: 12345678901"},
      // A required date is never sent as a zero.
      {"nota sem data", [](Empresa& x) { x.Altera("ES_1250N", "NO_REG", "1", "NF_DTEMIS", ""); },
       GeraS1250, "ES_1250",
       "Evento:S-1250 Aquisição de Produção Rural dtEmisNF  não informado Nota:4411"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new company per case keeps one case's damage out of the next.
    Empresa x{GetParam()};
    // The change must come before Gera, which reads the table's rows when it is called.
    c.altera(x);
    Gera(c.builder, c.tabela, "1", &x);
    ASSERT_GE(x.ctx.Validacoes.Linhas().size(), 2u);
    // The entry of interest is the second line of the validation text, which is why at least two
    // lines are required first.
    EXPECT_EQ(x.ctx.Validacoes.Linhas()[1], c.entrada);
  }
}

TEST_P(BuildersPeriodicos, ExclusionOfARecordSendsTheExclusionInstead) {
  // Static so that the lambda can use it without a capture. It outlives the test, which runs once
  // per layout, so it is set back to zero at each start.
  static int exclusoes = 0;
  exclusoes = 0;
  e.ctx.ConstroiExclusao = [](TContextoBuilder&, const TEntradaBuilder& en) {
    // Counts only the calls that bring a record, so the 2 expected below also proves that the
    // record reaches the exclusion.
    exclusoes += en.Registro != nullptr;
  };
  e.ctx.IndiceOperacao = 2;
  Gera(GeraS1250, "ES_1250", "1");
  Gera(GeraS1300, "ES_1300", "2");
  EXPECT_EQ(exclusoes, 2);
  // Counts cannot be negative, so a sum of zero means that both lists are empty.
  EXPECT_EQ(Periodicos().S1250.Count() + Periodicos().S1300.Count(), 0u);
  // The exclusions still get their staging rows, with option 3 and the type of the excluded event:
  // 75 is the same as for an S-1300 that is sent.
  ASSERT_EQ(e.dm.vt_esENVIO().size(), 2u);
  EXPECT_EQ(e.dm.vt_esENVIO()[1].OPCAO, 3);
  EXPECT_EQ(e.dm.vt_esENVIO()[1].TIPO_REG, 75);
}

// Installations whose establishment and lotação tables have no code column of their own (the
// records name their rows by NO_REG), codes as text and numbers as text.
TEST_P(BuildersPeriodicos, TablesOfOtherColumnTypesGiveTheSameEvents) {
  using platform::DbfFieldSpec;
  using platform::DbfType;
  folhateste::SemColuna(e, "ES_1005", "COD_S1005");
  folhateste::SemColuna(e, "ES_1020", "COD_S1020");
  // With the code column gone, "2" has to be matched against NO_REG. That selects the second
  // lotação, so the check below reads row 1 of ES_1020 and a builder that just took the first row
  // would fail.
  e.Altera("ES_1270", "NO_REG", "1", "COD_S1020", "2");
  e.MudaTipos("ES_1300", {{"COD_ENT", DbfFieldSpec{"COD_ENT", DbfType::Character, 4, 0}},
                          {"INDAPUR", DbfFieldSpec{"INDAPUR", DbfType::Character, 1, 0}},
                          {"NO_REG", DbfFieldSpec{"NO_REG", DbfType::Character, 8, 0}}});
  e.MudaTipos("ES_1250P", {{"ADQ_IND", DbfFieldSpec{"ADQ_IND", DbfType::Character, 1, 0}}});
  Gera(GeraS1270, "ES_1270", "1");
  Gera(GeraS1300, "ES_1300", "2");
  Gera(GeraS1250, "ES_1250", "1");
  Gera(GeraS1260, "ES_1260", "1");
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  EXPECT_EQ(Periodicos().S1250[0].EvtAqProd().InfoAquisProd.IdeEstabAdquir.nrInscAdq,
            T(e.Linhas("ES_1005")[0], "NRINSC"));
  EXPECT_EQ(Periodicos().S1260[0].EvtComProd().IdeEmpregador.NrInsc,
            T(e.Linhas("ES_1005")[1], "NRINSC"));
  EXPECT_EQ(Periodicos().S1270[0].EvtContratAvNP().remunAvNp[0].codLotacao,
            T(e.Linhas("ES_1020")[1], "CD_ESOCIAL"));
  // Only record 2 was built, so it is at index 0, and its sequence is still the number 2 although
  // NO_REG is now text.
  const TEvtContrSindPatr& sind = Periodicos().S1300[0].EvtContrSindPatr();
  EXPECT_EQ(sind.Sequencial, 2);
  EXPECT_EQ(sind.IdeEvento.perApur, "2018");
  EXPECT_EQ(sind.ContribSind[0].cnpjSindic.size(), 14u);
  const auto& aquisicoes = Periodicos().S1250[0].EvtAqProd().InfoAquisProd.IdeEstabAdquir.TpAquis;
  // The indicator is now a text column and must still sort the producers into the same two groups.
  ASSERT_EQ(aquisicoes.Count(), 2u);
  EXPECT_EQ(aquisicoes[1].IdeProdutor.Count(), 1u);
  e.GeraEVerifica();
}

// The substitution indicator is the field read as text: only "1" and "2" choose one; the same
// field is the reduction percentage.
TEST_P(BuildersPeriodicos, SubstitutionIndicatorIsThePercentageReadAsText) {
  // "2.5" and "1.5" match neither text, so both come out as spIntegralmenteSubstituida, while the
  // percentage keeps its fraction. A numeric reading cut to an integer would turn "2.5" into 2 and
  // choose the other indicator.
  const struct {
    const char* valor;
    tpIndSubstPatrOpPort indicador;
    double percentual;
  } casos[] = {{"1", tpIndSubstPatrOpPort::spIntegralmenteSubstituida, 1},
               {"2", tpIndSubstPatrOpPort::spParcialmenteSubstituida, 2},
               {"2.5", tpIndSubstPatrOpPort::spIntegralmenteSubstituida, 2.5},
               {"1.5", tpIndSubstPatrOpPort::spIntegralmenteSubstituida, 1.5}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    Empresa x{GetParam()};
    x.Altera("ES_1280", "NO_REG", "1", "PERCREDCON", c.valor);
    Gera(GeraS1280, "ES_1280", "1", &x);
    const auto& subst =
        x.comp.comp.Eventos().Periodicos().S1280[0].EvtInfoComplPer().InfoSubstPatr();
    EXPECT_EQ(subst.indSubstPatr, c.indicador);
    EXPECT_EQ(subst.percRedContrib, c.percentual);
  }
}

// Without this the parameterised tests above would have no values to run with; each runs in both
// layouts, with the layout's name as suffix.
INSTANTIATE_TEST_SUITE_P(Leiautes, BuildersPeriodicos, testing::ValuesIn(buildertest::kLeiautes),
                         buildertest::NomeDoLeiaute);

} // namespace

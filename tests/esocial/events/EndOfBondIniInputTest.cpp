// Reading the end-of-bond events from INI text: groups created only when the text gives them,
// the one observation serving both layouts, agreements filed under their statement, stop keys
// of each list, and the defaults of the codes.

#include "EndOfBondFixtures.h"

#include "esocial/core/EventProbe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testenv::TeSocialTestOwner;

namespace {

// Loads INI texts into a TNaoPeriodicos group and checks the event objects that result, and in
// several tests the XML written from them too. The fixture's Le puts the event section and this
// employer header in front of a test's own sections, loads the text and hands back the last event
// of the list. Deslig is the shortcut for dismissals. One group lasts a whole test, so repeated
// loads add to the same lists, while each test starts with a new group.
const char* const kCabecalho = "[ideEmpregador]\r\ntpInsc=1\r\nnrInsc=11222333000181\r\n";

class LeituraFimVinculoTest : public ::testing::Test {
protected:
  // Must stay declared before grupo, which is constructed with a reference to it; members are
  // built in declaration order and destroyed in reverse.
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // The caller must pass the list that secaoEvento fills, because the last item is taken from
  // lista whatever the load added elsewhere. A load that throws leaves before the indexing, so
  // tests can expect exceptions through this helper.
  template <class Lista> auto& Le(Lista& lista, const char* secaoEvento, const std::string& corpo) {
    EXPECT_TRUE(grupo.LoadFromIni("[" + std::string(secaoEvento) + "]\r\n" + kCabecalho + corpo));
    return lista[lista.Count() - 1].Evento();
  }
  TEvtDeslig& Deslig(const std::string& corpo) { return Le(grupo.S2299, "evtDeslig", corpo); }
};

// Holds keys without a section header, so it has to follow directly after an [ideEstabLot...]
// line.
const char* const kEstab = "tpInsc=1\r\nnrInsc=11222333000181\r\ncodLotacao=L1\r\n";

} // namespace

TEST_F(LeituraFimVinculoTest, DismissalWithoutFinalPayCreatesNoFinalPay) {
  const TEvtDeslig& obito =
      Deslig("[infoDeslig]\r\nmtvDeslig=10\r\nnrCertObito=123\r\n"
             "[consigFGTS01]\r\nidConsig=N\r\n[consigFGTS02]\r\nidConsig=FIM\r\n");
  EXPECT_FALSE(obito.InfoDeslig.verbasRescInst());
  EXPECT_FALSE(Ocorrencias(SaidaXml(obito), "<verbasResc>"));
  // The second loan section carries idConsig=FIM, which ends the list instead of adding an item,
  // so two sections give one loan.
  ASSERT_EQ(obito.InfoDeslig.consigFGTS.Count(), 1u);
  EXPECT_EQ(obito.InfoDeslig.consigFGTS[0].idConsig, tpSimNao::tpNao);

  // A statement without establishments reads none of its rubrics.
  const TEvtDeslig& semEstab =
      Deslig("[dmDev01]\r\nideDmDev=D1\r\n[detVerbas0101001]\r\ncodRubr=1000\r\n");
  // The digits of detVerbas0101001 stand for statement 01, establishment 01 and rubric 001. With
  // no ideEstabLot0101 in the text the rubric has no parent, so the statement exists but neither
  // of its period groups is created.
  ASSERT_TRUE(semEstab.InfoDeslig.verbasRescInst());
  const pcesS2299::TDMDevCollectionItem& dm = semEstab.InfoDeslig.VerbasResc().dmDev[0];
  EXPECT_FALSE(dm.infoPerApurInst());
  EXPECT_FALSE(dm.infoPerAntInst());

  // Court cases or multiple bonds alone create it too.
  EXPECT_TRUE(Deslig("[procJudTrab01]\r\ntpTrib=1\r\nnrProcJud=1\r\n").InfoDeslig.verbasRescInst());
  EXPECT_TRUE(Deslig("[infoMV]\r\nindMV=1\r\n").InfoDeslig.VerbasResc().infoMVInst());
}

TEST_F(LeituraFimVinculoTest, TheOneObservationAndTheIntermittentDaysAreRead) {
  const TEvtDeslig& e =
      Deslig("[infoDeslig]\r\nmtvDeslig=02\r\nobservacao=ACORDO\r\nqtdDiasInterm=7\r\n");
  EXPECT_EQ(e.InfoDeslig.Observacao, "ACORDO");
  // The single key observacao fills the plain field and also a list of one item. Without the key,
  // as in the last check, the list stays empty instead of holding a blank item.
  ASSERT_EQ(e.InfoDeslig.observacoes.Count(), 1u);
  EXPECT_EQ(e.InfoDeslig.observacoes[0].observacao, "ACORDO");
  EXPECT_EQ(e.InfoDeslig.QtdDiasInterm, 7);
  EXPECT_TRUE(Deslig("").InfoDeslig.observacoes.empty());
}

TEST_F(LeituraFimVinculoTest, AgreementsOfEveryEstablishmentBelongToTheirStatement) {
  std::string adcs;
  // Produces the sections ideADC01011 to ideADC01019: statement 01, establishment 01, then one
  // digit for the agreement.
  for (int a = 1; a <= 9; ++a)
    adcs += "[ideADC0101" + std::to_string(a) + "]\r\ndtAcConv=10/03/2019\r\ndsc=A" +
            std::to_string(a) + "\r\n";
  // The second establishment's agreement is ideADC01021, and its periods append three digits to
  // that number: 01021001 is read and 01021002 ends the list with FIM. Statement 02 has neither
  // establishments nor agreements.
  const TEvtDeslig& e = Deslig("[dmDev01]\r\nideDmDev=D1\r\n"
                               "[ideEstabLot0101]\r\n" +
                               std::string(kEstab) + adcs + "[ideEstabLot0102]\r\n" + kEstab +
                               "[ideADC01021]\r\ndtAcConv=15/04/2019\r\ndsc=SEGUNDO\r\n"
                               "[idePeriodo01021001]\r\nperRef=2019-03\r\n"
                               "[idePeriodo01021002]\r\nperRef=FIM\r\n"
                               "[dmDev02]\r\nideDmDev=D2\r\n");
  const pcesS2299::TDMDevCollectionItem& dm = e.InfoDeslig.VerbasResc().dmDev[0];
  ASSERT_EQ(dm.infoPerApur().ideEstabLot.Count(), 2u);
  // Nine agreements fill the one-digit numbering; the second establishment's adds a tenth.
  const pcesS2299::TIdeADCCollection& adc = dm.infoPerAnt().ideADC;
  ASSERT_EQ(adc.Count(), 10u);
  // Index 9 is the tenth item, so the agreement of establishment 02 is appended after the nine of
  // establishment 01 in the list they share.
  EXPECT_EQ(adc[9].dsc, "SEGUNDO");
  EXPECT_EQ(adc[9].idePeriodo.Count(), 1u);
  // The agreements of statement 01 must not spill over into the next statement.
  EXPECT_FALSE(e.InfoDeslig.VerbasResc().dmDev[1].infoPerAntInst());
  // The layout holds eight: all are written, with one list alert.
  EXPECT_EQ(Ocorrencias(SaidaXml(e), "<ideADC>"), 10u);
  // Only alerts containing "Máximo" are counted, so alerts about other fields do not disturb the
  // result. Ten agreements exceed the limit by two, yet one alert is expected, not one per extra
  // item.
  std::size_t alertasDeLista = 0;
  for (const std::string& a : AlertasDe(e))
    alertasDeLista += Ocorrencias(a, "Máximo");
  EXPECT_EQ(alertasDeLista, 1u);
}

TEST_F(LeituraFimVinculoTest, AnAgreementDateThatIsNoDateIsAnError) {
  EXPECT_THROW(Deslig("[dmDev01]\r\nideDmDev=D1\r\n[ideEstabLot0101]\r\n" + std::string(kEstab) +
                      "[ideADC01011]\r\ndtAcConv=MARCO\r\n"),
               std::invalid_argument);
  EXPECT_EQ(grupo.S2299.Count(), 0u) << "the event that failed is not kept";
}

TEST_F(LeituraFimVinculoTest, EndOfWorkerWithoutBondStopsEstablishmentsAtAMissingNumber) {
  // Establishment 0102 has tpInsc and codLotacao but no nrInsc, which ends the list. Establishment
  // 0103 is therefore not read although it has a number, and the count stays at one.
  const TEvtTSVTermino& e = Le(grupo.S2399, "evtTSVTermino",
                               "[dmDev01]\r\nideDmDev=D1\r\n"
                               "[ideEstabLot0101]\r\nnrInsc=11222333000181\r\ncodLotacao=L1\r\n"
                               "[detVerbas0101001]\r\ncodRubr=1000\r\nvrRubr=10\r\n"
                               "[ideEstabLot0102]\r\ntpInsc=1\r\ncodLotacao=L2\r\n"
                               "[ideEstabLot0103]\r\nnrInsc=11222333000262\r\n");
  const pcesS2399::TDmDevCollectionItem& dm = e.InfoTSVTermino.verbasResc.dmDev[0];
  ASSERT_EQ(dm.ideEstabLot.Count(), 1u);
  // The text gives no tpInsc for this establishment; the reading then falls back to CNPJ.
  EXPECT_EQ(dm.ideEstabLot[0].tpInsc, tpTpInsc::tiCNPJ);
  EXPECT_FALSE(dm.ideEstabLot[0].infoSaudeColetInst());
  // Indicators nobody gave are not declared.
  EXPECT_FALSE(dm.ideEstabLot[0].infoSimplesInst());
  EXPECT_FALSE(dm.ideEstabLot[0].infoAgNocivoInst());
  EXPECT_FALSE(e.InfoTSVTermino.verbasResc.infoMVInst());
}

TEST_F(LeituraFimVinculoTest, PensionBenefitsAreCreatedOnlyWhenGiven) {
  const TEvtCdBenPrRP& e = Le(grupo.S2400, "evtCdBenPrRP",
                              "[altBeneficio]\r\ntpBenef=7\r\nnrBenefic=B1\r\nvrBenef=10,5\r\n"
                              "[infoPenMorte]\r\nidQuota=Q1\r\ncpfInst=52998224725\r\n"
                              "[enderecoExterior]\r\npaisResid=249\r\nnmCid=BOSTON\r\n");
  // No key in the text gives the plan, so this is the value used by default.
  EXPECT_EQ(e.infoBeneficio.tpPlanRP, tpPlanRP::prpPlanoPrevidenciarioOuUnico);
  EXPECT_FALSE(e.infoBeneficio.iniBeneficioInst());
  EXPECT_FALSE(e.infoBeneficio.fimBeneficioInst());
  ASSERT_TRUE(e.infoBeneficio.altBeneficioInst());
  // The text writes the amount as 10,5: the decimal comma is understood by the reading.
  EXPECT_DOUBLE_EQ(e.infoBeneficio.altBeneficio().vrBenef, 10.5);
  EXPECT_EQ(e.infoBeneficio.altBeneficio().infoPenMorte().idQuota, "Q1");
  EXPECT_NE(SaidaXml(e).find("<exterior><paisResid>249</paisResid>"), std::string::npos);
}

TEST_F(LeituraFimVinculoTest, ExclusionReadsItsIdentificationsByTheirKeys) {
  const TEvtExclusao& vazio = Le(grupo.S3000, "evtExclusao", "");
  EXPECT_EQ(vazio.InfoExclusao.tpEvento, TTipoEvento::teS1000);

  const TEvtExclusao& e = Le(grupo.S3000, "evtExclusao",
                             "[infoExclusao]\r\ntpEvento=S-2200\r\nnrRecEvt=1.2.3\r\n"
                             "[ideTrabalhador]\r\nnisTrab=12345678901\r\n"
                             "[ideFolhaPagto]\r\nperApur=2019-05\r\n");
  EXPECT_EQ(e.InfoExclusao.tpEvento, TTipoEvento::teS2200);
  // The text gives nisTrab and perApur, yet both fields stay empty: these keys alone, without the
  // others of their sections, do not bring the identifications in.
  EXPECT_EQ(e.InfoExclusao.IdeTrabalhador.nisTrab, "");
  EXPECT_EQ(e.InfoExclusao.IdeFolhaPagto.perApur, "");
}

// No law and no payment in court are stated unless given: the law is then left out, and the
// payment goes out empty, so the schema refuses the event instead of sending a guess.
TEST_F(LeituraFimVinculoTest, ReinstatementCodesAndTheirDefaults) {
  const TEvtReintegr& e =
      Le(grupo.S2298, "evtReintegr", "[infoReintegr]\r\ntpReint=2\r\ndtEfeito=01/02/2019\r\n");
  EXPECT_FALSE(e.InfoReintegr.nrLeiAnistia.has_value());
  EXPECT_FALSE(e.InfoReintegr.indPagtoJuizo.has_value());
  EXPECT_EQ(SaidaXml(e).find("<nrLeiAnistia>"), std::string::npos);
  EXPECT_NE(SaidaXml(e).find("<indPagtoJuizo/>"), std::string::npos) << SaidaXml(e);
  // The law is accepted with and without the underscore. Both spellings lead to the same code and
  // are written in the form without it.
  for (const char* lei : {"LEI105592002", "LEI10559_2002"}) {
    const TEvtReintegr& anistia = Le(grupo.S2298, "evtReintegr",
                                     std::string("[infoReintegr]\r\ntpReint=2\r\nnrLeiAnistia=") +
                                         lei + "\r\nindPagtoJuizo=N\r\n");
    EXPECT_EQ(anistia.InfoReintegr.nrLeiAnistia, tpNrLeiAnistia::nrLEI10559_2002) << lei;
    EXPECT_NE(SaidaXml(anistia).find("<nrLeiAnistia>LEI105592002</nrLeiAnistia>"),
              std::string::npos);
  }
}

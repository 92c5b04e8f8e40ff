// The rural-production, casual-work, complement, union and period-control events read from
// INI files as they come from the field, through the component's event container: each value
// lands where the payroll product's files put it.

#include "esocial/transmission/ZEVeeSocial.h"
#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The path is built from VARNELO_SOURCE_DIR rather than from the directory the test is run in;
// nome is a bare file name inside tests/fixtures/esocial.
std::string Fixture(const std::string& nome) {
  return (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" / nome).string();
}

// A head the schema accepts, for an event without rectification fields.
std::string Cabecalho(const std::string& evento) {
  // The text ends inside [ideEmpregador], after a line break. What a caller appends has to open
  // with its own section header, since a bare key would be read as part of the employer's group.
  return "[" + evento +
         "]\r\n[ideEvento]\r\nperApur=2018-06\r\nverProc=Varnelo\r\n[ideEmpregador]\r\n"
         "nrInsc=11222333000181\r\n";
}

// googletest builds a new object of this class for each TEST_F, so a test starts with an empty
// component and the positions it reads, such as S1280[0], [1] and [2], count its own loads in the
// order they were made.
class ProducaoControleIniTest : public ::testing::Test {
protected:
  testenv::ComponenteeSocial c{TVersaoeSocial::ve02_04_02};
  // p refers into c. Members are initialised in the order they are declared, so c has to stay
  // above p.
  TPeriodicos& p = c.comp.Eventos().Periodicos();

  // ASSERT_TRUE can stand here because the method returns void; when the load fails, it ends this
  // method and marks the test as failed.
  void Carrega(const std::string& arquivo) {
    ASSERT_TRUE(c.comp.Eventos().LoadFromIni(Fixture(arquivo)));
  }
};

} // namespace

TEST_F(ProducaoControleIniTest, AcquisitionReadsKindsProducersInvoicesAndCases) {
  Carrega("S1250-completo.ini");
  const pcesS1250::TIdeEstabAdquir& estab = p.S1250[0].EvtAqProd().InfoAquisProd.IdeEstabAdquir;
  EXPECT_EQ(estab.nrInscAdq, "11222333000181");
  ASSERT_EQ(estab.TpAquis.Count(), 2u); // "FIM" ends the kinds
  const pcesS1250::TTpAquisItem& aq = estab.TpAquis[0];
  EXPECT_DOUBLE_EQ(aq.vlrTotAquis, 3000);
  ASSERT_EQ(aq.IdeProdutor.Count(), 2u);
  const pcesS1250::TIdeProdutorItem& prod = aq.IdeProdutor[0];
  EXPECT_EQ(prod.tpInscProd, tpTpInsc::tiCPF);
  ASSERT_EQ(prod.Nfs.Count(), 2u);
  EXPECT_DOUBLE_EQ(prod.Nfs[1].vrSenarDesc, 1.25);
  // The date is compared as the value EncodeDate gives, not as text, so this also checks that day
  // and month were not swapped.
  EXPECT_EQ(prod.Nfs[1].dtEmisNF, platform::EncodeDate(2018, 6, 13));
  ASSERT_EQ(prod.InfoProcJud.Count(), 1u);
  EXPECT_EQ(prod.InfoProcJud[0].codSusp, 3);
  EXPECT_DOUBLE_EQ(prod.InfoProcJud[0].vrSenarNRet, 2.5);
  // The second producer has no invoices of its own; a count of 0 shows that the two read under the
  // first producer were not carried over to it.
  EXPECT_EQ(aq.IdeProdutor[1].Nfs.Count(), 0u);
  EXPECT_EQ(estab.TpAquis[1].indAquis,
            tpIdAquis::iaAquiProducaoProdutorRuralPessoaJurEntPAAProdIsenta);
}

TEST_F(ProducaoControleIniTest, SaleReadsTheCasesOfEachAcquirerIntoTheSalesOneList) {
  Carrega("S1260-completo.ini");
  const pcesS1260::TIdeEstabel& estab = p.S1260[0].EvtComProd().InfoComProd.IdeEstabel;
  ASSERT_EQ(estab.TpComerc.Count(), 2u);
  const pcesS1260::TTpComercItem& com = estab.TpComerc[0];
  EXPECT_EQ(com.indComerc, tpIndComerc::icComProdPorProdRuralPFSegEspVendasPJOuIntermPF);
  ASSERT_EQ(com.IdeAdquir.Count(), 2u);
  ASSERT_TRUE(com.IdeAdquir[0].nfsInst());
  EXPECT_EQ(com.IdeAdquir[0].nfs()[0].serie, "B2");
  // An acquirer without invoices has no list at all, which is what nfsInst() answers, so a caller
  // asks it before calling nfs().
  EXPECT_FALSE(com.IdeAdquir[1].nfsInst());
  // The cases numbered under acquirers 1 and 2 belong to the sale; the one numbered under an
  // acquirer that does not exist is not read.
  ASSERT_EQ(com.InfoProcJud.Count(), 2u);
  EXPECT_EQ(com.InfoProcJud[0].tpProc, tpTpProc::tpJudicial);
  EXPECT_DOUBLE_EQ(com.InfoProcJud[0].vrRatSusp, 8.25);
  EXPECT_EQ(com.InfoProcJud[1].nrProcJud, "ADM-2018-1");
  EXPECT_EQ(com.InfoProcJud[1].tpProc, tpTpProc::tpAdministrativo);
  EXPECT_EQ(estab.TpComerc[1].IdeAdquir.Count(), 0u);
  EXPECT_DOUBLE_EQ(estab.TpComerc[1].vrTotCom, 150.5);
}

TEST_F(ProducaoControleIniTest, CasualWorkAndUnionContributionsReadTheirLists) {
  // Both loads go into the same component. Each event kind has its own list, so both events are
  // found at position 0.
  Carrega("S1270-completo.ini");
  Carrega("S1300-completo.ini");
  const TEvtContratAvNP& av = p.S1270[0].EvtContratAvNP();
  ASSERT_EQ(av.remunAvNp.Count(), 2u);
  EXPECT_EQ(av.remunAvNp[1].tpInsc, tpTpInsc::tiCAEPF);
  EXPECT_DOUBLE_EQ(av.remunAvNp[1].vrDescCP, 70.07);

  const TEvtContrSindPatr& sind = p.S1300[0].EvtContrSindPatr();
  ASSERT_EQ(sind.ContribSind.Count(), 2u);
  // The kind is read under the tag's name and under the key the payroll product writes.
  EXPECT_EQ(sind.ContribSind[0].tpContribSind, tpTpContribSind::csContribAssociativa);
  EXPECT_EQ(sind.ContribSind[1].tpContribSind, tpTpContribSind::csContribAssistencial);
  // The INI writes the value with a decimal comma, 350,25, and it is read as 350.25.
  EXPECT_DOUBLE_EQ(sind.ContribSind[0].vlrContribSind, 350.25);
}

TEST_F(ProducaoControleIniTest, ComplementTakesTheFactorsOfTheLastPortOperator) {
  Carrega("S1280-completo.ini");
  TEvtInfoComplPer& e = p.S1280[0].EvtInfoComplPer();
  ASSERT_TRUE(e.infoSubstPatrInst());
  EXPECT_EQ(e.InfoSubstPatr().indSubstPatr, tpIndSubstPatrOpPort::spParcialmenteSubstituida);
  EXPECT_DOUBLE_EQ(e.InfoSubstPatr().percRedContrib, 42.5);
  // Both operators stay in the list, while the single InfoAtivConcom group holds one pair of
  // factors: 100 and 0.75, those of the second operator.
  EXPECT_EQ(e.InfoSubstPatrOpPort().Count(), 2u);
  EXPECT_DOUBLE_EQ(e.InfoAtivConcom().fatorMes, 100);
  EXPECT_DOUBLE_EQ(e.InfoAtivConcom().fator13, 0.75);

  // Without an indicator or operators none of the three blocks exists.
  ASSERT_TRUE(c.comp.Eventos().LoadFromStringINI(
      Cabecalho("evtInfoComplPer") +
      "[infoSubstPatr]\r\npercRedContrib=10\r\n[infoSubstPatrOpPort0001]\r\n"
      "cnpjOpPortuario=FIM\r\nfatorMes=5\r\n"));
  // This load appended a second event. Its percRedContrib=10 has no indSubstPatr beside it, and
  // FIM ends the operator list at its first entry, so neither the 10 nor the fatorMes=5 creates a
  // block. The three questions are asked before any group is accessed, so the answers reflect the
  // reading alone.
  const TEvtInfoComplPer& vazio = p.S1280[1].EvtInfoComplPer();
  EXPECT_FALSE(vazio.infoSubstPatrInst());
  EXPECT_FALSE(vazio.infoSubstPatrOpPortInst());
  EXPECT_FALSE(vazio.infoAtivConcomInst());

  // An employer without port operators gives the factors in their own group, which decides.
  ASSERT_TRUE(c.comp.Eventos().LoadFromStringINI(
      Cabecalho("evtInfoComplPer") + "[infoAtivConcom]\r\nfatorMes=80\r\nfator13=20,5\r\n"));
  // The third event takes its factors from [infoAtivConcom] itself, with 20,5 read as 20.5, and no
  // operator list comes into being along the way.
  TEvtInfoComplPer& concom = p.S1280[2].EvtInfoComplPer();
  ASSERT_TRUE(concom.infoAtivConcomInst());
  EXPECT_DOUBLE_EQ(concom.InfoAtivConcom().fatorMes, 80);
  EXPECT_DOUBLE_EQ(concom.InfoAtivConcom().fator13, 20.5);
  EXPECT_FALSE(concom.infoSubstPatrOpPortInst());
}

TEST_F(ProducaoControleIniTest, PeriodControlReadsTheResponsibleAndTheFlags) {
  Carrega("S1295.ini");
  Carrega("S1298.ini");
  Carrega("S1299.ini");
  EXPECT_EQ(p.S1295[0].evtTotConting().IdeRespInf.nmResp, "MARIA DA CONCEIÇÃO");
  EXPECT_EQ(p.S1295[0].evtTotConting().IdeRespInf.email, "maria@example.com.br");
  EXPECT_EQ(p.S1298[0].EvtReabreEvPer().IdeEvento.perApur, "2018-06");
  EXPECT_EQ(p.S1298[0].EvtReabreEvPer().IdeEvento.TpAmb, TpTpAmb::taProducaoRestrita);
  const TEvtFechaEvPer& fecha = p.S1299[0].EvtFechaEvPer();
  // The flag and the period come from the same event, and the generated XML is checked as well,
  // because the period is written under a condition that the second half of this test exercises.
  EXPECT_EQ(fecha.InfoFech.evtInfoComplPer, tpSimNao::tpNao);
  EXPECT_EQ(fecha.InfoFech.compSemMovto, "2018-01");
  EXPECT_NE(fecha.XML().find("<compSemMovto>2018-01</compSemMovto>"), std::string::npos);

  // Flags not given mean movement, so the period named without movement is not written.
  ASSERT_TRUE(c.comp.Eventos().LoadFromStringINI(
      Cabecalho("evtFechaEvPer") +
      "[ideRespInf]\r\nnmResp=MARIA\r\ncpfResp=11144477735\r\ntelefone=1133334444\r\n"
      "[infoFech]\r\nevtRemun=n\r\ncompSemMovto=2018-01\r\n"));
  const TEvtFechaEvPer& padrao = p.S1299[1].EvtFechaEvPer();
  // A lower-case n is accepted as no.
  EXPECT_EQ(padrao.InfoFech.evtRemun, tpSimNao::tpNao);
  EXPECT_EQ(padrao.InfoFech.evtPgtos, tpSimNao::tpSim);
  // The text sets evtRemun to no, but evtPgtos was not given and so counts as yes. A single no is
  // therefore not enough for compSemMovto to be written, even though the period was read from the
  // INI.
  EXPECT_EQ(padrao.Gerador().ArquivoFormatoXML().find("<compSemMovto>"), std::string::npos);
}

TEST_F(ProducaoControleIniTest, ANumberThatDoesNotFitStopsTheReadingInsteadOfBecomingZero) {
  std::string texto = testenv::readFile(Fixture("S1250-completo.ini"));
  const std::string codSusp = "codSusp=3";
  // If the fixture no longer held codSusp=3, find would return npos and replace would throw, so
  // the test cannot pass on an unaltered text. The new value, 99999999999, is above 2147483647,
  // the largest 32-bit signed integer.
  texto.replace(texto.find(codSusp), codSusp.size(), "codSusp=99999999999");
  EXPECT_THROW(c.comp.Eventos().LoadFromStringINI(texto), std::exception);
  // The failed load leaves no half-read event behind in the list.
  EXPECT_EQ(p.S1250.Count(), 0u);

  texto = testenv::readFile(Fixture("S1300-completo.ini"));
  const std::string valor = "vlrContribSind=350,25";
  // With two commas, 350,25,1 is no number. The reading has to refuse it instead of stopping at
  // 350,25 or falling back to zero.
  texto.replace(texto.find(valor), valor.size(), "vlrContribSind=350,25,1");
  EXPECT_THROW(c.comp.Eventos().LoadFromStringINI(texto), std::exception);
  EXPECT_EQ(p.S1300.Count(), 0u);
}

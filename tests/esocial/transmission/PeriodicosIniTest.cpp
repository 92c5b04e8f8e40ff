// Payroll events read from INI files as they come from the field (cp1252, CRLF) through the
// component's event container: each lands in its list, is signed, saved and passes xmllint
// and xmlsec1 in both layouts.

#include "esocial/transmission/ZEVeeSocial.h"
#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Feeds payroll INI files to the component's event container and follows each event to its own
// list, its signed text and back again from XML. A table of files crossed with the two layouts
// drives the general test, which looks only at counts, event type and validity. The tests after it
// use the newer layout alone and compare single values, to show that numbered INI sections end up
// under the right parent. They also settle where a list ends, how an absent group looks and which
// event a text with several counts as.
std::string Fixture(const std::string& nome) {
  return (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" / nome).string();
}

// One row for each file: the event type expected among the generated texts and a function counting
// the list the event must land in. A function is needed because every event type has its own list
// member in TPeriodicos.
struct CasoIni {
  const char* arquivo;
  TTipoEvento tipo;
  std::function<std::size_t(TPeriodicos&)> quantos;
};

struct Combinacao {
  CasoIni caso;
  TVersaoeSocial versao;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Combinacao. Without it, a failure would describe the parameter less readably than by file and
// version.
void PrintTo(const Combinacao& c, std::ostream* os) {
  *os << c.caso.arquivo << " " << TVersaoeSocialToStr(c.versao);
}

// Adding a file here is enough to have it tested in both layouts.
const CasoIni kCasos[] = {
    {"S1200-completo.ini", TTipoEvento::teS1200, [](TPeriodicos& p) { return p.S1200.Count(); }},
    {"S1202-completo.ini", TTipoEvento::teS1202, [](TPeriodicos& p) { return p.S1202.Count(); }},
    {"S1207-completo.ini", TTipoEvento::teS1207, [](TPeriodicos& p) { return p.S1207.Count(); }},
    {"S1210-completo.ini", TTipoEvento::teS1210, [](TPeriodicos& p) { return p.S1210.Count(); }},
    {"S1250-completo.ini", TTipoEvento::teS1250, [](TPeriodicos& p) { return p.S1250.Count(); }},
    {"S1260-completo.ini", TTipoEvento::teS1260, [](TPeriodicos& p) { return p.S1260.Count(); }},
    {"S1270-completo.ini", TTipoEvento::teS1270, [](TPeriodicos& p) { return p.S1270.Count(); }},
    {"S1280-completo.ini", TTipoEvento::teS1280, [](TPeriodicos& p) { return p.S1280.Count(); }},
    {"S1295.ini", TTipoEvento::teS1295, [](TPeriodicos& p) { return p.S1295.Count(); }},
    {"S1298.ini", TTipoEvento::teS1298, [](TPeriodicos& p) { return p.S1298.Count(); }},
    {"S1299.ini", TTipoEvento::teS1299, [](TPeriodicos& p) { return p.S1299.Count(); }},
    {"S1300-completo.ini", TTipoEvento::teS1300, [](TPeriodicos& p) { return p.S1300.Count(); }},
};

class PeriodicoIniTest : public ::testing::TestWithParam<Combinacao> {};

} // namespace

TEST_P(PeriodicoIniTest, ReadsSignsAndSavesTheEventThroughTheComponent) {
  const Combinacao& c = GetParam();
  testenv::ComponenteeSocial comp(c.versao);
  ASSERT_TRUE(comp.comp.Eventos().LoadFromIni(Fixture(c.caso.arquivo)));
  // Together with the total below, this shows the event is in the expected list and in no other:
  // one there, one overall.
  EXPECT_EQ(c.caso.quantos(comp.comp.Eventos().Periodicos()), 1u);
  EXPECT_EQ(comp.comp.Eventos().Count(), 1u);
  ASSERT_EQ(comp.comp.Eventos().Gerados().Count(), 1u);
  EXPECT_EQ(comp.comp.Eventos().Gerados()[0].TipoEvento, c.caso.tipo);
  comp.VerificaGerados();

  // The signed event loads back into another component from its XML.
  testenv::ComponenteeSocial outro(c.versao);
  // The XML path has to pick the list from the event's own text, since no file or section name
  // goes with it; the same counter must again find one.
  EXPECT_TRUE(outro.comp.Eventos().LoadFromString(comp.comp.Eventos().Gerados()[0].XML));
  EXPECT_EQ(c.caso.quantos(outro.comp.Eventos().Periodicos()), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Eventos, PeriodicoIniTest, ::testing::ValuesIn([] {
      // Builds every pair of file and layout: 12 files by 2 versions give 24 cases.
      std::vector<Combinacao> v;
      for (const CasoIni& caso : kCasos)
        for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
          v.push_back({caso, ver});
      return v;
    }()),
    [](const auto& info) {
      // GoogleTest does not accept a hyphen in a case name, so S1200-completo.ini becomes
      // S1200completo, followed by an underscore and the version. The version is what keeps the
      // two cases of one file apart.
      std::string nome = fs::path(info.param.caso.arquivo).stem().string();
      std::erase(nome, '-');
      return nome + "_" + TVersaoeSocialToStr(info.param.versao);
    });

class PeriodicoIniLeituraTest : public ::testing::Test {
protected:
  // Must come before p, which refers into this component's container.
  testenv::ComponenteeSocial c{TVersaoeSocial::ve02_04_02};
  TPeriodicos& p = c.comp.Eventos().Periodicos();
};

TEST_F(PeriodicoIniLeituraTest, RemunReadsEveryListIntoItsPlace) {
  ASSERT_TRUE(c.comp.Eventos().LoadFromIni(Fixture("S1200-completo.ini")));
  const TEvtRemun& e = p.S1200[0].evtRemun();
  // The accented letters are cp1252 bytes in the file, so equality here also checks their
  // conversion.
  EXPECT_EQ(e.ideTrabalhador.infoComplem().nmTrab, "JOSÉ DA CONCEIÇÃO");
  EXPECT_EQ(e.ideTrabalhador.infoComplem().sucessaoVinc().matricAnt, "A-778");
  EXPECT_EQ(e.ideTrabalhador.infoMV().remunOutrEmpr[0].vlrRemunOE, 3000);
  EXPECT_EQ(e.ideTrabalhador.procJudTrab()[0].codSusp, 1);
  // ASSERT because both statements are indexed further down.
  ASSERT_EQ(e.dmDev.Count(), 2u); // "FIM" ends the list
  const pcesS1200::TDMDevCollectionItem& dm = e.dmDev[0];
  const pcesS1200::TRemunPer1200CollectionItem& rem =
      dm.infoPerApur().ideEstabLot[0].remunPerApur[0];
  EXPECT_EQ(rem.indSimples, tpIndSimples::idsIntegralmente);
  ASSERT_EQ(rem.itensRemun.Count(), 2u);
  EXPECT_DOUBLE_EQ(rem.itensRemun[0].vrRubr, 1234.56);
  EXPECT_DOUBLE_EQ(rem.itensRemun[1].vrRubr, 99.90);
  EXPECT_EQ(rem.infoSaudeColet().detOper[0].detPlano[0].nmDep, "JOÃO DA CONCEIÇÃO");
  // The degree here is ge2, while the earlier period below has ge1. The different values would
  // reveal a group of the current period read into an earlier one, or the reverse.
  EXPECT_EQ(rem.infoAgNocivo().grauExp, tpGrauExp::ge2);
  // ideEstabLot011001001 is the first establishment of the first period of the first
  // instrument, not one more of the statement's own.
  EXPECT_EQ(dm.infoPerApur().ideEstabLot.Count(), 1u);
  const pcesS1200::TIdeADCCollectionItem& adc = dm.infoPerAnt().ideADC[0];
  EXPECT_EQ(adc.tpAcConv, tpTpAcConv::tacConvencaoColTrab);
  // Reaches through five nested lists or groups, so one wrong index in a section name would leave
  // this group missing or under another parent.
  EXPECT_EQ(adc.idePeriodo[0].ideEstabLot[0].remunPerAnt[0].infoAgNocivo().grauExp, tpGrauExp::ge1);
  EXPECT_EQ(dm.infoTrabInterm.Count(), 1u);
  // What only the newer layout carries: the intermittent days, the statement's occupation
  // and the convocations of each remuneration item.
  EXPECT_EQ(e.ideTrabalhador.infoInterm().qtdDiasInterm, 12);
  EXPECT_EQ(dm.infoComplCont().codCBO, "252105");
  EXPECT_EQ(dm.infoComplCont().qtdDiasTrab, 22);
  ASSERT_EQ(rem.infoTrabInterm.Count(), 1u);
  EXPECT_EQ(rem.infoTrabInterm[0].codConv, "CONV-02");
  ASSERT_EQ(adc.idePeriodo[0].ideEstabLot[0].remunPerAnt[0].infoTrabInterm.Count(), 1u);
  // CONV-03 belongs to the earlier period and CONV-02 to the current one, so the two convocation
  // lists cannot have been swapped.
  EXPECT_EQ(adc.idePeriodo[0].ideEstabLot[0].remunPerAnt[0].infoTrabInterm[0].codConv, "CONV-03");
  // The other checks read the objects; this one makes sure the group is also written to the
  // event's text, with codCBO as its first element.
  EXPECT_NE(e.XML().find("<infoComplCont><codCBO>252105</codCBO>"), std::string::npos);
  // Groups nobody gave stay absent: the second statement has no earlier periods and no
  // substitution of its contribution.
  EXPECT_FALSE(e.dmDev[1].infoPerAntInst());
  // The Inst form asks whether an optional group is present, which is how an absent group is told
  // from one that is present with empty values.
  EXPECT_FALSE(e.dmDev[1].infoComplContInst());
  // A plain field has no such question to ask: when the file does not give it, it reads as the
  // enumerator for none.
  EXPECT_EQ(e.dmDev[1].infoPerApur().ideEstabLot[0].remunPerApur[0].indSimples,
            tpIndSimples::idsNenhum);
  EXPECT_FALSE(e.dmDev[1].infoPerApur().ideEstabLot[0].remunPerApur[0].infoSaudeColetInst());
}

TEST_F(PeriodicoIniLeituraTest, PgtosReadsEachPaymentWithItsOwnGroups) {
  ASSERT_TRUE(c.comp.Eventos().LoadFromIni(Fixture("S1210-completo.ini")));
  const TEvtPgtos& e = p.S1210[0].evtPgtos();
  // The four payments are of different kinds, so each one below is expected to carry the detail
  // group of its own kind.
  ASSERT_EQ(e.IdeBenef.InfoPgto.Count(), 4u);
  EXPECT_DOUBLE_EQ(e.IdeBenef.deps().vrDedDep, 189.59);
  const pcesS1210::TdetPgtoFlItem& fl = e.IdeBenef.InfoPgto[0].detPgtoFl()[0];
  EXPECT_EQ(fl.indPagtoTt, tpSimNao::tpNao);
  EXPECT_EQ(fl.retPagtoTot()[0].penAlim()[0].nmBenefic, "ANA DA CONCEIÇÃO");
  EXPECT_EQ(fl.infoPgtoParc()[0].matricula, "000123");
  // The flag is also read under its tag's name.
  ASSERT_EQ(e.IdeBenef.InfoPgto[0].detPgtoFl().Count(), 2u);
  EXPECT_EQ(e.IdeBenef.InfoPgto[0].detPgtoFl()[1].indPagtoTt, tpSimNao::tpNao);
  const pcesS1210::TInfoPgtoItem& ben = e.IdeBenef.InfoPgto[1];
  EXPECT_EQ(ben.TpPgto, tpTpPgto::tpPgtoBenefPrev1207);
  // A benefit payment must not gain the payroll detail group that the first payment has, even
  // though both come from the same file.
  EXPECT_FALSE(ben.detPgtoFlInst());
  EXPECT_EQ(ben.detPgtoBenPr().retPgtoTot().Count(), 1u);
  EXPECT_EQ(ben.detPgtoBenPr().infoPgtoParc().Count(), 1u);
  // The second payment has an address abroad and the fourth must have no such group at all, as the
  // last check shows. Data of one payment therefore does not spill into another.
  EXPECT_EQ(ben.IdePgtoExt().endExt.nmCid, "Lisboa");
  const pcesS1210::TDetPgtoFerItem& fer = e.IdeBenef.InfoPgto[2].detPgtoFer()[0];
  EXPECT_EQ(fer.qtDias, 30);
  EXPECT_DOUBLE_EQ(fer.detRubrFer[0].penAlim()[0].vlrPensao, 300);
  const pcesS1210::TInfoPgtoAntItem& ant = e.IdeBenef.InfoPgto[3].detPgtoAnt()[0].infoPgtoAnt[0];
  EXPECT_EQ(ant.tpBcIRRF, tpCodIncIRRF::ciiBasedeCalculoIRRFRemMensal);
  EXPECT_FALSE(e.IdeBenef.InfoPgto[3].detidePgtoExtInst());
}

TEST_F(PeriodicoIniLeituraTest, RPPSAndBenefitsReadTheirLists) {
  ASSERT_TRUE(c.comp.Eventos().LoadFromIni(Fixture("S1202-completo.ini")));
  // Loaded into the same component as the file before it. Each event goes to its own list, so both
  // are found at index 0.
  ASSERT_TRUE(c.comp.Eventos().LoadFromIni(Fixture("S1207-completo.ini")));
  const TEvtRemunRPPS& r = p.S1202[0].evtRmnRPPS();
  EXPECT_EQ(r.ideTrabalhador.qtdDepFP, 2);
  EXPECT_EQ(r.dmDev[0].infoPerApur().ideEstab[0].remunPerApur[0].codCateg, 301);
  EXPECT_EQ(r.dmDev[0].infoPerAnt().ideADC[0].nrLei, "LEI 1234/18");
  EXPECT_EQ(r.dmDev[0].infoPerAnt().ideADC[0].idePeriodo[0].ideEstab[0].remunPerAnt.Count(), 1u);

  const TEvtBenPrRP& b = p.S1207[0].evtBenPrRP();
  // An empty nrBenefic ends the statements even though ideDmDev is given.
  ASSERT_EQ(b.dmDev.Count(), 2u);
  // The statements hold two items and one item, so each list was filled from its own numbered
  // sections and not from a common run of them.
  EXPECT_EQ(b.dmDev[0].itens.Count(), 2u);
  EXPECT_EQ(b.dmDev[1].tpBenef, 12);
  EXPECT_EQ(b.dmDev[1].itens.Count(), 1u);
}

TEST_F(PeriodicoIniLeituraTest, TheEventIsTheFirstNamedAndAnUnknownOneAddsNothing) {
  // The S-1200 sections come first and a second event's sections follow in the same text. Only the
  // first is read, so the payment list stays empty although its sections are there.
  const std::string remunEPgtos = testenv::readFile(Fixture("S1200-completo.ini")) +
                                  "[evtPgtos]\r\n[ideBenef]\r\ncpfBenef=11144477735\r\n";
  EXPECT_TRUE(c.comp.Eventos().LoadFromStringINI(remunEPgtos));
  EXPECT_EQ(p.S1200.Count(), 1u);
  EXPECT_EQ(p.S1210.Count(), 0u);

  // Neither a code in S-number form nor an event-like section name is enough when the component
  // does not know the event. The total stays at 1, the S-1200 loaded above.
  for (const char* texto : {"[S-1220]\r\nchave=1\r\n", "[evtDesconhecido]\r\nchave=1\r\n"}) {
    EXPECT_FALSE(c.comp.Eventos().LoadFromStringINI(texto)) << texto;
    EXPECT_EQ(c.comp.Eventos().Count(), 1u) << texto;
  }
}

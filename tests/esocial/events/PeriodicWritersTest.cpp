// What the payroll events write by layout version, payment type and residence, and how their
// lists warn above the layout's limits without dropping an item.

#include "PeriodicEventFixtures.h"
#include "ProducaoControleFixtures.h"

#include "support/eSocialTestOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using testenv::TeSocialTestOwner;

namespace {

// Fills events with the fixtures, changes a few fields, generates the XML and searches it for
// exact fragments. Since a fragment joins neighbouring tags, a match proves their order and that
// nothing stands between them. Each case builds its own Grupo with the layout version it needs, so
// cases share no event or alert. Small tables drive the checks by version, payment type and
// residence. The last part runs one test over the table of list limits, each list once at its
// limit and once one above.
const TVersaoeSocial k01 = TVersaoeSocial::ve02_04_01;
const TVersaoeSocial k02 = TVersaoeSocial::ve02_04_02;

class Grupo {
public:
  // owner is declared before grupo because the group is built from it and must be destroyed first.
  // The version is set once both exist but before a test adds its event, so it has to be read from
  // the owner after construction.
  explicit Grupo(TVersaoeSocial versao) { owner.versao = versao; }
  TeSocialTestOwner owner;
  TPeriodicos grupo{owner};
};

// Generation also fills the alert list of the same generator, so tests that look at alerts call
// this first.
std::string Gera(TeSocialEvento& e) {
  e.GerarXML();
  return e.Gerador().ArquivoFormatoXML();
}

// A plain, case-sensitive substring search: a space or line break between tags would make a
// fragment miss.
bool Contem(const std::string& xml, const std::string& trecho) {
  return xml.find(trecho) != std::string::npos;
}

// S-1200 by layout version ------------------------------------------------------------------

struct CasoVersaoRemun {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* nome;
  TVersaoeSocial versao;
  const char* trecho;
  // Whether the fragment must appear. Each false case has a true one for the other version
  // containing the same tags, which shows that the fragment is spelt as the writer spells it.
  bool escrito;
};

// GoogleTest finds this function through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const CasoVersaoRemun& c, std::ostream* os) {
  *os << c.nome;
}

class RemunPorVersaoTest : public ::testing::TestWithParam<CasoVersaoRemun> {};

} // namespace

TEST_P(RemunPorVersaoTest, WritesEachGroupWhereItsLayoutPutsIt) {
  const CasoVersaoRemun& c = GetParam();
  Grupo g(c.versao);
  TEvtRemun& e = g.grupo.S1200.Add().evtRemun();
  // The fixture is the same for both versions, so a difference in the text comes from the writer.
  PreencheRemunCompleta(e);
  EXPECT_EQ(Contem(Gera(e), c.trecho), c.escrito) << c.trecho;
}

// Absence is often shown by adjacency. For 02_04_02, the birth date followed at once by
// <sucessaoVinc> can match only if codCBO, natAtividade and qtdDiasTrab are not written between
// them.
INSTANTIATE_TEST_SUITE_P(
    Casos, RemunPorVersaoTest,
    ::testing::Values(
        CasoVersaoRemun{"codCBO_em_infoComplem_01", k01,
                        "<dtNascto>1980-02-29</dtNascto><codCBO>252105</codCBO>"
                        "<natAtividade>1</natAtividade><qtdDiasTrab>22</qtdDiasTrab>",
                        true},
        CasoVersaoRemun{"codCBO_em_infoComplem_02", k02,
                        "<dtNascto>1980-02-29</dtNascto><sucessaoVinc>", true},
        CasoVersaoRemun{"infoComplCont_01", k01, "<infoComplCont>", false},
        CasoVersaoRemun{"infoComplCont_02", k02,
                        "<infoComplCont><codCBO>252105</codCBO><natAtividade>2</natAtividade>"
                        "<qtdDiasTrab>20</qtdDiasTrab></infoComplCont></dmDev>",
                        true},
        CasoVersaoRemun{"infoInterm_01", k01, "<infoInterm>", false},
        CasoVersaoRemun{"infoInterm_02", k02,
                        "<infoInterm><qtdDiasInterm>12</qtdDiasInterm></infoInterm>"
                        "</ideTrabalhador>",
                        true},
        CasoVersaoRemun{"infoTrabInterm_do_dmDev_01", k01,
                        "</infoPerAnt><infoTrabInterm><codConv>CONV-01</codConv>"
                        "</infoTrabInterm></dmDev>",
                        true},
        CasoVersaoRemun{"infoTrabInterm_do_dmDev_02", k02, "</infoPerAnt><infoTrabInterm>", false},
        CasoVersaoRemun{"infoTrabInterm_da_remunPerApur_01", k01, "</infoAgNocivo><infoTrabInterm>",
                        false},
        CasoVersaoRemun{"infoTrabInterm_da_remunPerApur_02", k02,
                        "<grauExp>2</grauExp></infoAgNocivo><infoTrabInterm><codConv>CONV-01"
                        "</codConv></infoTrabInterm></remunPerApur>",
                        true},
        CasoVersaoRemun{"infoTrabInterm_da_remunPerAnt_02", k02,
                        "<grauExp>1</grauExp></infoAgNocivo><infoTrabInterm><codConv>CONV-00"
                        "</codConv></infoTrabInterm></remunPerAnt>",
                        true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RemunTest, LeavesOutWhatNobodyGaveAndWritesRequiredZeros) {
  Grupo g(k02);
  TEvtRemun& e = g.grupo.S1200.Add().evtRemun();
  PreencheRemunCompleta(e);
  pcesS1200::TDMDevCollectionItem& dm = e.dmDev[0];
  // The category is required, so zero is written as 0; the fields emptied in the next three
  // statements are optional and must vanish instead.
  dm.codCateg = 0;
  dm.infoPerApur().ideEstabLot[0].qtdDiasAv = 0;
  dm.infoPerApur().ideEstabLot[0].remunPerApur[0].indSimples = tpIndSimples::idsNenhum;
  dm.infoComplCont().natAtividade = tpNatAtividade::navNaoInformar;
  // Health plans belong to the period itself: a group made under an earlier period is not
  // written.
  dm.infoPerAnt().ideADC[0].idePeriodo[0].ideEstabLot[0].remunPerAnt[0].infoSaudeColet();
  // The other employer keeps its registration and category, yet a zero amount keeps the whole item
  // out, which leaves <infoMV> with indMV alone.
  for (auto& outra : e.ideTrabalhador.infoMV().remunOutrEmpr)
    outra.vlrRemunOE = 0;

  const std::string xml = Gera(e);
  EXPECT_TRUE(Contem(xml, "<ideDmDev>FOLHA-2018-06</ideDmDev><codCateg>0</codCateg>"));
  // One fragment covers two omissions: qtdDiasAv would stand before <remunPerApur>, and indSimples
  // between the matricula and the items.
  EXPECT_TRUE(Contem(xml, "<codLotacao>LOT01</codLotacao><remunPerApur><matricula>000123"
                          "</matricula><itensRemun>"));
  EXPECT_TRUE(Contem(xml, "<infoComplCont><codCBO>252105</codCBO><qtdDiasTrab>"));
  EXPECT_TRUE(Contem(xml, "<infoMV><indMV>2</indMV></infoMV>"));
  // The first and last positions differ as soon as the tag occurs twice, so this fails if the
  // group made under the earlier period is written besides the one in the current period.
  EXPECT_EQ(xml.find("<infoSaudeColet>"), xml.rfind("<infoSaudeColet>"));
}

// S-1210 --------------------------------------------------------------------------------------

namespace {

struct CasoMatricula {
  TVersaoeSocial versao;
  const char* trecho;
  bool escrito;
};

// This table has no name column, so the version and the fragment identify the case in a failure
// message.
void PrintTo(const CasoMatricula& c, std::ostream* os) {
  *os << TVersaoeSocialToStr(c.versao) << " " << c.trecho;
}

class PgtosMatriculaTest : public ::testing::TestWithParam<CasoMatricula> {};

} // namespace

// The 02_04_02 schema carries matricula in the partial payment of a statement and in the
// vacation detail, never in the rubrics with alimony.
TEST_P(PgtosMatriculaTest, WritesMatriculaWhereTheLayoutHasIt) {
  const CasoMatricula& c = GetParam();
  Grupo g(c.versao);
  TEvtPgtos& e = g.grupo.S1210.Add().evtPgtos();
  PreenchePgtosCompleta(e);
  // The fixture leaves matricula empty in these two rubrics. Filling it makes the checks for its
  // absence below depend on the layout and not on missing data.
  e.IdeBenef.InfoPgto[0].detPgtoFl()[0].retPagtoTot()[0].matricula = "000123";
  e.IdeBenef.InfoPgto[2].detPgtoFer()[0].detRubrFer[0].matricula = "000123";
  const std::string xml = Gera(e);
  EXPECT_EQ(Contem(xml, c.trecho), c.escrito);
  // Holds for both versions, unlike the fragment of the case, so it stands outside the expected
  // flag.
  EXPECT_FALSE(Contem(xml, "<retPgtoTot><matricula>"));
  EXPECT_FALSE(Contem(xml, "<detRubrFer><matricula>"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PgtosMatriculaTest,
    ::testing::Values(
        CasoMatricula{k01, "<infoPgtoParc><matricula>", false},
        CasoMatricula{k02, "<infoPgtoParc><matricula>000123</matricula><codRubr>1000", true},
        CasoMatricula{k01, "<codCateg>101</codCateg><matricula>", false},
        CasoMatricula{k02,
                      "<detPgtoFer><codCateg>101</codCateg><matricula>000123</matricula>"
                      "<dtIniGoz>",
                      true}),
    [](const auto& info) {
      // The index keeps the names apart, since each version occurs twice in the table.
      return TVersaoeSocialToStr(info.param.versao) + "_" + std::to_string(info.index);
    });

TEST(PgtosTest, DetailsOfPayrollAreWrittenOnlyForPayrollPaymentTypes) {
  const std::pair<tpTpPgto, bool> casos[] = {
      {tpTpPgto::tpPgtoRemun1200, true},      {tpTpPgto::tpPgtoResc2299, true},
      {tpTpPgto::tpPgtoResc2399, true},       {tpTpPgto::tpPgtoRemun1202, true},
      {tpTpPgto::tpPgtoBenefPrev1207, false}, {tpTpPgto::tpPgtoFerias, false},
      {tpTpPgto::tpPgtoCompAnt, false},
  };
  for (const auto& [tipo, escrito] : casos) {
    Grupo g(k02);
    TEvtPgtos& e = g.grupo.S1210.Add().evtPgtos();
    PreenchePgtosSimples(e);
    // The payroll detail from the fixture stays filled for each type, so the type alone decides
    // whether it is written.
    e.IdeBenef.InfoPgto[0].TpPgto = tipo;
    const std::string xml = Gera(e);
    EXPECT_EQ(Contem(xml, "<detPgtoFl>"), escrito) << tpTpPgtoToStr(tipo);
    // Shows that the payment itself is still written, so a missing detail does not come from a
    // missing payment.
    EXPECT_TRUE(Contem(xml, "<tpPgto>" + tpTpPgtoToStr(tipo) + "</tpPgto>"));
  }
}

TEST(PgtosTest, PaymentAbroadIsWrittenOnlyForANonResidentWhoseGroupWasFilled) {
  // Both conditions are needed: a resident with the group filled and a non-resident without it
  // each give no payment abroad.
  struct Caso {
    tpSimNao indResBr;
    bool preenchido;
    bool escrito;
  };
  const Caso casos[] = {{tpSimNao::tpSim, true, false},
                        {tpSimNao::tpNao, true, true},
                        {tpSimNao::tpNao, false, false}};
  for (const Caso& c : casos) {
    Grupo g(k02);
    TEvtPgtos& e = g.grupo.S1210.Add().evtPgtos();
    PreenchePgtosSimples(e);
    pcesS1210::TInfoPgtoItem& pgto = e.IdeBenef.InfoPgto[0];
    pgto.IndResBr = c.indResBr;
    // The accessor is not called in the unfilled case, because calling it would create the group
    // whose absence is being tested.
    if (c.preenchido)
      pgto.IdePgtoExt().idePais.codPais = "105";
    EXPECT_EQ(Contem(Gera(e), "<idePgtoExt><idePais><codPais>105</codPais>"), c.escrito)
        << tpSimNaoToStr(c.indResBr) << c.preenchido;
  }
}

TEST(PgtosTest, GroupsExistOnlyOnceRead) {
  Grupo g(k02);
  TEvtPgtos& e = g.grupo.S1210.Add().evtPgtos();
  PreenchePgtosSimples(e);
  e.IdeBenef.CpfBenef.clear();
  // Reaching deps() creates the group, so it is written with 0.00 although the value is zero.
  e.IdeBenef.deps().vrDedDep = 0;
  pcesS1210::TInfoPgtoItem& pgto = e.IdeBenef.InfoPgto[0];
  // The list still exists but is empty, so no detail is written even though the payment type
  // remains payroll.
  pgto.detPgtoFl().Clear();
  // Creates the benefit detail through its nested list. It is written under a payroll type too:
  // the type governs detPgtoFl but not this group.
  pgto.detPgtoBenPr().infoPgtoParc().Add().codRubr = "7001";

  const std::string xml = Gera(e);
  EXPECT_TRUE(Contem(xml, "<cpfBenef/><deps><vrDedDep>0.00</vrDedDep></deps>"));
  EXPECT_TRUE(Contem(xml, "<indResBr>S</indResBr><detPgtoBenPr><perRef/>"));
  // The partial payment follows vrLiq directly, so this also shows that the retPgtoTot list, never
  // touched here, adds nothing in between.
  EXPECT_TRUE(Contem(xml, "<vrLiq>0.00</vrLiq><infoPgtoParc><codRubr>7001</codRubr>"));
  EXPECT_FALSE(Contem(xml, "<detPgtoFl>"));
  EXPECT_FALSE(Contem(xml, "<retPgtoTot>"));
  bool alertaCpf = false;
  // Both texts must occur in the same alert; other alerts about empty fields are passed over.
  for (const std::string& a : e.Gerador().ListaDeAlertas())
    alertaCpf = alertaCpf || (Contem(a, "cpfBenef") && Contem(a, "Nenhum valor informado"));
  EXPECT_TRUE(alertaCpf);
}

TEST(BenPrRPTest, WritesTheBenefitTypeWithTwoDigits) {
  Grupo g(k02);
  TEvtBenPrRP& e = g.grupo.S1207.Add().evtBenPrRP();
  PreencheBenPrRPSimples(e);
  // Only the type is set, so the required texts come out as empty tags and no item follows. One
  // digit is padded: 1 gives 01 and 0 gives 00.
  e.dmDev.Add().tpBenef = 0;
  const std::string xml = Gera(e);
  EXPECT_TRUE(Contem(xml, "<dmDev><tpBenef>01</tpBenef>"));
  EXPECT_TRUE(Contem(xml, "<dmDev><tpBenef>00</tpBenef><nrBenefic/>"
                          "<ideDmDev/></dmDev>"));
}

// List limits -------------------------------------------------------------------------------

namespace {

struct CasoLimite {
  const char* nome;
  // The largest count that raises no alert; the test also builds limite + 1.
  std::size_t limite;
  // Counted over the whole XML and also expected in the alert. Two rows may share a tag when the
  // list occurs in two places.
  const char* tag;
  const char* descricao;
  // Adds the event to the group with n items in the list; returns the event.
  std::function<TeSocialEvento&(TPeriodicos&, std::size_t)> monta;
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
  *os << c.nome;
}

// Turns a step that sizes one list into a builder of the type CasoLimite stores. The step is
// captured by value because the builder outlives this call. The written return type matters:
// without it the lambda would return a copy of the event instead of the one held by the group.
template <class F> auto Remun(F preenche) {
  return [preenche](TPeriodicos& g, std::size_t n) -> TeSocialEvento& {
    TEvtRemun& e = g.S1200.Add().evtRemun();
    PreencheRemunCompleta(e);
    preenche(e, n);
    return e;
  };
}
template <class F> auto RPPS(F preenche) {
  return [preenche](TPeriodicos& g, std::size_t n) -> TeSocialEvento& {
    TEvtRemunRPPS& e = g.S1202.Add().evtRmnRPPS();
    PreencheRemunRPPSCompleta(e);
    preenche(e, n);
    return e;
  };
}
// The full fixture has two statements, with one and two items, so the items row starts from three
// occurrences of its tag.
template <class F> auto BenPr(F preenche) {
  return [preenche](TPeriodicos& g, std::size_t n) -> TeSocialEvento& {
    TEvtBenPrRP& e = g.S1207.Add().evtBenPrRP();
    PreencheBenPrRPCompleta(e);
    preenche(e, n);
    return e;
  };
}
// The rows using this builder rely on the payment order of PreenchePgtosCompleta: 0 payroll, 2
// vacation, 3 earlier period.
template <class F> auto Pgtos(F preenche) {
  return [preenche](TPeriodicos& g, std::size_t n) -> TeSocialEvento& {
    TEvtPgtos& e = g.S1210.Add().evtPgtos();
    PreenchePgtosCompleta(e);
    preenche(e, n);
    return e;
  };
}

// The event's full fixture, then its list brought to n items.
template <class Lista, class Evento, class F>
auto Cheia(Lista TPeriodicos::*lista, void (*preenche)(Evento&), F completa) {
  return [lista, preenche, completa](TPeriodicos& g, std::size_t n) -> TeSocialEvento& {
    // lista is a pointer to a member of TPeriodicos, so g.*lista picks the event list to add to.
    // The event type is deduced from the fixture function, which lets one template serve S-1250 to
    // S-1300.
    Evento& e = (g.*lista).Add().Evento();
    preenche(e);
    completa(e, n);
    return e;
  };
}

// Brings a list that the fixture filled to n items.
template <class Lista> void Completa(Lista& lista, std::size_t n) {
  // Only grows the list: with one item present and n = 8 it adds seven blank ones, while a list
  // already at n or above stays as it is.
  while (lista.Count() < n)
    lista.Add();
}

// Each row names a list, its limit, its tag and the words its alert must carry. The path in each
// lambda uses only items the full fixture has created, so removing one there breaks the rows that
// pass through it. Descriptions are compared byte for byte, accents included, and must follow the
// writer's text.
const CasoLimite kLimites[] = {
    {"S1200_dmDev", 99, "dmDev", "Lista de Demostrativo de Valores",
     Remun([](TEvtRemun& e, std::size_t n) { Completa(e.dmDev, n); })},
    {"S1200_ideEstabLot", 500, "ideEstabLot", "Lista de Estabelecimentos/Locação",
     Remun([](TEvtRemun& e, std::size_t n) { Completa(e.dmDev[0].infoPerApur().ideEstabLot, n); })},
    {"S1200_remunPerApur", 8, "remunPerApur", "Lista de remunPerApur",
     Remun([](TEvtRemun& e, std::size_t n) {
       Completa(e.dmDev[0].infoPerApur().ideEstabLot[0].remunPerApur, n);
     })},
    {"S1200_ideADC", 8, "ideADC", "Lista de Identificação de Instrumentos",
     Remun([](TEvtRemun& e, std::size_t n) { Completa(e.dmDev[0].infoPerAnt().ideADC, n); })},
    {"S1200_idePeriodo", 180, "idePeriodo", "Lista de Periodos",
     Remun([](TEvtRemun& e, std::size_t n) {
       Completa(e.dmDev[0].infoPerAnt().ideADC[0].idePeriodo, n);
     })},
    {"S1200_ideEstabLot_do_periodo", 99, "ideEstabLot", "Lista de Estabelecimento/Lotação",
     Remun([](TEvtRemun& e, std::size_t n) {
       // The same tag is written for the current period of both statements, so 99 establishments
       // here make 101 in the XML.
       Completa(e.dmDev[0].infoPerAnt().ideADC[0].idePeriodo[0].ideEstabLot, n);
     })},
    {"S1200_remunPerAnt", 8, "remunPerAnt", "Lista de remunPerAnt",
     Remun([](TEvtRemun& e, std::size_t n) {
       Completa(e.dmDev[0].infoPerAnt().ideADC[0].idePeriodo[0].ideEstabLot[0].remunPerAnt, n);
     })},
    {"S1200_infoTrabInterm", 99, "infoTrabInterm", "Lista de Informações de Convocação",
     Remun([](TEvtRemun& e, std::size_t n) {
       // The list of the remuneration is used, not that of the statement, because the limit test
       // runs on 02_04_02, which does not write the latter.
       Completa(e.dmDev[0].infoPerApur().ideEstabLot[0].remunPerApur[0].infoTrabInterm, n);
     })},
    {"S1202_dmDev", 99, "dmDev", "Lista de Identificação de Demostrativos",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) { Completa(e.dmDev, n); })},
    {"S1202_ideEstab", 24, "ideEstab", "Lista de remunPerApur",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) { Completa(e.dmDev[0].infoPerApur().ideEstab, n); })},
    {"S1202_remunPerApur", 10, "remunPerApur", "Lista de remunPerApur",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) {
       Completa(e.dmDev[0].infoPerApur().ideEstab[0].remunPerApur, n);
     })},
    {"S1202_ideADC", 8, "ideADC", "Lista de Leis",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) { Completa(e.dmDev[0].infoPerAnt().ideADC, n); })},
    {"S1202_idePeriodo", 200, "idePeriodo", "Lista de Periodos",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) {
       // This event allows 200 periods where S-1200 allows 180, so the two rows cannot share a
       // limit.
       Completa(e.dmDev[0].infoPerAnt().ideADC[0].idePeriodo, n);
     })},
    {"S1202_ideEstab_do_periodo", 24, "ideEstab", "Lista de remunPerAnt",
     RPPS([](TEvtRemunRPPS& e, std::size_t n) {
       Completa(e.dmDev[0].infoPerAnt().ideADC[0].idePeriodo[0].ideEstab, n);
     })},
    {"S1207_dmDev", 99, "dmDev", "Lista de Demostrativos",
     BenPr([](TEvtBenPrRP& e, std::size_t n) { Completa(e.dmDev, n); })},
    {"S1207_itens", 99, "itens", "Lista de Detalhamento de Valores",
     BenPr([](TEvtBenPrRP& e, std::size_t n) { Completa(e.dmDev[0].itens, n); })},
    {"S1210_infoPgto", 60, "infoPgto", "Lista de Informações de Pagamento",
     Pgtos([](TEvtPgtos& e, std::size_t n) { Completa(e.IdeBenef.InfoPgto, n); })},
    {"S1210_detPgtoFl", 200, "detPgtoFl", "Lista de Detalhamento de Pagamento",
     Pgtos([](TEvtPgtos& e, std::size_t n) { Completa(e.IdeBenef.InfoPgto[0].detPgtoFl(), n); })},
    {"S1210_retPgtoTot", 99, "retPgtoTot", "Lista de retPgtoTot",
     Pgtos([](TEvtPgtos& e, std::size_t n) {
       Completa(e.IdeBenef.InfoPgto[0].detPgtoFl()[0].retPagtoTot(), n);
     })},
    {"S1210_infoPgtoParc", 200, "infoPgtoParc", "Lista de infoPgtoParc",
     Pgtos([](TEvtPgtos& e, std::size_t n) {
       // The benefit payment of the fixture has a list with the same tag; it stays at one item
       // while this one grows.
       Completa(e.IdeBenef.InfoPgto[0].detPgtoFl()[0].infoPgtoParc(), n);
     })},
    {"S1210_detPgtoFer", 5, "detPgtoFer", "Lista de Detalhamento de Pagamento",
     Pgtos([](TEvtPgtos& e, std::size_t n) { Completa(e.IdeBenef.InfoPgto[2].detPgtoFer(), n); })},
    {"S1210_detRubrFer", 99, "detRubrFer", "Lista de detRubrFer",
     Pgtos([](TEvtPgtos& e, std::size_t n) {
       Completa(e.IdeBenef.InfoPgto[2].detPgtoFer()[0].detRubrFer, n);
     })},
    {"S1210_detPgtoAnt", 99, "detPgtoAnt", "Lista de Detalhamento de Pagamento Anterior",
     Pgtos([](TEvtPgtos& e, std::size_t n) { Completa(e.IdeBenef.InfoPgto[3].detPgtoAnt(), n); })},
    {"S1210_infoPgtoAnt", 99, "infoPgtoAnt", "Lista de Detalhamento de Pagamento",
     Pgtos([](TEvtPgtos& e, std::size_t n) {
       Completa(e.IdeBenef.InfoPgto[3].detPgtoAnt()[0].infoPgtoAnt, n);
     })},
    {"S1250_tpAquis", 3, "tpAquis", "Lista de Aquisições",
     Cheia(&TPeriodicos::S1250, PreencheAqProdCompleta,
           [](TEvtAqProd& e, std::size_t n) {
             Completa(e.InfoAquisProd.IdeEstabAdquir.TpAquis, n);
           })},
    {"S1250_ideProdutor", 9999, "ideProdutor", "Lista de Produtores",
     Cheia(&TPeriodicos::S1250, PreencheAqProdCompleta,
           [](TEvtAqProd& e, std::size_t n) {
             Completa(e.InfoAquisProd.IdeEstabAdquir.TpAquis[0].IdeProdutor, n);
           })},
    {"S1250_nfs", 9999, "nfs", "Lista de Notas Fiscais",
     Cheia(&TPeriodicos::S1250, PreencheAqProdCompleta,
           [](TEvtAqProd& e, std::size_t n) {
             Completa(e.InfoAquisProd.IdeEstabAdquir.TpAquis[0].IdeProdutor[0].Nfs, n);
           })},
    {"S1250_infoProcJud", 10, "infoProcJud", "Lista de Processos Judiciais",
     Cheia(&TPeriodicos::S1250, PreencheAqProdCompleta,
           [](TEvtAqProd& e, std::size_t n) {
             Completa(e.InfoAquisProd.IdeEstabAdquir.TpAquis[0].IdeProdutor[0].InfoProcJud, n);
           })},
    {"S1260_tpComerc", 4, "tpComerc", "Lista de Comercialização",
     Cheia(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e, std::size_t n) { Completa(e.InfoComProd.IdeEstabel.TpComerc, n); })},
    {"S1260_ideAdquir", 9999, "ideAdquir", "Lista de Adquirentes de Produção",
     Cheia(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e, std::size_t n) {
             Completa(e.InfoComProd.IdeEstabel.TpComerc[1].IdeAdquir, n);
           })},
    {"S1260_nfs", 9999, "nfs", "Lista de Notas Fiscais",
     Cheia(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e, std::size_t n) {
             // Goes through the first buyer of the second entry, so PreencheComProdCompleta must
             // fill both.
             Completa(e.InfoComProd.IdeEstabel.TpComerc[1].IdeAdquir[0].nfs(), n);
           })},
    {"S1260_infoProcJud", 10, "infoProcJud", "Lista de Informações de Processos",
     Cheia(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e, std::size_t n) {
             Completa(e.InfoComProd.IdeEstabel.TpComerc[1].InfoProcJud, n);
           })},
    {"S1270_remunAvNP", 999, "remunAvNP", "Lista de Remuneração",
     Cheia(&TPeriodicos::S1270, PreencheContratAvNPCompleta,
           [](TEvtContratAvNP& e, std::size_t n) { Completa(e.remunAvNp, n); })},
    {"S1280_infoSubstPatrOpPort", 9999, "infoSubstPatrOpPort", "Lista de Operadores Portuarios",
     Cheia(&TPeriodicos::S1280, PreencheInfoComplPerCompleta,
           [](TEvtInfoComplPer& e, std::size_t n) { Completa(e.InfoSubstPatrOpPort(), n); })},
    {"S1300_contribSind", 999, "contribSind", "Lista de Contribuição Sindical",
     Cheia(&TPeriodicos::S1300, PreencheContrSindPatrCompleta,
           [](TEvtContrSindPatr& e, std::size_t n) { Completa(e.ContribSind, n); })},
};

class LimiteListaTest : public ::testing::TestWithParam<CasoLimite> {};

// The alerts of the list, not those of the empty items the test adds.
std::vector<std::string> AlertasDeLimite(const TeSocialEvento& e) {
  std::vector<std::string> r;
  // The filter depends on the fixed words of the message. If the writer's wording changes, this
  // returns nothing and the check above the limit fails.
  for (const std::string& a : e.Gerador().ListaDeAlertas())
    if (Contem(a, "Número de ocorrências maior que o máximo permitido"))
      r.push_back(a);
  return r;
}

// Counts opening tags only. The closing bracket in the search keeps <ideEstab> from matching
// <ideEstabLot>, and a self-closed tag is not counted. An absent tag gives 0.
std::size_t Ocorrencias(const std::string& xml, const std::string& tag) {
  std::size_t n = 0;
  for (std::size_t p = xml.find("<" + tag + ">"); p != std::string::npos;
       p = xml.find("<" + tag + ">", p + 1))
    ++n;
  return n;
}

} // namespace

TEST_P(LimiteListaTest, TheLimitPassesAndOneMoreIsWrittenWithOneAlert) {
  const CasoLimite& c = GetParam();
  Grupo noLimite(k02);
  TeSocialEvento& e1 = c.monta(noLimite.grupo, c.limite);
  // Kept as a baseline because the tag may also occur outside the tested list. For S1207_itens the
  // first statement has 99 items and the second has 2, so the XML holds 101 at the limit and must
  // hold 102 above it.
  const std::size_t noLimiteEscritos = Ocorrencias(Gera(e1), c.tag);
  // GoogleTest evaluates the streamed part only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(AlertasDeLimite(e1).empty()) << AlertasDeLimite(e1).front();

  // A second group keeps the alerts and items of the first event out of this count.
  Grupo acima(k02);
  TeSocialEvento& e2 = c.monta(acima.grupo, c.limite + 1);
  // Exactly one more occurrence shows that the item above the limit is written and not dropped.
  EXPECT_EQ(Ocorrencias(Gera(e2), c.tag), noLimiteEscritos + 1);
  const std::vector<std::string> alertas = AlertasDeLimite(e2);
  // ASSERT ends the test here if the count is wrong, so alertas[0] below always exists.
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_TRUE(Contem(alertas[0], "Máximo " + std::to_string(c.limite))) << alertas[0];
  EXPECT_TRUE(Contem(alertas[0], c.tag)) << alertas[0];
  EXPECT_TRUE(Contem(alertas[0], c.descricao)) << alertas[0];
}

INSTANTIATE_TEST_SUITE_P(Listas, LimiteListaTest, ::testing::ValuesIn(kLimites),
                         [](const auto& info) { return std::string(info.param.nome); });

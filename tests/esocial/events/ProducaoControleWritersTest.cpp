// What the rural-production, casual-work, complement, union and period-control events write
// when a value is empty, zero, unset or too large: required elements stay (empty, with an
// alert, or "0.00"), optional ones go, and the period-control flags decide compSemMovto.

#include "ProducaoControleFixtures.h"

#include "support/eSocialTestOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Generates single events and compares the XML text and the alerts with what is expected. Most
// checks are rows of a table: a row builds its event in a fresh group, and one parameterized test
// looks for the listed pieces in order and for the pieces that must not appear. The separate tests
// cover alerts, one exact body and reading from INI text. Alerts are read from the event's
// generator, so the tests call Corpo, which generates the XML, before TemAlerta.
struct Montagem {
  testenv::TeSocialTestOwner owner;
  // Must stay below owner: members are built in the order they are declared, and this one takes
  // owner in its initializer. Destruction runs the other way, so the owner outlives the group.
  TPeriodicos grupo{owner};
};

bool Contem(const std::string& xml, const std::string& trecho) {
  return xml.find(trecho) != std::string::npos;
}

// What the event writes inside its root element.
std::string Corpo(TeSocialEvento& e) {
  // Generation has to come first, as the text is then taken from the event's generator.
  e.GerarXML();
  const std::string xml = e.Gerador().ArquivoFormatoXML();
  // Starting here leaves out the XML declaration and the root tag with its attributes. If the
  // element is not found, substr throws out_of_range and the test fails.
  const std::size_t ini = xml.find("<ideEvento>");
  // Searching from the end finds the closing tag of the root, so whatever follows the event is cut
  // off.
  return xml.substr(ini, xml.rfind("</evt") - ini);
}

// Both texts must be in the same alert, so an alert on one tag and the same message on another do
// not add up to a match. The tag is matched as a plain substring.
bool TemAlerta(const TeSocialEvento& e, const std::string& tag, const std::string& texto) {
  for (const std::string& a : e.Gerador().ListaDeAlertas())
    if (Contem(a, tag) && Contem(a, texto))
      return true;
  return false;
}

const char* const kVazio = "Nenhum valor informado";

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct CasoCorpo {
  const char* nome;
  // Returns a reference to an event held by the group passed in, so it is valid only while that
  // group lives.
  std::function<TeSocialEvento&(TPeriodicos&)> monta;
  // Pieces written, in this order; what one string holds is written exactly so.
  std::vector<std::string> escritos;
  // Searched for in the whole body. A piece without its closing bracket catches more: "<nrInscAdq"
  // also finds the self-closing form, and "<infoSubstPatr" also finds infoSubstPatrOpPort.
  std::vector<std::string> ausentes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const CasoCorpo& c, std::ostream* os) {
  *os << c.nome;
}

// Joins a list of the group, a fixture and a change into one builder. The event type is deduced
// from the fixture, and the list's items must offer Evento() returning that type.
template <class Lista, class Evento, class F>
std::function<TeSocialEvento&(TPeriodicos&)> Monta(Lista TPeriodicos::*lista,
                                                   void (*preenche)(Evento&), F muda) {
  // Captures by value, because the builder runs long after Monta has returned. The written return
  // type matters too: without it the lambda would return a copy, not the event in the group.
  return [lista, preenche, muda](TPeriodicos& g) -> TeSocialEvento& {
    Evento& e = (g.*lista).Add().Evento();
    // The fixture goes first so that the change can clear or overwrite what it filled.
    preenche(e);
    muda(e);
    return e;
  };
}

// Adjacent literals join into one string, which must match without a gap; the comma between
// strings is what allows other XML in between.
const CasoCorpo kCasos[] = {
    {"S1250_inscricao_opcional_e_obrigatoria",
     Monta(&TPeriodicos::S1250, PreencheAqProdSimples,
           [](TEvtAqProd& e) {
             // Two empty numbers with different results: the acquirer's is optional and
             // disappears, the producer's is required and stays as an empty element.
             e.InfoAquisProd.IdeEstabAdquir.nrInscAdq.clear();
             e.InfoAquisProd.IdeEstabAdquir.TpAquis[0].IdeProdutor[0].nrInscProd.clear();
           }),
     {"<ideEstabAdquir><tpInscAdq>1</tpInscAdq><tpAquis>", "<tpInscProd>2</tpInscProd>"
                                                           "<nrInscProd/><vlrBruto>"},
     {"<nrInscAdq"}},
    {"S1250_produtor_sem_notas_nem_processos",
     Monta(&TPeriodicos::S1250, PreencheAqProdSimples, [](TEvtAqProd&) {}),
     {"<ideProdutor><tpInscProd>2</tpInscProd><nrInscProd>11144477735</nrInscProd>"
      "<vlrBruto>1500.00</vlrBruto><vrCPDescPR>18.00</vrCPDescPR><vrRatDescPR>1.50"
      "</vrRatDescPR><vrSenarDesc>3.75</vrSenarDesc></ideProdutor></tpAquis>"},
     {"<nfs>", "<infoProcJud>"}},
    {"S1250_completo_com_zeros",
     Monta(&TPeriodicos::S1250, PreencheAqProdCompleta,
           [](TEvtAqProd& e) {
             // A third acquisition with nothing but its kind, written as 4 with a total of 0.00
             // and no producer. The one written as 6 comes from the full fixture.
             e.InfoAquisProd.IdeEstabAdquir.TpAquis.Add().indAquis =
                 tpIdAquis::iaAquiProducaoProdutorRuralPessoaFisSegEspGeralProdIsenta;
           }),
     {"</vrSenarDesc></nfs><nfs><serie>A1</serie><nrDocto>000124</nrDocto>"
      "<dtEmisNF>2018-06-12</dtEmisNF>",
      "<infoProcJud><nrProcJud>00012345620184036100</nrProcJud><codSusp>0</codSusp>"
      "<vrCPNRet>10.00</vrCPNRet><vrRatNRet>0.00</vrRatNRet><vrSenarNRet>2.50</vrSenarNRet>"
      "</infoProcJud></ideProdutor></tpAquis>",
      "<tpAquis><indAquis>6</indAquis><vlrTotAquis>0.00</vlrTotAquis><ideProdutor>",
      "<tpAquis><indAquis>4</indAquis><vlrTotAquis>0.00</vlrTotAquis></tpAquis>"},
     {}},
    {"S1260_notas_e_valores_suspensos",
     Monta(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e) {
             pcesS1260::TTpComercItem& com = e.InfoComProd.IdeEstabel.TpComerc[1];
             // Reading the list must not be enough to write it: vrComerc is expected to be
             // followed directly by the closing ideAdquir.
             com.IdeAdquir[1].nfs(); // read, left empty
             // An administrative case with no amounts: its three suspended values are left out,
             // while codSusp stays as 0. The judicial case before it shows the three written.
             TInfoProcJudItem& adm = com.InfoProcJud.Add();
             adm.tpProc = tpTpProc::tpAdministrativo;
             adm.nrProcJud = "ADM-1";
           }),
     {"<ideAdquir><tpInsc>1</tpInsc><nrInsc>33444555000172</nrInsc><vrComerc>9000.00"
      "</vrComerc><nfs><nrDocto>000777</nrDocto>",
      "<ideAdquir><tpInsc>2</tpInsc><nrInsc>11144477735</nrInsc><vrComerc>0.00</vrComerc>"
      "</ideAdquir><infoProcJud><tpProc>2</tpProc><nrProc>00012345620184036100</nrProc>"
      "<codSusp>12</codSusp><vrCPSusp>100.00</vrCPSusp><vrRatSusp>8.25</vrRatSusp>"
      "<vrSenarSusp>2.00</vrSenarSusp></infoProcJud>",
      "<infoProcJud><tpProc>1</tpProc><nrProc>ADM-1</nrProc><codSusp>0</codSusp>"
      "</infoProcJud></tpComerc>"},
     {"<serie>"}},
    {"S1260_venda_sem_adquirentes",
     Monta(&TPeriodicos::S1260, PreencheComProdCompleta,
           [](TEvtComProd& e) { e.InfoComProd.IdeEstabel.TpComerc[1].IdeAdquir.Clear(); }),
     {"<tpComerc><indComerc>3</indComerc><vrTotCom>9000.00</vrTotCom><infoProcJud>"},
     {"<ideAdquir>"}},
    {"S1270_sem_itens",
     Monta(&TPeriodicos::S1270, PreencheContratAvNPSimples,
           [](TEvtContratAvNP& e) { e.remunAvNp.Clear(); }),
     {"<indRetif>1</indRetif><indApuracao>", "</ideEmpregador>"},
     {"<remunAvNP>"}},
    {"S1270_bases_zeradas",
     Monta(&TPeriodicos::S1270, PreencheContratAvNPSimples,
           [](TEvtContratAvNP& e) { e.remunAvNp[0].vrBcCp00 = 0; }),
     {"<remunAvNP><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc><codLotacao>LOT01"
      "</codLotacao><vrBcCp00>0.00</vrBcCp00><vrBcCp15>0.00</vrBcCp15><vrBcCp20>0.00"
      "</vrBcCp20><vrBcCp25>0.00</vrBcCp25><vrBcCp13>0.00</vrBcCp13><vrBcFgts>0.00"
      "</vrBcFgts><vrDescCP>0.00</vrDescCP></remunAvNP>"},
     {}},
    {"S1280_sem_blocos",
     Monta(&TPeriodicos::S1280, PreencheInfoComplPerSimples, [](TEvtInfoComplPer&) {}),
     {"</nrInsc></ideEmpregador>"},
     {"<info"}},
    {"S1280_somente_atividades_concomitantes",
     Monta(&TPeriodicos::S1280, PreencheInfoComplPerSimples,
           [](TEvtInfoComplPer& e) {
             e.InfoAtivConcom().fatorMes = 100;
             // The unclosed "<infoSubstPatr" among the absent pieces covers this block as well as
             // infoSubstPatr itself.
             e.InfoSubstPatrOpPort(); // read, left empty
           }),
     {"<infoAtivConcom><fatorMes>100.00</fatorMes><fator13>0.00</fator13></infoAtivConcom>"},
     {"<infoSubstPatr"}},
    {"S1280_substituicao_sem_valores",
     Monta(&TPeriodicos::S1280, PreencheInfoComplPerSimples,
           [](TEvtInfoComplPer& e) { e.InfoSubstPatr(); }),
     {"<infoSubstPatr><indSubstPatr>1</indSubstPatr><percRedContrib>0.00</percRedContrib>"
      "</infoSubstPatr>"},
     {"<infoAtivConcom>"}},
    {"S1280_os_tres_blocos_na_ordem",
     Monta(&TPeriodicos::S1280, PreencheInfoComplPerCompleta, [](TEvtInfoComplPer&) {}),
     {"<infoSubstPatr><indSubstPatr>2</indSubstPatr><percRedContrib>42.50</percRedContrib>"
      "</infoSubstPatr><infoSubstPatrOpPort><cnpjOpPortuario>33444555000172",
      "44555666000130</cnpjOpPortuario></infoSubstPatrOpPort><infoAtivConcom>"},
     {}},
    {"S1295_sem_responsavel",
     Monta(&TPeriodicos::S1295, PreencheTotContingSimples,
           [](TEvtTotConting& e) {
             // Resets the fields the fixture has just filled, so the three required elements come
             // out empty and the e-mail not at all.
             e.IdeRespInf = {};
             // Set to show that S-1295 does not write the flag even when it holds a value.
             e.IdeEvento.indRetif = tpIndRetificacao::ireRetificacao;
           }),
     {"<ideRespInf><nmResp/><cpfResp/><telefone/></ideRespInf>"},
     {"<email", "<indRetif>"}},
    {"S1299_novo_tem_movimento_de_todos",
     Monta(&TPeriodicos::S1299, PreencheFechaEvPerCompleta,
           [](TEvtFechaEvPer& e) {
             // Discards the fixture's six no flags for a new object's defaults, which are written
             // as S. compSemMovto is then filled on purpose, to show that it is not written when
             // there is movement.
             e.InfoFech = pcesS1299::TInfoFech();
             e.InfoFech.compSemMovto = "2018-01";
           }),
     {"<infoFech><evtRemun>S</evtRemun><evtPgtos>S</evtPgtos><evtAqProd>S</evtAqProd>"
      "<evtComProd>S</evtComProd><evtContratAvNP>S</evtContratAvNP><evtInfoComplPer>S"
      "</evtInfoComplPer></infoFech>"},
     {"<compSemMovto>"}},
    {"S1299_sem_movimento_com_competencia",
     Monta(&TPeriodicos::S1299, PreencheFechaEvPerCompleta,
           [](TEvtFechaEvPer& e) { e.IdeEvento.indRetif = tpIndRetificacao::ireRetificacao; }),
     {"<evtInfoComplPer>N</evtInfoComplPer><compSemMovto>2018-01</compSemMovto></infoFech>"},
     {"<indRetif>", "<nrRecibo>"}},
    {"S1299_sem_movimento_sem_competencia",
     Monta(&TPeriodicos::S1299, PreencheFechaEvPerCompleta,
           [](TEvtFechaEvPer& e) { e.InfoFech.compSemMovto.clear(); }),
     {"<evtInfoComplPer>N</evtInfoComplPer></infoFech>"},
     {"<compSemMovto"}},
    {"S1300_sem_itens",
     Monta(&TPeriodicos::S1300, PreencheContrSindPatrSimples,
           [](TEvtContrSindPatr& e) { e.ContribSind.Clear(); }),
     {"<indRetif>1</indRetif><indApuracao>", "</ideEmpregador>"},
     {"<contribSind>"}},
    {"S1300_contribuicao_zero",
     Monta(&TPeriodicos::S1300, PreencheContrSindPatrCompleta, [](TEvtContrSindPatr&) {}),
     {"<contribSind><cnpjSindic>44555666000130</cnpjSindic><tpContribSind>4</tpContribSind>"
      "<vlrContribSind>0.00</vlrContribSind></contribSind>"},
     {}},
};

class ProducaoControleCorpoTest : public ::testing::TestWithParam<CasoCorpo> {};

} // namespace

// Checks order as well as presence: each search starts where the last piece ended. A piece of 20
// characters found at 100 makes the next search start at 120, so pieces cannot overlap or swap
// places.
TEST_P(ProducaoControleCorpoTest, WritesWhatWasGivenAndTheRequiredRest) {
  const CasoCorpo& c = GetParam();
  Montagem m;
  const std::string corpo = Corpo(c.monta(m.grupo));
  std::size_t depois = 0;
  for (const std::string& trecho : c.escritos) {
    const std::size_t p = corpo.find(trecho, depois);
    // Stops the test at the first piece not found, because adding a length to npos would give a
    // meaningless start for the next search.
    ASSERT_NE(p, std::string::npos) << trecho << "\nin: " << corpo;
    depois = p + trecho.size();
  }
  for (const std::string& trecho : c.ausentes)
    EXPECT_FALSE(Contem(corpo, trecho)) << trecho << "\nin: " << corpo;
}

// Names each instance after its row, so a failure points to the case and not to an index.
INSTANTIATE_TEST_SUITE_P(Casos, ProducaoControleCorpoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ProducaoControleTest, RequiredEmptiesAndBadSizesAreAlertedNotDropped) {
  Montagem m;
  TEvtTotConting& sem = m.grupo.S1295.Add().evtTotConting();
  PreencheTotContingSimples(sem);
  sem.IdeRespInf = {};
  // Called for its effect alone: generating the XML fills the alert list read below.
  Corpo(sem);
  for (const char* tag : {"nmResp", "cpfResp", "telefone"})
    EXPECT_TRUE(TemAlerta(sem, tag, kVazio)) << tag;
  // The e-mail is empty too, but it is optional, so no alert is expected.
  EXPECT_FALSE(TemAlerta(sem, "email", kVazio));

  TEvtContrSindPatr& curto = m.grupo.S1300.Add().EvtContrSindPatr();
  PreencheContrSindPatrSimples(curto);
  // Thirteen digits, one short of a CNPJ. The value must be written unchanged and reported as too
  // short.
  curto.ContribSind[0].cnpjSindic = "3344455500017";
  EXPECT_TRUE(Contem(Corpo(curto), "<cnpjSindic>3344455500017</cnpjSindic>"));
  EXPECT_TRUE(TemAlerta(curto, "cnpjSindic", "Tamanho menor que o mínimo permitido"));
}

TEST(ProducaoControleTest, ANumberTooLargeForItsFieldIsWrittenWholeWithAnAlert) {
  Montagem m;
  TEvtContrSindPatr& e = m.grupo.S1300.Add().EvtContrSindPatr();
  PreencheContrSindPatrSimples(e);
  // A double holds this value exactly, so the expected text ending in 345.50 does not depend on
  // rounding.
  e.ContribSind[0].vlrContribSind = 123456789012345.5;
  TEvtInfoComplPer& p = m.grupo.S1280.Add().EvtInfoComplPer();
  PreencheInfoComplPerSimples(p);
  // Comes out as 1000.00, beyond the field's limit, and must be neither cut nor dropped.
  p.InfoAtivConcom().fatorMes = 1000;

  EXPECT_TRUE(Contem(Corpo(e), "<vlrContribSind>123456789012345.50</vlrContribSind>"));
  EXPECT_TRUE(TemAlerta(e, "vlrContribSind", "Tamanho maior que o máximo permitido"));
  EXPECT_TRUE(Contem(Corpo(p), "<fatorMes>1000.00</fatorMes>"));
  EXPECT_TRUE(TemAlerta(p, "fatorMes", "Tamanho maior que o máximo permitido"));
}

TEST(ProducaoControleTest, ReopeningCarriesOnlyThePeriodAndTheEmployer) {
  Montagem m;
  TEvtReabreEvPer& e = m.grupo.S1298.Add().EvtReabreEvPer();
  PreencheReabreEvPer(e);
  // Compares the whole body, so one extra element, such as indRetif, would fail the test. The
  // employer's number appears as its first eight digits.
  EXPECT_EQ(Corpo(e), "<ideEvento><indApuracao>1</indApuracao><perApur>2018-06</perApur>"
                      "<tpAmb>2</tpAmb><procEmi>1</procEmi><verProc>Varnelo 1.0</verProc>"
                      "</ideEvento><ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333"
                      "</nrInsc></ideEmpregador>");
}

// The name decides whether the group is read: with nmResp empty, the CPF and telephone given in
// the same section are ignored, yet loading succeeds and the event is still added.
TEST(ProducaoControleTest, AResponsiblePersonWithoutANameIsNotRead) {
  Montagem m;
  ASSERT_TRUE(m.grupo.LoadFromIni("[evtTotConting]\r\n[ideEmpregador]\r\nnrInsc=11222333000181\r\n"
                                  "[ideRespInf]\r\nnmResp=\r\ncpfResp=11144477735\r\n"
                                  "telefone=1133334444\r\n"));
  const TEvtTotConting& e = m.grupo.S1295[0].evtTotConting();
  EXPECT_TRUE(e.IdeRespInf.cpfResp.empty());
  EXPECT_TRUE(e.IdeRespInf.telefone.empty());
}

// The branches of the reinstatement, dismissal, worker-without-bond, pension and exclusion
// events: fields chosen by reason, category, layout version and excluded type, groups written
// only when they hold something, and list limits that warn without dropping data.

#include "EndOfBondFixtures.h"

#include "esocial/core/EventProbe.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using platform::EncodeDate;
using testenv::TeSocialTestOwner;

namespace {

// Tests that loop over this array run the same event under both layout versions and compare
// results that differ between them, so each loop must set owner.versao itself.
const TVersaoeSocial kVersoes[] = {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02};

// A plain substring search. A fragment that spans neighbouring tags, such as
// "</altBeneficio><fimBeneficio>", therefore also proves their order and that nothing stands
// between them.
bool Tem(const std::string& xml, const std::string& trecho) {
  return xml.find(trecho) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so a layout version set on the owner in one test
// cannot reach the next. The owner is declared before the event groups because they are
// constructed from it.
class RamosTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // Generates the event and hands back its output. An event may be changed and passed here again,
  // and several tests do so to compare the output before and after one edit.
  template <class Evento> const std::string& Gera(Evento& e) {
    e.GerarXML();
    return SaidaXml(e);
  }
  // Starts from the death event and replaces only the reason, so the death certificate number
  // stays filled for every reason. Callers keep the returned reference while adding further
  // events, which requires the collection to leave existing items in place.
  TEvtDeslig& Deslig(const char* mtv) {
    TEvtDeslig& e = grupo.S2299.Add().EvtDeslig();
    PreencheDesligamentoObito(e);
    e.InfoDeslig.mtvDeslig = mtv;
    return e;
  }
};

} // namespace

// The fixture fills both the court case number and the amnesty law, so the kind alone decides what
// is written: kind 1 gives the case, kind 2 the law, and kinds 3 and 9 neither.
TEST_F(RamosTest, ReinstatementWritesTheCaseOrTheLawByItsKind) {
  struct {
    tpTpReint tipo;
    const char* codigo;
    bool processo, lei;
  } const casos[] = {
      {tpTpReint::trReintegracaoDecisaoJudicial, "1", true, false},
      {tpTpReint::trReintegracaoAnistiaLegal, "2", false, true},
      {tpTpReint::trReversaoServidorPublico, "3", false, false},
      {tpTpReint::trOutros, "9", false, false},
  };
  for (const auto& c : casos) {
    TEvtReintegr& e = grupo.S2298.Add().EvtReintegr();
    PreencheReintegracaoJudicial(e);
    e.InfoReintegr.tpReint = c.tipo;
    const std::string& xml = Gera(e);
    EXPECT_TRUE(Tem(xml, std::string("<tpReint>") + c.codigo + "</tpReint>")) << c.codigo;
    EXPECT_EQ(Tem(xml, "<nrProcJud>"), c.processo) << c.codigo;
    EXPECT_EQ(Tem(xml, "<nrLeiAnistia>LEI88781994</nrLeiAnistia>"), c.lei) << xml;
  }
}

// Each row fills the certificate, labour case, successor and substitute together, leaving the
// reason to choose among them. Spelling matters differently by group: "09" writes the certificate
// and "9" does not, while "011" is expected to count as 11 and write the successor. "AB" must
// select nothing and must not break generation.
TEST_F(RamosTest, DismissalReasonsChooseCertificateCaseSuccessorAndHolderTransfer) {
  struct {
    const char* mtv;
    bool obito, processo, sucessao, transf;
  } const casos[] = {
      {"09", true, false, false, false}, {"10", true, false, false, false},
      {"9", false, false, false, false}, {"17", false, true, false, false},
      {"11", false, false, true, false}, {"011", false, false, true, false},
      {"30", false, false, true, false}, {"14", false, false, false, false},
      {"34", false, false, false, true}, {"AB", false, false, false, false},
  };
  for (const auto& c : casos) {
    TEvtDeslig& e = Deslig(c.mtv);
    // The certificate number already comes from Deslig. These three values complete the set, so a
    // missing group can be blamed on the reason and not on missing data.
    e.InfoDeslig.nrProcTrab = "00012345620195010001";
    e.InfoDeslig.SucessaoVinc.CnpjEmpSucessora = "44555666000110";
    e.InfoDeslig.transfTit.cpfSubstituto = "52998224725";
    const std::string& xml = Gera(e);
    EXPECT_EQ(Tem(xml, "<nrCertObito>"), c.obito) << c.mtv;
    EXPECT_EQ(Tem(xml, "<nrProcTrab>"), c.processo) << c.mtv;
    // The fragment runs from the opening to the closing tag, so it also fails if anything besides
    // the CNPJ is written inside the successor group.
    EXPECT_EQ(Tem(xml, "<sucessaoVinc><cnpjSucessora>44555666000110</cnpjSucessora>"
                       "</sucessaoVinc>"),
              c.sucessao)
        << c.mtv;
    EXPECT_EQ(Tem(xml, "<transfTit>"), c.transf) << c.mtv;
  }
  // A successor reason or the holder transfer with no successor or substitute writes nothing.
  TEvtDeslig& semCnpj = Deslig("12");
  // Taken before semCnpj is generated, so semCnpj is used after one more Add to the same
  // collection.
  TEvtDeslig& semCpf = Deslig("34");
  EXPECT_FALSE(Tem(Gera(semCnpj), "<sucessaoVinc>"));
  EXPECT_FALSE(Tem(Gera(semCpf), "<transfTit>"));
}

// The complete fixture is edited so that each value has one visible source. The projected notice
// date stays filled but must vanish once the notice is marked as not paid. Days of intermittent
// work and the observation list belong to ve02_04_02, and the single observation to ve02_04_01.
TEST_F(RamosTest, DismissalNoticeAlimonyObservationAndIntermittentDays) {
  for (TVersaoeSocial v : kVersoes) {
    // The event takes its layout version from the owner, so this is set before the event is added
    // and generated.
    owner.versao = v;
    TEvtDeslig& e = grupo.S2299.Add().EvtDeslig();
    PreencheDesligamentoCompleto(e);
    e.InfoDeslig.indPagtoAPI = tpSimNao::tpNao;
    e.InfoDeslig.pensAlim = tpPensaoAlim::paValorDePensaoAlimenticia;
    e.InfoDeslig.Observacao = "UNICA";
    // The fixture has already put one observation in the list. Without clearing it, the
    // whole-group match on "DA LISTA" would no longer describe the only entry.
    e.InfoDeslig.observacoes.Clear();
    e.InfoDeslig.observacoes.Add().observacao = "DA LISTA";
    const std::string& xml = Gera(e);
    const bool v02 = v == TVersaoeSocial::ve02_04_02;
    EXPECT_FALSE(Tem(xml, "<dtProjFimAPI>"));
    EXPECT_TRUE(Tem(xml, "<pensAlim>2</pensAlim>"));
    EXPECT_EQ(Tem(xml, "<qtdDiasInterm>12</qtdDiasInterm>"), v02);
    EXPECT_EQ(Tem(xml, "<observacoes><observacao>DA LISTA</observacao></observacoes>"), v02);
    // The two sources carry different texts, so this shows that the single field is not used as a
    // second source under ve02_04_02.
    EXPECT_EQ(Tem(xml, "<observacao>UNICA</observacao>"), !v02);
  }
}

// The death fixture never calls VerbasResc(), so no final pay may appear. The complete one does,
// and its current pay, back pay and multiple-bond groups are expected under both versions, with
// procCS only under ve02_04_02.
TEST_F(RamosTest, FinalPayIsWrittenOnlyWhenItWasGiven) {
  TEvtDeslig& obito = Deslig("10");
  EXPECT_FALSE(Tem(Gera(obito), "<verbasResc>"));

  for (TVersaoeSocial v : kVersoes) {
    owner.versao = v;
    const bool v02 = v == TVersaoeSocial::ve02_04_02;
    TEvtDeslig& e = grupo.S2299.Add().EvtDeslig();
    PreencheDesligamentoCompleto(e);
    const std::string xml = Gera(e);
    EXPECT_TRUE(Tem(xml, "<infoPerApur><ideEstabLot>"));
    EXPECT_TRUE(Tem(xml, "<infoPerAnt><ideADC>"));
    EXPECT_TRUE(Tem(xml, "<infoMV>"));
    EXPECT_EQ(Tem(xml, "<procCS><nrProcJud>00055555520195030003</nrProcJud></procCS>"), v02);
    // A number made only of spaces counts as empty, so the group must disappear even under
    // ve02_04_02, where it was written a moment earlier.
    e.InfoDeslig.VerbasResc().ProcCS.nrProcJud = "   ";
    EXPECT_FALSE(Tem(Gera(e), "<procCS>"));
  }
}

// ve02_04_01 has room for a single loan group: no loan writes idConsig N, one loan writes S with
// its data, and two loans write no group. ve02_04_02 drops idConsig and writes one group per loan,
// so zero, one and two loans give zero, one and two groups.
TEST_F(RamosTest, LoansByLayoutVersion) {
  struct {
    TVersaoeSocial versao;
    int itens;
    std::size_t grupos;
    const char* trecho;
  } const casos[] = {
      {TVersaoeSocial::ve02_04_01, 0, 1, "<consigFGTS><idConsig>N</idConsig></consigFGTS>"},
      {TVersaoeSocial::ve02_04_01, 1, 1,
       "<consigFGTS><idConsig>S</idConsig><insConsig>00104</insConsig><nrContr>201877"},
      {TVersaoeSocial::ve02_04_01, 2, 0, nullptr},
      {TVersaoeSocial::ve02_04_02, 0, 0, nullptr},
      {TVersaoeSocial::ve02_04_02, 1, 1, "<consigFGTS><insConsig>00104</insConsig>"},
      {TVersaoeSocial::ve02_04_02, 2, 2, nullptr},
  };
  for (const auto& c : casos) {
    owner.versao = c.versao;
    TEvtDeslig& e = grupo.S2299.Add().EvtDeslig();
    PreencheDesligamentoCompleto(e);
    // Counting starts at 1 because the fixture already holds one loan. With itens = 2 the loop
    // runs once and copies it; with 0 or 1 it does not run.
    for (int i = 1; i < c.itens; ++i)
      e.InfoDeslig.consigFGTS.Add() = e.InfoDeslig.consigFGTS[0];
    // Removes the fixture's own loan, without which the row for zero loans would really test one.
    if (c.itens == 0)
      e.InfoDeslig.consigFGTS.Clear();
    const std::string& xml = Gera(e);
    const std::string caso = TVersaoeSocialToStr(c.versao) + " " + std::to_string(c.itens);
    EXPECT_EQ(Ocorrencias(xml, "<consigFGTS>"), c.grupos) << caso;
    if (c.trecho) {
      EXPECT_TRUE(Tem(xml, c.trecho)) << caso << "\n" << xml;
    }
    // No row expects an alert, including the one where two loans under ve02_04_01 write no group.
    EXPECT_TRUE(AlertasDe(e).empty()) << caso;
  }
}

namespace {

// One list with an upper limit. The tag is counted over the whole document, so it must occur once
// per item of that list and nowhere else in the generated event.
struct CasoLimite {
  const char* nome;
  std::size_t limite;
  const char* tag;
  // The number is the total the list must reach, not how many to add, since the complete fixture
  // already holds some items. Added items must raise no alert of their own, because the test
  // counts alerts exactly.
  std::function<void(TEvtDeslig&, std::size_t)> preenche;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name instead of
// the raw bytes of the struct. It has to stay in the same namespace as CasoLimite.
void PrintTo(const CasoLimite& c, std::ostream* os) {
  *os << c.nome;
}

// Needs an event filled by PreencheDesligamentoCompleto. Only its first pay statement holds
// intermittent work and back pay, so growing those lists here keeps the list length equal to the
// tag count in the document.
pcesS2299::TDMDevCollectionItem& PrimeiroDmDev(TEvtDeslig& e) {
  return e.InfoDeslig.VerbasResc().dmDev[0];
}

const CasoLimite kLimites[] = {
    {"dmDev", 50, "<dmDev>",
     [](TEvtDeslig& e, std::size_t n) {
       // The fixture starts with two statements, so reaching 50 adds 48 and reaching 51 adds 49.
       while (e.InfoDeslig.VerbasResc().dmDev.Count() < n)
         e.InfoDeslig.VerbasResc().dmDev.Add().ideDmDev = "EXTRA";
     }},
    {"infoTrabInterm", 99, "<infoTrabInterm>",
     [](TEvtDeslig& e, std::size_t n) {
       pcesS2299::TInfoTrabIntermCollection& l = PrimeiroDmDev(e).infoTrabInterm;
       while (l.Count() < n)
         l.Add().codConv = "C";
     }},
    {"ideADC", 8, "<ideADC>",
     [](TEvtDeslig& e, std::size_t n) {
       pcesS2299::TIdeADCCollection& l = PrimeiroDmDev(e).infoPerAnt().ideADC;
       while (l.Count() < n) {
         // Item 0 is the fixture's agreement, so it exists and has both dates to copy. It is read
         // after Add, when the new item is already in the list.
         pcesS2299::TIdeADCItem& adc = l.Add();
         adc.dtAcConv = l[0].dtAcConv;
         adc.dtEfAcConv = l[0].dtEfAcConv;
         adc.dsc = "X";
       }
     }},
    {"idePeriodo", 180, "<idePeriodo>",
     [](TEvtDeslig& e, std::size_t n) {
       // Works on the fixture's only agreement, which already has one period, so 179 are added for
       // the limit of 180.
       pcesS2299::TIdePeriodoCollection& l = PrimeiroDmDev(e).infoPerAnt().ideADC[0].idePeriodo;
       while (l.Count() < n)
         l.Add().perRef = "2019-01";
     }},
    {"consigFGTS", 9, "<consigFGTS>",
     [](TEvtDeslig& e, std::size_t n) {
       // One group per loan is what ve02_04_02 writes, while ve02_04_01 writes at most one. This
       // row therefore relies on the owner's default version, which the test does not set, being
       // one that writes them all.
       while (e.InfoDeslig.consigFGTS.Count() < n)
         e.InfoDeslig.consigFGTS.Add().nrContr = "1";
     }},
};

// RamosTest already derives from ::testing::Test, so the parameter is mixed in through
// WithParamInterface. Using TestWithParam would bring in a second Test base.
class LimiteListaDesligTest : public RamosTest, public ::testing::WithParamInterface<CasoLimite> {};

} // namespace

// Runs each list at its limit and one past it. For consigFGTS, 9 loans give 9 groups and no alert,
// while 10 give 10 groups and one alert naming the maximum 9. Data beyond the limit is still
// written.
TEST_P(LimiteListaDesligTest, TheLimitPassesAndOneMoreIsWrittenWithOneAlert) {
  const CasoLimite& c = GetParam();
  for (std::size_t n : {c.limite, c.limite + 1}) {
    // A new event for each size, so alerts from the first pass cannot be counted in the second.
    TEvtDeslig& e = grupo.S2299.Add().EvtDeslig();
    PreencheDesligamentoCompleto(e);
    c.preenche(e, n);
    const std::string& xml = Gera(e);
    EXPECT_EQ(Ocorrencias(xml, c.tag), n);
    const std::vector<std::string> alertas = AlertasDe(e);
    ASSERT_EQ(alertas.size(), n > c.limite ? 1u : 0u) << n;
    if (!alertas.empty()) {
      // The accented letter is compared byte by byte, so this file and the alert text must share
      // one encoding.
      EXPECT_TRUE(Tem(alertas[0], "Máximo " + std::to_string(c.limite))) << alertas[0];
    }
  }
}

// The list name becomes the suffix of the test name, so each nome must be unique and made of
// letters and digits only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(ListasDeslig, LimiteListaDesligTest, ::testing::ValuesIn(kLimites),
                         [](const auto& info) { return std::string(info.param.nome); });

// The start and the contract change of a worker without bond must follow the same rule. Categories
// 721, 901 and 305 drop the nature even when it is given; 101 and 701 write it, unless it is
// marked as not informed.
TEST_F(RamosTest, NatureOfActivityIsLeftOutForCategoriesWithoutIt) {
  struct {
    int categ;
    tpNatAtividade nat;
    const char* esperado; // nullptr: no natAtividade
  } const casos[] = {
      {721, tpNatAtividade::navUrbano, nullptr}, {901, tpNatAtividade::navRural, nullptr},
      {305, tpNatAtividade::navUrbano, nullptr}, {101, tpNatAtividade::navNaoInformar, nullptr},
      {101, tpNatAtividade::navRural, "2"},      {701, tpNatAtividade::navUrbano, "1"},
  };
  for (const auto& c : casos) {
    TEvtTSVInicio& ini = grupo.S2300.Add().EvtTSVInicio();
    PreencheTSVInicioDirigente(ini);
    ini.infoTSVInicio.codCateg = c.categ;
    ini.infoTSVInicio.natAtividade = c.nat;
    TEvtTSVAltContr& alt = grupo.S2306.Add().EvtTSVAltContr();
    PreencheTSVAltContr(alt);
    alt.IdeTrabSemVinc.codCateg = c.categ;
    alt.infoTSVAlteracao.natAtividade = c.nat;
    // The braces build a list of strings, so both outputs are generated and copied before the
    // first check runs.
    for (const std::string& xml : {Gera(ini), Gera(alt)}) {
      if (c.esperado)
        EXPECT_TRUE(Tem(xml, std::string("<natAtividade>") + c.esperado + "</natAtividade>"))
            << c.categ;
      else
        EXPECT_FALSE(Tem(xml, "<natAtividade>")) << c.categ;
    }
  }
}

TEST_F(RamosTest, EachOfTheSevenTriggersWritesTheComplementaryGroup) {
  struct {
    const char* grupo; // nullptr: no infoComplementares
    std::function<void(pcesS2300::TinfoComplementares&)> define;
  } const casos[] = {
      {nullptr, [](pcesS2300::TinfoComplementares&) {}},
      {nullptr,
       [](pcesS2300::TinfoComplementares& c) {
         c.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
       }},
      {"<cargoFuncao>", [](pcesS2300::TinfoComplementares& c) { c.cargoFuncao.codCargo = "C1"; }},
      {"<remuneracao><vrSalFx>900.00</vrSalFx>",
       [](pcesS2300::TinfoComplementares& c) {
         c.Remuneracao.VrSalFx = 900;
         c.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
       }},
      {"<remuneracao><vrSalFx>0.00</vrSalFx><undSalFixo>7</undSalFixo></remuneracao>",
       [](pcesS2300::TinfoComplementares& c) {
         c.Remuneracao.UndSalFixo = tpUndSalFixo::sfNaoaplicavel;
       }},
      {"<fgts>",
       [](pcesS2300::TinfoComplementares& c) { c.Fgts.DtOpcFGTS = EncodeDate(2019, 1, 2); }},
      {"<infoDirigenteSindical>",
       [](pcesS2300::TinfoComplementares& c) { c.infoDirSind.dtAdmOrig = EncodeDate(2010, 1, 4); }},
      // Neither a worker who did not opt nor a union leader need give a date.
      {"<fgts><opcFGTS>2</opcFGTS></fgts>",
       [](pcesS2300::TinfoComplementares& c) { c.Fgts.OpcFGTS = tpOpcFGTS::ofNaoOptante; }},
      {"<infoDirigenteSindical><categOrig>301</categOrig></infoDirigenteSindical>",
       [](pcesS2300::TinfoComplementares& c) { c.infoDirSind.categOrig = 301; }},
      {"<infoTrabCedido>",
       [](pcesS2300::TinfoComplementares& c) {
         c.infoTrabCedido.dtAdmCed = EncodeDate(2012, 3, 5);
       }},
      {"<infoEstagiario>",
       [](pcesS2300::TinfoComplementares& c) {
         c.infoEstagiario.dtPrevTerm = EncodeDate(2020, 1, 1);
       }},
  };
  for (const auto& c : casos) {
    TEvtTSVInicio& e = grupo.S2300.Add().EvtTSVInicio();
    PreencheTSVInicioDirigente(e);
    // Drops the union leader data from the fixture, which would bring out the group in every row.
    e.infoTSVInicio.infoComplementares = {};
    // Fixes the unit explicitly so that rows which do not touch it do not hang on its default. The
    // first row proves that the hourly unit alone writes nothing.
    e.infoTSVInicio.infoComplementares.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorHora;
    c.define(e.infoTSVInicio.infoComplementares);
    const std::string& xml = Gera(e);
    const std::string nome = c.grupo ? c.grupo : "nenhum";
    EXPECT_EQ(Tem(xml, "<infoComplementares>"), c.grupo != nullptr) << nome;
    if (c.grupo) {
      EXPECT_TRUE(Tem(xml, c.grupo)) << nome << "\n" << xml;
      EXPECT_EQ(Ocorrencias(xml, "</infoComplementares>"), 1u);
    }
  }
}

// The contract change is stricter than the start of a worker: it leaves out a school without CNPJ,
// and a "not applicable" pay unit alone does not bring out the complementary group.
TEST_F(RamosTest, ContractChangeWritesPayAndSchoolOnlyWithTheirValues) {
  TEvtTSVAltContr& e = grupo.S2306.Add().EvtTSVAltContr();
  PreencheTSVAltContr(e);
  pcesS2306::TinfoComplementares& c = e.infoTSVAlteracao.infoComplementares;
  // Only the CNPJ goes; the school's name and address stay filled. The group must still be left
  // out, so the CNPJ is what decides.
  c.infoEstagiario.instEnsino.cnpjInstEnsino.clear();
  std::string xml = Gera(e);
  EXPECT_TRUE(Tem(xml, "<infoEstagiario>"));
  EXPECT_FALSE(Tem(xml, "<instEnsino>"));
  EXPECT_TRUE(Tem(xml, "<ageIntegracao>"));

  // c refers to the group inside the event, so this empties the event itself and not a copy.
  c = {};
  c.Remuneracao.UndSalFixo = tpUndSalFixo::sfNaoaplicavel;
  xml = Gera(e);
  EXPECT_FALSE(Tem(xml, "<infoComplementares>"));

  // The start of a worker writes the school always, and warns of its missing name.
  TEvtTSVInicio& ini = grupo.S2300.Add().EvtTSVInicio();
  PreencheTSVInicioEstagiario(ini);
  ini.infoTSVInicio.infoComplementares.infoEstagiario.instEnsino = {};
  ini.infoTSVInicio.infoComplementares.infoEstagiario.ageIntegracao.cnpjAgntInteg.clear();
  xml = Gera(ini);
  EXPECT_TRUE(Tem(xml, "<instEnsino>"));
  EXPECT_FALSE(Tem(xml, "<ageIntegracao>"));
  // Stops the test here if there is no alert, since the next line reads the first one.
  ASSERT_FALSE(AlertasDe(ini).empty());
  EXPECT_TRUE(Tem(AlertasDe(ini)[0], "nmRazao")) << AlertasDe(ini)[0];
}

// Final pay appears when there is a pay statement or a court case. Multiple-bond data alone is not
// enough, but it may accompany the others.
TEST_F(RamosTest, EndOfWorkerWithoutBondWritesFinalPayWithStatementsOrCases) {
  struct {
    const char* nome;
    bool dmDev, processo, infoMV, esperado;
  } const casos[] = {
      {"nada", false, false, false, false},      {"so infoMV", false, false, true, false},
      {"so processo", false, true, false, true}, {"so demonstrativo", true, false, false, true},
      {"tudo", true, true, true, true},
  };
  for (const auto& c : casos) {
    TEvtTSVTermino& e = grupo.S2399.Add().EvtTSVTermino();
    PreencheTSVTermino(e);
    // The filled event only lends values to f, which is built almost empty so that each row
    // controls what its final pay holds. It is still read after f is added to the same collection.
    TEvtTSVTermino& modelo = e;
    TEvtTSVTermino& f = grupo.S2399.Add().EvtTSVTermino();
    PreencheCabecalho(f.IdeEvento, f.IdeEmpregador);
    f.IdeTrabSemVInc.cpfTrab = modelo.IdeTrabSemVInc.cpfTrab;
    f.IdeTrabSemVInc.codCateg = 901;
    f.InfoTSVTermino.dtTerm = modelo.InfoTSVTermino.dtTerm;
    pcesS2399::TVerbasRescS2399& v = f.InfoTSVTermino.verbasResc;
    if (c.dmDev)
      v.dmDev.Add().ideDmDev = "D1";
    // The accessors for cases and multiple bonds are called only in rows that want them, so a
    // group created on access cannot blur the result. The case is copied from the model to be
    // complete.
    if (c.processo)
      v.procJudTrab().Add() = modelo.InfoTSVTermino.verbasResc.procJudTrab()[0];
    if (c.infoMV)
      v.infoMV().indMV = tpIndMV::imvDescontadaoutras;
    const std::string& xml = Gera(f);
    EXPECT_EQ(Tem(xml, "<verbasResc>"), c.esperado) << c.nome;
    EXPECT_EQ(Tem(xml, "<procJudTrab>"), c.esperado && c.processo) << c.nome;
  }
  TEvtTSVTermino& sem = grupo.S2399.Add().EvtTSVTermino();
  PreencheTSVTermino(sem);
  // A date of zero means no date, so the quarantine group must be left out although the fixture
  // had filled it.
  sem.InfoTSVTermino.quarentena.dtFimQuar = 0;
  EXPECT_FALSE(Tem(Gera(sem), "<quarentena>"));
}

// The fixture always fills the worker, so the excluded type and the period decide. S-1200 and
// S-1210 name both worker and period. The other types name the period if one is given and the
// worker otherwise: S-2200 with "2019-05" gives only the period, and with an empty one only the
// worker.
TEST_F(RamosTest, ExclusionIdentifiesWorkerPeriodOrBothByTheExcludedType) {
  struct {
    TTipoEvento tipo;
    const char* perApur;
    const char* esperado;
  } const casos[] = {
      {TTipoEvento::teS1200, "2019-05",
       "<ideTrabalhador><cpfTrab>11144477735</cpfTrab>"
       "<nisTrab>12345678901</nisTrab></ideTrabalhador>"
       "<ideFolhaPagto>"},
      {TTipoEvento::teS1210, "2019-05", "</ideTrabalhador><ideFolhaPagto>"},
      {TTipoEvento::teS1207, "2019-05", "</nrRecEvt><ideFolhaPagto>"},
      {TTipoEvento::teS1250, "", "</nrRecEvt><ideTrabalhador>"},
      {TTipoEvento::teS2200, "", "</nrRecEvt><ideTrabalhador>"},
      {TTipoEvento::teS2200, "2019-05", "</nrRecEvt><ideFolhaPagto>"},
      {TTipoEvento::teS2299, "", "<tpEvento>S-2299</tpEvento>"},
  };
  for (const auto& c : casos) {
    TEvtExclusao& e = grupo.S3000.Add().EvtExclusao();
    PreencheExclusaoFolha(e);
    e.InfoExclusao.tpEvento = c.tipo;
    e.InfoExclusao.IdeFolhaPagto.perApur = c.perApur;
    const std::string& xml = Gera(e);
    // These two types keep the worker next to the period; for the rest, the two groups exclude
    // each other.
    const bool folha = c.tipo == TTipoEvento::teS1200 || c.tipo == TTipoEvento::teS1210;
    const bool periodo = *c.perApur != '\0';
    EXPECT_TRUE(Tem(xml, c.esperado)) << TTipoEventoToStr(c.tipo) << "\n" << xml;
    EXPECT_EQ(Tem(xml, "<ideTrabalhador>"), folha || !periodo) << TTipoEventoToStr(c.tipo);
    EXPECT_EQ(Tem(xml, "<ideFolhaPagto>"), periodo) << TTipoEventoToStr(c.tipo);
  }
}

// Benefit groups come from accessors, and one whose accessor was never called must not be written.
// An event with only a CPF therefore shows just the plan type in infoBeneficio.
TEST_F(RamosTest, BenefitGroupsAppearOnlyWhenReadAndTheAddressFollowsTheCountry) {
  TEvtCdBenPrRP& vazio = grupo.S2400.Add().evtCdBenPrRP();
  PreencheBeneficioInicio(vazio);
  TEvtCdBenPrRP& nada = grupo.S2400.Add().evtCdBenPrRP();
  nada.ideBenef.cpfBenef = "11144477735";
  EXPECT_TRUE(Tem(Gera(nada), "<infoBeneficio><tpPlanRP>1</tpPlanRP></infoBeneficio>"));
  // An empty name may be serialised as a pair of tags or as a self-closing one, and both are
  // accepted.
  EXPECT_TRUE(Tem(SaidaXml(nada), "<nmBenefic></nmBenefic>") ||
              Tem(SaidaXml(nada), "<nmBenefic/>"));

  TEvtCdBenPrRP& e = grupo.S2400.Add().evtCdBenPrRP();
  PreencheBeneficioAltFim(e);
  // Puts a value in the Brazilian address as well, so the foreign one is not chosen merely because
  // the other is empty.
  e.ideBenef.dadosBenef.endereco.Brasil.TpLograd = "R";
  const std::string& xml = Gera(e);
  EXPECT_TRUE(Tem(xml, "</altBeneficio><fimBeneficio>"));
  EXPECT_TRUE(Tem(xml, "<altBeneficio><tpBenef>7</tpBenef><nrBenefic>BEN-2019-0001</nrBenefic>"
                       "<dtIniBenef>2019-04-01</dtIniBenef>"));
  EXPECT_FALSE(Tem(xml, "<iniBeneficio>"));
  EXPECT_TRUE(Tem(xml, "<endereco><exterior>"));
  EXPECT_FALSE(Tem(xml, "<brasil>"));
}

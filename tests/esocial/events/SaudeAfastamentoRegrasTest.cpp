// What the leave, notice, intermittent call, accident, health and exposure events write for
// each branch of their data: optional groups chosen by dates and codes, the three exposure
// periods, the layout version, and lists written whole with one alert past their limit.

#include "SaudeAfastamentoFixtures.h"

#include "esocial/core/EventProbe.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using platform::EncodeDate;
using testenv::TeSocialTestOwner;

namespace {

class SaudeAfastamentoRegrasTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // The event stays in the group that owns it, so the returned text can be kept by reference. An
  // exception is recorded as a failure without ending the test, and the checks that follow still
  // print what was written.
  static const std::string& Gera(TeSocialEvento& e) {
    EXPECT_NO_THROW(e.GerarXML());
    return SaidaXml(e);
  }
};

bool Tem(const std::string& xml, const std::string& trecho) {
  return xml.find(trecho) != std::string::npos;
}

// Counts only alerts about too many occurrences. The events here are mostly half filled and may
// raise other alerts, which must not disturb the count.
std::size_t AlertasDeLimite(const TeSocialEvento& e) {
  std::size_t n = 0;
  for (const std::string& a : AlertasDe(e))
    n += Tem(a, "Número de ocorrências maior que o máximo permitido");
  return n;
}

// -- S-2230: the groups chosen by the start, the rectification and the end ------------------

struct CasoAfastamento {
  // The three values that choose the groups, with 0 meaning absent for each, and a fragment that
  // the result must contain.
  const char* nome;
  TDateTime inicio;
  int origRetif;
  TDateTime fim;
  const char* corpo; // what infoAfastamento holds
};

void PrintTo(const CasoAfastamento& c, std::ostream* os) {
  *os << c.nome;
}

// Also used by the list limits further down, wherever a group needs some date to be written at
// all.
const TDateTime kDia = EncodeDate(2018, 6, 5);
const TDateTime kFim = EncodeDate(2018, 6, 20);

// Where the fragment runs from <infoAfastamento> to its closing tag, it also proves that nothing
// else was written inside. The others show only part: Tudo fixes that infoRetif follows
// iniAfastamento directly, and the end is left to the separate checks of the test.
const CasoAfastamento kAfastamentos[] = {
    {"SoInicio", kDia, 0, 0, "<iniAfastamento><dtIniAfast>2018-06-05</dtIniAfast>"},
    {"SoFim", 0, 0, kFim,
     "<infoAfastamento><fimAfastamento><dtTermAfast>2018-06-20</dtTermAfast></fimAfastamento>"
     "</infoAfastamento>"},
    {"Nada", 0, 0, 0, "<infoAfastamento></infoAfastamento>"},
    {"SoRetificacao", 0, 1, 0,
     "<infoAfastamento><infoRetif><origRetif>1</origRetif><tpProc>1</tpProc></infoRetif>"
     "</infoAfastamento>"},
    {"Tudo", kDia, 2, kFim, "</iniAfastamento><infoRetif><origRetif>2</origRetif>"},
    // The zero date with a time of day is still no date; only the date part counts.
    {"HoraDoDiaZero", 0.5, 0, 0.75, "<infoAfastamento></infoAfastamento>"},
    // A start before the zero day is a date; an end must come after that day.
    {"AntesDoDiaZero", -1.0, 0, -1.0, "<dtIniAfast>1899-12-29</dtIniAfast>"},
};

class AfastamentoGruposTest : public SaudeAfastamentoRegrasTest,
                              public ::testing::WithParamInterface<CasoAfastamento> {};

} // namespace

// Only the two dates and the origin are set, so nothing else can bring a group into the event.
// Each group is then checked for presence or absence apart from the fragment.
TEST_P(AfastamentoGruposTest, WritesTheGroupsItsDatesAndOriginAskFor) {
  const CasoAfastamento& c = GetParam();
  TEvtAfastTemp& e = grupo.S2230.Add().EvtAfastTemp();
  e.infoAfastamento.iniAfastamento.DtIniAfast = c.inicio;
  e.infoAfastamento.infoRetif.origRetif = c.origRetif;
  e.infoAfastamento.fimAfastamento.dtTermAfast = c.fim;
  const std::string& xml = Gera(e);
  EXPECT_TRUE(Tem(xml, c.corpo)) << xml;
  // The start and the end follow different rules. For -1.0 the start is not the zero date and is
  // written, while the end has a date part that is not above 0 and is left out. For 0.5 and 0.75
  // both are left out, as only a time of day remains.
  EXPECT_EQ(Tem(xml, "<iniAfastamento>"), !platform::IsZeroDate(c.inicio));
  EXPECT_EQ(Tem(xml, "<infoRetif>"), c.origRetif > 0);
  EXPECT_EQ(Tem(xml, "<fimAfastamento>"), platform::DateOf(c.fim) > 0);
}

INSTANTIATE_TEST_SUITE_P(Datas, AfastamentoGruposTest, ::testing::ValuesIn(kAfastamentos),
                         [](const auto& info) { return std::string(info.param.nome); });

namespace {

// The reason and the kind of traffic accident go in; mesmoMotivo tells whether infoMesmoMtv is
// expected, and the last field which code, if any.
struct CasoMotivo {
  const char* nome;
  tpMotivosAfastamento motivo;
  tpTpAcidTransito transito;
  bool mesmoMotivo;
  const char* tpAcidTransito; // nullptr: not written
};

void PrintTo(const CasoMotivo& c, std::ostream* os) {
  *os << c.nome;
}

// The maternity row carries a real kind of accident and still expects nothing, so the reason
// decides before the value does. With reasons 01 and 03, tpatNao leaves the element out instead of
// writing a code for no accident.
const CasoMotivo kMotivos[] = {
    {"Acidente01Colisao", tpMotivosAfastamento::mtvAcidenteDoencaTrabalho,
     tpTpAcidTransito::tpatColisao, true, "2"},
    {"Acidente01SemTransito", tpMotivosAfastamento::mtvAcidenteDoencaTrabalho,
     tpTpAcidTransito::tpatNao, true, nullptr},
    {"Doenca03Atropelamento", tpMotivosAfastamento::mtvAcidenteDoencaNaoTrabalho,
     tpTpAcidTransito::tpatAtropelamento, true, "1"},
    {"Doenca03SemTransito", tpMotivosAfastamento::mtvAcidenteDoencaNaoTrabalho,
     tpTpAcidTransito::tpatNao, true, nullptr},
    {"Maternidade", tpMotivosAfastamento::mtvLicencaMaternidade120Dias,
     tpTpAcidTransito::tpatOutros, false, nullptr},
};

class MotivoAfastamentoTest : public SaudeAfastamentoRegrasTest,
                              public ::testing::WithParamInterface<CasoMotivo> {};

} // namespace

TEST_P(MotivoAfastamentoTest, OnlyAccidentAndIllnessSaySameReasonAndTraffic) {
  const CasoMotivo& c = GetParam();
  TEvtAfastTemp& e = grupo.S2230.Add().EvtAfastTemp();
  TiniAfastamento& ini = e.infoAfastamento.iniAfastamento;
  ini.DtIniAfast = kDia;
  ini.codMotAfast = c.motivo;
  // Set for every reason, so where the element is missing it is the reason that kept it out and
  // not an unset value.
  ini.infoMesmoMtv = tpSimNao::tpNao;
  ini.tpAcidTransito = c.transito;
  const std::string& xml = Gera(e);
  EXPECT_EQ(Tem(xml, "<infoMesmoMtv>N</infoMesmoMtv>"), c.mesmoMotivo) << xml;
  // The search text ends with the next "<", so the code must match whole: "2<" would not be found
  // in a longer code that starts with 2.
  if (c.tpAcidTransito)
    EXPECT_TRUE(Tem(xml, std::string("<tpAcidTransito>") + c.tpAcidTransito + "<")) << xml;
  else
    EXPECT_FALSE(Tem(xml, "<tpAcidTransito>")) << xml;
}

INSTANTIATE_TEST_SUITE_P(Motivos, MotivoAfastamentoTest, ::testing::ValuesIn(kMotivos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A sub-group is written for its key value, not because some other field of it is set. The
// assignment has its cost bearer and a matching leave reason but no CNPJ, and the list of
// certificates was touched but has no item; neither may leave a trace, not even an empty element.
TEST_F(SaudeAfastamentoRegrasTest, LeaveSubGroupsNeedTheirKeyValue) {
  TEvtAfastTemp& e = grupo.S2230.Add().EvtAfastTemp();
  TiniAfastamento& ini = e.infoAfastamento.iniAfastamento;
  ini.DtIniAfast = kDia;
  ini.codMotAfast = tpMotivosAfastamento::mtvCessaoRequisicao;
  ini.infoCessao.infOnus = tpInfOnus::ocCessionario; // no CNPJ: no assignment
  ini.infoAtestado();                                // read, never filled
  const std::string& xml = Gera(e);
  EXPECT_FALSE(Tem(xml, "<infoCessao>")) << xml;
  EXPECT_FALSE(Tem(xml, "<infoMandSind>")) << xml;
  EXPECT_FALSE(Tem(xml, "<infoAtestado>")) << xml;
  // An empty list is not a limit problem: it raises no alert about the number of occurrences.
  EXPECT_EQ(AlertasDeLimite(e), 0u);
}

// -- S-2250: notice against cancellation ------------------------------------------------------

namespace {

// The dates of notice and cancellation, 0 when absent, and the text expected for them.
struct CasoAviso {
  const char* nome;
  TDateTime aviso;
  TDateTime cancelamento;
  const char* infoAvPrevio;
};

void PrintTo(const CasoAviso& c, std::ostream* os) {
  *os << c.nome;
}

const CasoAviso kAvisos[] = {
    {"Aviso", EncodeDate(2018, 9, 3), 0,
     "<infoAvPrevio><detAvPrevio><dtAvPrv>2018-09-03</dtAvPrv><dtPrevDeslig>2018-10-03"
     "</dtPrevDeslig><tpAvPrevio>4</tpAvPrevio></detAvPrevio></infoAvPrevio>"},
    {"Cancelamento", 0, EncodeDate(2018, 9, 10),
     "<infoAvPrevio><cancAvPrevio><dtCancAvPrv>2018-09-10</dtCancAvPrv>"
     "<mtvCancAvPrevio>9</mtvCancAvPrevio></cancAvPrevio></infoAvPrevio>"},
    {"Nenhum", 0, 0, "<infoAvPrevio></infoAvPrevio>"},
    {"HoraDoDiaZero", 0.4, 0.6, "<infoAvPrevio></infoAvPrevio>"},
    {"Ambos", EncodeDate(2018, 9, 3), EncodeDate(2018, 9, 10), "</detAvPrevio><cancAvPrevio>"},
};

class AvisoPrevioTest : public SaudeAfastamentoRegrasTest,
                        public ::testing::WithParamInterface<CasoAviso> {};

} // namespace

// All details of both groups are filled in every case, so the two dates alone explain which group
// appears.
TEST_P(AvisoPrevioTest, TheDatesChooseNoticeOrCancellation) {
  const CasoAviso& c = GetParam();
  TEvtAvPrevio& e = grupo.S2250.Add().EvtAvPrevio();
  TInfoAvPrevio& info = e.InfoAvPrevio;
  info.DetAvPrevio.dtAvPrv = c.aviso;
  info.DetAvPrevio.dtPrevDeslig = EncodeDate(2018, 10, 3);
  info.DetAvPrevio.tpAvPrevio = tpTpAvPrevio::tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento;
  info.CancAvPrevio.dtCancAvPrv = c.cancelamento;
  info.CancAvPrevio.mtvCancAvPrevio = tpMtvCancAvPrevio::mcOutros;
  const std::string& xml = Gera(e);
  EXPECT_TRUE(Tem(xml, c.infoAvPrevio)) << xml;
}

INSTANTIATE_TEST_SUITE_P(Datas, AvisoPrevioTest, ::testing::ValuesIn(kAvisos),
                         [](const auto& info) { return std::string(info.param.nome); });

// -- S-2260: the expected payment date by layout version ------------------------------------

TEST_F(SaudeAfastamentoRegrasTest, ExpectedPaymentDateOnlyFromTheSecondLayout) {
  // The two neighbouring layouts, on either side of the change: the first must leave dtPrevPgto
  // out and the second must write it.
  const std::pair<TVersaoeSocial, bool> casos[] = {{TVersaoeSocial::ve02_04_01, false},
                                                   {TVersaoeSocial::ve02_04_02, true}};
  for (const auto& [versao, escreve] : casos) {
    // Set before the XML is generated. The same filler is used for both calls, so the layout is
    // the only difference between the two texts.
    owner.versao = versao;
    TEvtConvInterm& e = grupo.S2260.Add().EvtConvInterm();
    PreencheConvocacao(e);
    const std::string& xml = Gera(e);
    EXPECT_EQ(Tem(xml, "<dtFim>2018-07-20</dtFim><dtPrevPgto>2018-08-05</dtPrevPgto><jornada>"),
              escreve)
        << TVersaoeSocialToStr(versao) << xml;
    // The element is left out cleanly: in the older layout jornada follows dtFim with nothing
    // between them.
    EXPECT_EQ(Tem(xml, "<dtFim>2018-07-20</dtFim><jornada>"), !escreve) << xml;
  }
}

// A street name without its street type does not bring the address group, so localTrab holds
// indLocal alone. The hours were never filled, yet jornada is still written, empty, because the
// layout requires the group.
TEST_F(SaudeAfastamentoRegrasTest, CallWithoutAddressOrHoursKeepsItsRequiredGroups) {
  TEvtConvInterm& e = grupo.S2260.Add().EvtConvInterm();
  e.InfoConvInterm.localTrab.indLocal = "1";
  e.InfoConvInterm.localTrab.localTrabInterm.DscLograd = "SEM TIPO";
  const std::string& xml = Gera(e);
  EXPECT_TRUE(Tem(xml, "<jornada></jornada><localTrab><indLocal>1</indLocal></localTrab>")) << xml;
}

// -- S-2240 and S-2241: the periods ------------------------------------------------------------

namespace {

// Which of the three periods are filled; each one switched off keeps a zero date and an empty
// list.
struct CasoPeriodos {
  const char* nome;
  bool inicio, alteracao, fim;
};

void PrintTo(const CasoPeriodos& c, std::ostream* os) {
  *os << c.nome;
}

// InicioEFim leaves out the middle period, so the start and the end must be written without
// depending on the change between them.
const CasoPeriodos kPeriodos[] = {
    {"Nenhum", false, false, false},   {"Inicio", true, false, false},
    {"Alteracao", false, true, false}, {"Fim", false, false, true},
    {"InicioEFim", true, false, true}, {"Todos", true, true, true},
};

class PeriodosExposicaoTest : public SaudeAfastamentoRegrasTest,
                              public ::testing::WithParamInterface<CasoPeriodos> {
protected:
  // Each period holds one environment with one factor, so the end shows what it leaves out.
  static void Periodo(bool ativo, TDateTime& data, TInfoAmbCollection& amb, int dia) {
    if (!ativo)
      return;
    // The day marks the period in both the date and the environment code: dia 2 gives 2018-07-02
    // and AMB2. A period written in the place of another would therefore be noticed.
    data = EncodeDate(2018, 7, dia);
    TInfoAmbItem& item = amb.Add();
    item.codAmb = "AMB" + std::to_string(dia);
    item.InfoAtiv.dscAtivDes = "SOLDA";
    item.FatRisco.Add().codFatRis = "01018";
  }
};

} // namespace

// Start, change and end are each written when their own date is set, whatever the other two hold.
// The three are filled alike, so the differences between the expected texts come from the writer
// alone.
TEST_P(PeriodosExposicaoTest, ExposureConditionsAreIndependent) {
  const CasoPeriodos& c = GetParam();
  TEvtExpRisco& e = grupo.S2240.Add().EvtExpRisco();
  TinfoExpRisco& info = e.infoExpRisco;
  Periodo(c.inicio, info.iniExpRisco.dtCondicao, info.iniExpRisco.InfoAmb, 1);
  Periodo(c.alteracao, info.altExpRisco.dtCondicao, info.altExpRisco.InfoAmb, 2);
  Periodo(c.fim, info.fimExpRisco.dtFimCondicao, info.fimExpRisco.infoAmb, 3);
  const std::string& xml = Gera(e);
  // The start writes everything, including an epcEpi group whose two codes go out as 0 although
  // nobody set them.
  EXPECT_EQ(Tem(xml, "<iniExpRisco><dtIniCondicao>2018-07-01</dtIniCondicao><infoAmb>"
                     "<codAmb>AMB1</codAmb><infoAtiv><dscAtivDes>SOLDA</dscAtivDes></infoAtiv>"
                     "<fatRisco><codFatRis>01018</codFatRis><epcEpi><utilizEPC>0</utilizEPC>"
                     "<utilizEPI>0</utilizEPI></epcEpi></fatRisco></infoAmb></iniExpRisco>"),
            c.inicio)
      << xml;
  EXPECT_EQ(Tem(xml, "<altExpRisco><dtAltCondicao>2018-07-02</dtAltCondicao><infoAmb>"
                     "<codAmb>AMB2</codAmb><infoAtiv>"),
            c.alteracao)
      << xml;
  // The activity and the factor were filled for this environment too, but the end of an exposure
  // writes only its code.
  EXPECT_EQ(Tem(xml, "<fimExpRisco><dtFimCondicao>2018-07-03</dtFimCondicao><infoAmb>"
                     "<codAmb>AMB3</codAmb></infoAmb></fimExpRisco>"),
            c.fim)
      << xml;
  // In layout order, and without a respReg group for an empty list.
  EXPECT_TRUE(Tem(xml, "<infoExpRisco>" + std::string(c.inicio      ? "<iniExpRisco>"
                                                      : c.alteracao ? "<altExpRisco>"
                                                      : c.fim       ? "<fimExpRisco>"
                                                                    : "</infoExpRisco>")))
      << xml;
  if (c.alteracao && c.fim) {
    EXPECT_TRUE(Tem(xml, "</altExpRisco><fimExpRisco>")) << xml;
  }
  EXPECT_FALSE(Tem(xml, "<respReg>"));
}

// Both subjects receive the same dates and environments and must give the same text apart from
// their names. That is checked by building the whole group as expected, so an extra element, a
// wrong order or a period under the wrong subject makes the search fail.
TEST_P(PeriodosExposicaoTest, InsalubrityAndRetirementShareThePeriodWriter) {
  const CasoPeriodos& c = GetParam();
  TEvtInsApo& e = grupo.S2241.Add().EvtInsApo();
  TInsalPeric& ip = e.InsalPeric;
  Periodo(c.inicio, ip.iniInsalPeric.DtiniCondicao, ip.iniInsalPeric.InfoAmb, 1);
  Periodo(c.alteracao, ip.altInsalPeric.DtaltCondicao, ip.altInsalPeric.InfoAmb, 2);
  Periodo(c.fim, ip.fimInsalPeric.DtfimCondicao, ip.fimInsalPeric.InfoAmb, 3);
  TAposentEsp& ap = e.AposentEsp;
  Periodo(c.inicio, ap.iniAposentEsp.DtiniCondicao, ap.iniAposentEsp.InfoAmb, 1);
  Periodo(c.alteracao, ap.altAposentEsp.DtaltCondicao, ap.altAposentEsp.InfoAmb, 2);
  Periodo(c.fim, ap.fimAposentEsp.DtfimCondicao, ap.fimAposentEsp.InfoAmb, 3);
  const std::string& xml = Gera(e);
  // The group tag begins in lower case, and the capitalised form follows ini, alt or fim:
  // insalPeric holds iniInsalPeric.
  const std::pair<std::string, std::string> assuntos[] = {{"insalPeric", "InsalPeric"},
                                                          {"aposentEsp", "AposentEsp"}};
  for (const auto& [grupoTag, assunto] : assuntos) {
    // With no period active this stays an opening and a closing tag: both groups are written even
    // when empty.
    std::string esperado = "<" + grupoTag + ">";
    // Unlike S-2240, neither the activity description nor the equipment group is expected here,
    // although Periodo fills the description.
    if (c.inicio)
      esperado += "<ini" + assunto +
                  "><dtIniCondicao>2018-07-01</dtIniCondicao><infoAmb>"
                  "<codAmb>AMB1</codAmb><fatRisco><codFatRis>01018</codFatRis></fatRisco>"
                  "</infoAmb></ini" +
                  assunto + ">";
    // The layout names the change's environments in lower case.
    if (c.alteracao)
      esperado += "<alt" + assunto +
                  "><dtAltCondicao>2018-07-02</dtAltCondicao><infoamb>"
                  "<codAmb>AMB2</codAmb><fatRisco><codFatRis>01018</codFatRis></fatRisco>"
                  "</infoamb></alt" +
                  assunto + ">";
    // As in S-2240, the end keeps only the environment code and drops the factor.
    if (c.fim)
      esperado += "<fim" + assunto +
                  "><dtFimCondicao>2018-07-03</dtFimCondicao><infoAmb>"
                  "<codAmb>AMB3</codAmb></infoAmb></fim" +
                  assunto + ">";
    esperado += "</" + grupoTag + ">";
    EXPECT_TRUE(Tem(xml, esperado)) << esperado << "\n" << xml;
  }
}

// Every combination runs through both tests of the class, S-2240 and S-2241.
INSTANTIATE_TEST_SUITE_P(Combinacoes, PeriodosExposicaoTest, ::testing::ValuesIn(kPeriodos),
                         [](const auto& info) { return std::string(info.param.nome); });

// -- S-2210 and S-2220 -------------------------------------------------------------------------

TEST_F(SaudeAfastamentoRegrasTest, AccidentReportWritesCertificateAndOriginOnlyWithTheirDates) {
  TEvtCAT& inicial = grupo.S2210.Add().EvtCAT();
  PreencheCATInicial(inicial);
  // Adds one field to each optional group while its date stays unset, which is harder than leaving
  // the groups untouched: the writer must look at the date and not at whether anything is filled.
  inicial.Cat.Atestado.codCID = "S525"; // a certificate without its date is not written
  inicial.Cat.CatOrigem.nrCatOrig = "123";
  const std::string& xml = Gera(inicial);
  // In the accident report the registrar comes between the event head and the employer. Here the
  // group closes right after tpInsc, with no number written.
  EXPECT_TRUE(Tem(xml, "</ideEvento><ideRegistrador><tpRegistrador>1</tpRegistrador>"
                       "<tpInsc>1</tpInsc></ideRegistrador><ideEmpregador>"))
      << xml;
  EXPECT_TRUE(Tem(xml, "</ideEmpregador><ideTrabalhador><cpfTrab>11144477735</cpfTrab>"
                       "</ideTrabalhador><cat>"))
      << xml;
  // Code 0 is a real value for the side and is written, unlike the generating situation below,
  // where no code means no element.
  EXPECT_TRUE(Tem(xml, "<lateralidade>0</lateralidade>")) << xml;
  EXPECT_FALSE(Tem(xml, "<atestado>"));
  EXPECT_FALSE(Tem(xml, "<catOrigem>"));
  // No code of the generating situation is no element, not the code 0.
  EXPECT_FALSE(Tem(xml, "<codSitGeradora>"));

  TEvtCAT& reabertura = grupo.S2210.Add().EvtCAT();
  PreencheCATReabertura(reabertura);
  const std::string& xml2 = Gera(reabertura);
  // The emitter follows the last field of the certificate directly and stays inside it.
  EXPECT_TRUE(Tem(xml2, "<observacao>IMOBILIZACAO GESSADA</observacao><emitente>")) << xml2;
  EXPECT_TRUE(Tem(xml2, "<catOrigem><dtCatOrig>2018-05-02</dtCatOrig>")) << xml2;
}

// An exam with nothing but its date still writes its respMonit group, with the doctor's texts as
// empty elements, while the procedure is optional and disappears. The second event has no exam at
// all: resAso is followed directly by ideServSaude, and the empty list raises no limit alert.
TEST_F(SaudeAfastamentoRegrasTest, EveryExamHoldsItsResponsibleDoctor) {
  TevtMonit& e = grupo.S2220.Add().evtMonit();
  // The dismissal examination is written as 8, so the code is not simply a running number of the
  // kinds tested here.
  e.Aso.tpAso = tpTpAso::taDemissional;
  e.Aso.Exame.Add().DtExm = EncodeDate(2018, 7, 9);
  const std::string& xml = Gera(e);
  EXPECT_TRUE(Tem(xml, "<tpAso>8</tpAso>")) << xml;
  EXPECT_TRUE(Tem(xml, "<respMonit><nisResp/><nrConsClasse/>")) << xml;
  EXPECT_FALSE(Tem(xml, "<procRealizado>")) << xml;

  TevtMonit& semExames = grupo.S2220.Add().evtMonit();
  semExames.Aso.ResAso = tpResAso::raApto;
  const std::string& xml2 = Gera(semExames);
  EXPECT_TRUE(Tem(xml2, "</resAso><ideServSaude>")) << xml2;
  EXPECT_EQ(AlertasDeLimite(semExames), 0u);
}

// -- List limits: every item is written, and one alert past the limit ---------------------------

namespace {

using Enche = std::function<TeSocialEvento&(TNaoPeriodicos&, int)>;

// One list with its limit, the tag counted in the XML, and the description that the alert must
// carry with that tag. enche adds a new event holding n items and returns it.
struct CasoLimite {
  const char* nome;
  std::size_t limite;
  const char* tag;
  const char* descricao;
  Enche enche;
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
  *os << c.nome;
}

// The smallest environment that can be told apart in a list. The reference belongs to the list, so
// the caller can go on to add factors to it.
TInfoAmbItem& UmAmbiente(TInfoAmbCollection& lista) {
  TInfoAmbItem& amb = lista.Add();
  amb.codAmb = "A";
  return amb;
}

// Opens the start of the exposure and returns the equipment of a new factor in a new environment.
// Each call adds another environment, so a case calls it once and puts all its items into the one
// group, where the limit applies.
TEpcEpi& UmFator(TEvtExpRisco& e) {
  e.infoExpRisco.iniExpRisco.dtCondicao = kDia;
  return UmAmbiente(e.infoExpRisco.iniExpRisco.InfoAmb).FatRisco.Add().epcEpi;
}

// Every lambda states its return type, because a deduced one would be a copy of the event and the
// test needs the event kept in the group. Each also sets the date that opens the surrounding
// group, if there is one; without it no item would be written and the count would be 0.
const CasoLimite kLimites[] = {
    {"S2230_infoAtestado", 9, "infoAtestado", "Lista de Informações de Atestados",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtAfastTemp& e = g.S2230.Add().EvtAfastTemp();
       e.infoAfastamento.iniAfastamento.DtIniAfast = kDia;
       for (int i = 0; i < n; ++i)
         e.infoAfastamento.iniAfastamento.infoAtestado().Add().qtDiasAfast = 1;
       return e;
     }},
    {"S2210_parteAtingida", 99, "parteAtingida", "Lista de Partes Atingidas",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtCAT& e = g.S2210.Add().EvtCAT();
       for (int i = 0; i < n; ++i)
         e.Cat.ParteAtingida.Add().codParteAting = 753030000;
       return e;
     }},
    {"S2210_agenteCausador", 99, "agenteCausador", "Lista de Agentes Causadores",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtCAT& e = g.S2210.Add().EvtCAT();
       for (int i = 0; i < n; ++i)
         e.Cat.AgenteCausador.Add().codAgntCausador = 302010300;
       return e;
     }},
    {"S2220_exame", 99, "exame", "Lista de Exames",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TevtMonit& e = g.S2220.Add().evtMonit();
       for (int i = 0; i < n; ++i)
         e.Aso.Exame.Add().DtExm = kDia;
       return e;
     }},
    {"S2240_respReg", 9, "respReg", "Lista de Responsáveis pelo registro",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtExpRisco& e = g.S2240.Add().EvtExpRisco();
       for (int i = 0; i < n; ++i)
         e.infoExpRisco.respReg.Add().dtIni = kDia;
       return e;
     }},
    {"S2240_infoAmb", 99, "infoAmb", "Lista de Informações Ambientais",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtExpRisco& e = g.S2240.Add().EvtExpRisco();
       // The end of the exposure is enough for counting environments, since it writes one short
       // infoAmb for each.
       e.infoExpRisco.fimExpRisco.dtFimCondicao = kDia;
       for (int i = 0; i < n; ++i)
         UmAmbiente(e.infoExpRisco.fimExpRisco.infoAmb);
       return e;
     }},
    {"S2240_fatRisco", 999, "fatRisco", "Lista de Fatores de Riscos",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtExpRisco& e = g.S2240.Add().EvtExpRisco();
       e.infoExpRisco.altExpRisco.dtCondicao = kDia;
       // One environment takes all the factors, because the limit of 999 holds within an
       // environment and not for the whole event.
       TInfoAmbItem& amb = UmAmbiente(e.infoExpRisco.altExpRisco.InfoAmb);
       for (int i = 0; i < n; ++i)
         amb.FatRisco.Add().codFatRis = "01018";
       return e;
     }},
    {"S2240_epc", 50, "epc", "Lista de EPC",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtExpRisco& e = g.S2240.Add().EvtExpRisco();
       TEpcEpi& equip = UmFator(e);
       for (int i = 0; i < n; ++i)
         equip.epc().Add().dscEpc = "EXAUSTOR";
       return e;
     }},
    {"S2240_epi", 50, "epi", "Lista de EPI",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtExpRisco& e = g.S2240.Add().EvtExpRisco();
       TEpcEpi& equip = UmFator(e);
       for (int i = 0; i < n; ++i)
         equip.epi().Add().caEPI = "12345";
       return e;
     }},
    // The change names its environments in lower case, and so does its alert.
    {"S2241_infoamb", 99, "infoamb", "Lista de Informações Ambientais",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtInsApo& e = g.S2241.Add().EvtInsApo();
       e.AposentEsp.altAposentEsp.DtaltCondicao = kDia;
       for (int i = 0; i < n; ++i)
         UmAmbiente(e.AposentEsp.altAposentEsp.InfoAmb);
       return e;
     }},
    {"S2241_fatRisco", 999, "fatRisco", "Lista de Fatores de Riscos",
     [](TNaoPeriodicos& g, int n) -> TeSocialEvento& {
       TEvtInsApo& e = g.S2241.Add().EvtInsApo();
       e.InsalPeric.iniInsalPeric.DtiniCondicao = kDia;
       TInfoAmbItem& amb = UmAmbiente(e.InsalPeric.iniInsalPeric.InfoAmb);
       for (int i = 0; i < n; ++i)
         amb.FatRisco.Add().codFatRis = "01018";
       return e;
     }},
};

class LimiteListaSaudeTest : public SaudeAfastamentoRegrasTest,
                             public ::testing::WithParamInterface<CasoLimite> {};

} // namespace

// Each list is written twice, at its limit and one past it. With a limit of 9, nine items give
// nine tags and no alert, while ten give ten tags and exactly one alert: the surplus item is
// reported, never cut off.
TEST_P(LimiteListaSaudeTest, TheLimitPassesAndOneMoreIsWrittenWithOneAlert) {
  const CasoLimite& c = GetParam();
  for (std::size_t n : {c.limite, c.limite + 1}) {
    // Both rounds use the same group, but each adds an event of its own, so the items and alerts
    // of the first do not count in the second.
    TeSocialEvento& e = c.enche(grupo, static_cast<int>(n));
    const std::string& xml = Gera(e);
    // The closing ">" belongs to the search: "<epc>" does not match the surrounding "<epcEpi>",
    // which would otherwise raise the count.
    EXPECT_EQ(Ocorrencias(xml, std::string("<") + c.tag + ">"), n);
    // ASSERT, because the loop below examines only alerts that exist; with none it would pass
    // without having checked anything.
    ASSERT_EQ(AlertasDeLimite(e), n > c.limite ? 1u : 0u) << n;
    if (n == c.limite)
      continue;
    // Other alerts of the event are passed over. The one about the limit has to name the maximum,
    // the list in words and the tag, so that the user can find the list to shorten.
    for (const std::string& a : AlertasDe(e))
      if (Tem(a, "Número de ocorrências")) {
        EXPECT_TRUE(Tem(a, "Máximo " + std::to_string(c.limite))) << a;
        EXPECT_TRUE(Tem(a, c.descricao)) << a;
        EXPECT_TRUE(Tem(a, c.tag)) << a;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Listas, LimiteListaSaudeTest, ::testing::ValuesIn(kLimites),
                         [](const auto& info) { return std::string(info.param.nome); });

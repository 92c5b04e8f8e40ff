// Reading the accident, health, leave, exposure, notice and call events from INI text: nested
// numbered sections shared by the periods, lists that end at their width, values that cannot
// be read named by section and key, and groups read only when their key is given.

#include "SaudeAfastamentoFixtures.h"

#include "esocial/core/EventProbe.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

using testenv::TeSocialTestOwner;

namespace {

// The event's own section line goes straight before this head, so the event section itself stays
// empty. The closing line break lets a case append its sections directly, and bare keys appended
// here would land in ideVinculo.
const char* const kCabecalho = "[ideEmpregador]\r\ntpInsc=1\r\nnrInsc=11222333000181\r\n"
                               "[ideVinculo]\r\ncpfTrab=11144477735\r\nnisTrab=12345678901\r\n";

class LeituraIniSaudeTest : public ::testing::Test {
protected:
  // Declared before grupo because members are built in declaration order and grupo is constructed
  // from owner.
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // Loads one event and returns the newest entry of the list. The list has to be the one that the
  // section name fills, because the index is Count() - 1 and an empty list has no last entry. It
  // is a template because every event has a list type of its own.
  template <class Lista>
  auto& Le(Lista& lista, const std::string& secao, const std::string& corpo) {
    EXPECT_TRUE(grupo.LoadFromIni("[" + secao + "]\r\n" + kCabecalho + corpo));
    return lista[lista.Count() - 1].Evento();
  }
};

// Keys inside chaves are separated by \r\n with none at the end, as it is added here. Results can
// then be joined with +, and a key appended after the last one still belongs to that last section.
std::string Secao(const std::string& nome, const std::string& chaves) {
  return "[" + nome + "]\r\n" + chaves + "\r\n";
}

} // namespace

// Section numbers carry the numbers of their parents: two digits for the environment, three for
// the factor, two for the equipment. So epi0100201 is the first EPI of factor 002 in environment
// 01, and fatRisco02001 is the first factor of environment 02.
TEST_F(LeituraIniSaudeTest, EnvironmentsFactorsAndEquipmentNestToTheThirdLevel) {
  const TEvtExpRisco& e =
      Le(grupo.S2240, "evtExpRisco",
         Secao("altExpRisco", "dtAltCondicao=01/08/2018") + Secao("infoAmb01", "codAmb=PRENSAS") +
             Secao("infoAtiv01", "dscAtivDes=PRENSAR") +
             Secao("fatRisco01001", "codFatRis=02001\r\nutilizEPI=2") +
             Secao("epi0100101", "caEPI=111") + Secao("fatRisco01002", "codFatRis=01018") +
             Secao("epc0100201", "dscEpc=EXAUSTOR\r\neficEpc=N") +
             Secao("epi0100201", "caEPI=222\r\nhigienizacao=N") + Secao("epi0100202", "caEPI=FIM") +
             Secao("epi0100203", "caEPI=333") + Secao("infoAmb02", "codAmb=FORNOS") +
             Secao("fatRisco02001", "codFatRis=09001"));
  // Only the change was given; the start stays empty.
  EXPECT_EQ(e.infoExpRisco.iniExpRisco.InfoAmb.Count(), 0u);
  // A date that was never read stays 0, which is how the events mark a missing date.
  EXPECT_EQ(e.infoExpRisco.iniExpRisco.dtCondicao, 0);
  const TInfoAmbCollection& amb = e.infoExpRisco.altExpRisco.InfoAmb;
  // The counts that guard an index are ASSERT, so that a short list ends the test instead of being
  // indexed past its end.
  ASSERT_EQ(amb.Count(), 2u);
  EXPECT_EQ(amb[0].InfoAtiv.dscAtivDes, "PRENSAR");
  ASSERT_EQ(amb[0].FatRisco.Count(), 2u);
  EXPECT_EQ(amb[0].FatRisco[0].epcEpi.utilizEPI, tpUtilizEPI::uEPIUtilizado);
  EXPECT_EQ(amb[0].FatRisco[0].epcEpi.epi()[0].caEPI, "111");
  // The second factor of the first environment: epc0100201 and epi0100201, and its EPI list
  // ends at the stop key.
  const TEpcEpi& segundo = amb[0].FatRisco[1].epcEpi;
  ASSERT_EQ(segundo.epc().Count(), 1u);
  EXPECT_EQ(segundo.epc()[0].eficEpc, tpSimNao::tpNao);
  // epi0100203 is present in the text with a caEPI of its own, so a count of 2 would mean that the
  // stop key was skipped over instead of ending the list.
  ASSERT_EQ(segundo.epi().Count(), 1u);
  EXPECT_EQ(segundo.epi()[0].caEPI, "222");
  EXPECT_EQ(segundo.epi()[0].higienizacao, tpSimNao::tpNao);
  EXPECT_EQ(segundo.epi()[0].eficEpi, std::nullopt) << "not given, not assumed";
  ASSERT_EQ(amb[1].FatRisco.Count(), 1u);
  EXPECT_EQ(amb[1].FatRisco[0].codFatRis, "09001");
}

// The environment sections do not say which period they belong to. Every period whose own section
// is given reads the same infoAmb01, and a period without its section stays empty even though the
// environments are there to be read.
TEST_F(LeituraIniSaudeTest, EveryPeriodReadsTheSharedSectionsIntoItsOwnList) {
  const std::string ambientes = Secao("infoAmb01", "codAmb=PRENSAS") +
                                Secao("fatRisco01001", "codFatRis=02001") +
                                Secao("fatRisco01002", "codFatRis=01018");
  // A start and an end of one subject and a change of the other: each kind of period is read once,
  // and both subjects take part.
  const TEvtInsApo& e = Le(grupo.S2241, "evtInsApo",
                           Secao("iniInsalPeric", "dtIniCondicao=01/07/2018") +
                               Secao("fimInsalPeric", "dtFimCondicao=30/09/2018") +
                               Secao("altAposentEsp", "dtAltCondicao=01/08/2018") + ambientes);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // one from pointers to different period types.
  for (const TInsPerApo* p : {static_cast<const TInsPerApo*>(&e.InsalPeric.iniInsalPeric),
                              static_cast<const TInsPerApo*>(&e.InsalPeric.fimInsalPeric),
                              static_cast<const TInsPerApo*>(&e.AposentEsp.altAposentEsp)}) {
    ASSERT_EQ(p->InfoAmb.Count(), 1u);
    EXPECT_EQ(p->InfoAmb[0].codAmb, "PRENSAS");
  }
  EXPECT_EQ(e.InsalPeric.iniInsalPeric.InfoAmb[0].FatRisco.Count(), 2u);
  // The end reads codAmb only.
  EXPECT_EQ(e.InsalPeric.fimInsalPeric.InfoAmb[0].FatRisco.Count(), 0u);
  // Neither altInsalPeric nor iniAposentEsp was named in the text, so the shared sections must not
  // have leaked into them.
  EXPECT_EQ(e.InsalPeric.altInsalPeric.InfoAmb.Count(), 0u);
  EXPECT_EQ(e.AposentEsp.iniAposentEsp.InfoAmb.Count(), 0u);
}

// These two lists are numbered with one digit, so reading stops after 9. Ten sections of each are
// given, and infoAtestado10 and respReg10 must be left unread without making the load fail.
TEST_F(LeituraIniSaudeTest, OneDigitListsEndAtNine) {
  std::string atestados, responsaveis;
  // The day count repeats the section number, which lets an item be recognised later. The
  // remainder keeps the code at four characters: i = 10 gives S520, not S5210.
  for (int i = 1; i <= 10; ++i) {
    atestados +=
        Secao("infoAtestado" + std::to_string(i),
              "codCID=S52" + std::to_string(i % 10) + "\r\nqtDiasAfast=" + std::to_string(i));
    responsaveis += Secao("respReg" + std::to_string(i), "dtIni=01/01/2018\r\nnisResp=1");
  }
  const TEvtAfastTemp& afast = Le(grupo.S2230, "evtAfastTemp", atestados);
  // Read although no start date was given.
  ASSERT_TRUE(afast.infoAfastamento.iniAfastamento.infoAtestadoInst());
  const TinfoAtestado& lista = afast.infoAfastamento.iniAfastamento.infoAtestado();
  ASSERT_EQ(lista.Count(), 9u);
  // The ninth item holds 9 days, so the sections were read in the order of their numbers and none
  // was skipped.
  EXPECT_EQ(lista[8].qtDiasAfast, 9);
  EXPECT_FALSE(lista[0].emitenteInst()) << "no emitente section, no emitente";

  const TEvtExpRisco& exp = Le(grupo.S2240, "evtExpRisco", responsaveis);
  EXPECT_EQ(exp.infoExpRisco.respReg.Count(), 9u);
}

namespace {

// One event text with a single value that cannot be read. The sections go after the common head,
// and onde is looked for inside the exception's message.
struct CasoErro {
  const char* nome;
  const char* evento;
  const char* secoes;
  const char* onde; // section.key the message names
};

// GoogleTest finds this by the argument's type and prints the case name; without it a failure
// would show the bytes of the struct. The later PrintTo functions serve the same end.
void PrintTo(const CasoErro& c, std::ostream* os) {
  *os << c.nome;
}

// The bad values are letters in place of zeros, words, a comma in a number, a year-first date and
// days or months that do not exist. Where a group is read only by its date, that date is valid, so
// the reader gets as far as the bad key: exame01 has a good dtExm before procRealizado=2,81. In
// agenteCausador the first item is good, so the message has to name section 02 and not just the
// list.
const CasoErro kErros[] = {
    {"S2210_ParteAtingida", "evtCAT", "[parteAtingida01]\r\ncodParteAting=75303OOOO\r\n",
     "parteAtingida01.codParteAting"},
    {"S2210_AgenteCausador", "evtCAT",
     "[agenteCausador01]\r\ncodAgntCausador=302010300\r\n"
     "[agenteCausador02]\r\ncodAgntCausador=3O2\r\n",
     "agenteCausador02.codAgntCausador"},
    {"S2210_Municipio", "evtCAT", "[localAcidente]\r\ncodMunic=BH\r\n", "localAcidente.codMunic"},
    {"S2220_Exame", "evtMonit", "[exame01]\r\ndtExm=31/02/2018\r\n", "exame01.dtExm"},
    {"S2220_Procedimento", "evtMonit", "[exame01]\r\ndtExm=09/07/2018\r\nprocRealizado=2,81\r\n",
     "exame01.procRealizado"},
    {"S2230_Dias", "evtAfastTemp", "[infoAtestado1]\r\ncodCID=S525\r\nqtDiasAfast=quinze\r\n",
     "infoAtestado1.qtDiasAfast"},
    {"S2230_Inicio", "evtAfastTemp", "[iniAfastamento]\r\ndtIniAfast=2018-06-05\r\n",
     "iniAfastamento.dtIniAfast"},
    {"S2240_Responsavel", "evtExpRisco", "[respReg1]\r\ndtIni=1o/01/2018\r\n", "respReg1.dtIni"},
    {"S2241_Condicao", "evtInsApo", "[altAposentEsp]\r\ndtAltCondicao=32/08/2018\r\n",
     "altAposentEsp.dtAltCondicao"},
    {"S2250_Aviso", "evtAvPrevio", "[detAvPrevio]\r\ndtAvPrv=03/09/2018\r\ndtPrevDeslig=ontem\r\n",
     "detAvPrevio.dtPrevDeslig"},
    {"S2260_Fim", "evtConvInterm", "[infoConvInterm]\r\ndtFim=20/13/2018\r\n",
     "infoConvInterm.dtFim"},
};

class ErroLeituraSaudeTest : public LeituraIniSaudeTest,
                             public ::testing::WithParamInterface<CasoErro> {};

} // namespace

// Success here is the exception. FAIL leaves the test by returning, so reaching it is reported as
// a value read without complaint, and the handler then checks only that the message contains the
// section and key, leaving its wording free.
TEST_P(ErroLeituraSaudeTest, AValueThatCannotBeReadIsAnErrorNamingSectionAndKey) {
  const CasoErro& c = GetParam();
  try {
    grupo.LoadFromIni(std::string("[") + c.evento + "]\r\n" + kCabecalho + c.secoes);
    FAIL() << "the value was read";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(c.onde), std::string::npos) << e.what();
  }
  // Loading adds to the group, so a failure has to take the half-read event out again; otherwise
  // it could be sent along with the good ones.
  EXPECT_EQ(grupo.Count(), 0u) << "the event that failed is not kept";
}

// The case name becomes the end of the test name, so each nome must be unique in its table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Chaves, ErroLeituraSaudeTest, ::testing::ValuesIn(kErros),
                         [](const auto& info) { return std::string(info.param.nome); });

// The registrar's two types do have defaults, employer and CNPJ, although only nrInsc is given.
// The doctor of an exam has none: his texts stay empty and his state stays unset.
TEST_F(LeituraIniSaudeTest, DefaultsOfTheHeadAndOfTheResponsibleDoctor) {
  const TEvtCAT& cat = Le(grupo.S2210, "evtCAT", "[ideRegistrador]\r\nnrInsc=11222333000181\r\n");
  EXPECT_EQ(cat.IdeRegistrador.tpRegistrador, tpTpRegistrador::trEmpregador);
  EXPECT_EQ(cat.IdeRegistrador.tpInsc, tpTpInsc::tiCNPJ);
  EXPECT_EQ(cat.Cat.Atestado.dtAtendimento, 0) << "no certificate date, no certificate";

  // exame02 exists but its date is empty, so it adds no exam and the count stays at 1.
  const TevtMonit& aso =
      Le(grupo.S2220, "evtMonit", "[exame01]\r\ndtExm=09/07/2018\r\n[exame02]\r\ndtExm=\r\n");
  ASSERT_EQ(aso.Aso.Exame.Count(), 1u);
  const TRespMonit& resp = aso.Aso.Exame[0].respMonit;
  EXPECT_EQ(resp.NisResp, "");
  EXPECT_EQ(resp.NrConsClasse, "");
  EXPECT_EQ(resp.UfConsClasse, std::nullopt);
}

// Reading does not choose between the two groups: each is taken when its own date is given, so
// both may be filled in one event.
TEST_F(LeituraIniSaudeTest, NoticeAndCancellationAreReadByTheirDates) {
  const TEvtAvPrevio& ambos =
      Le(grupo.S2250, "evtAvPrevio",
         "[detAvPrevio]\r\ndtAvPrv=03/09/2018\r\n[cancAvPrevio]\r\ndtCancAvPrv=10/09/2018\r\n"
         "mtvCancAvPrevio=9\r\n");
  EXPECT_NE(ambos.InfoAvPrevio.DetAvPrevio.dtAvPrv, 0);
  EXPECT_EQ(ambos.InfoAvPrevio.CancAvPrevio.mtvCancAvPrevio, tpMtvCancAvPrevio::mcOutros);

  // Two keys of the notice are given but not dtAvPrv, so the whole group is passed over:
  // observacao stays empty and no detAvPrevio is written.
  const TEvtAvPrevio& semData =
      Le(grupo.S2250, "evtAvPrevio", "[detAvPrevio]\r\ntpAvPrevio=4\r\nobservacao=SEM DATA\r\n");
  EXPECT_EQ(semData.InfoAvPrevio.DetAvPrevio.observacao, "");
  EXPECT_EQ(SaidaXml(semData).find("<detAvPrevio>"), std::string::npos);
}

TEST_F(LeituraIniSaudeTest, KeysNobodyGaveAssertNoTrafficAccidentAndNoState) {
  // Reason 01 is one of those for which the kind of traffic accident may be written, so the
  // missing element can only come from the missing key.
  const TEvtAfastTemp& e = Le(grupo.S2230, "evtAfastTemp",
                              Secao("iniAfastamento", "dtIniAfast=05/06/2018\r\ncodMotAfast=01") +
                                  Secao("infoAtestado1", "codCID=S525\r\nqtDiasAfast=3") +
                                  Secao("emitente1", "nmEmit=ANA LIMA\r\nnrOc=CRM123"));
  const std::string& xml = SaidaXml(e);
  EXPECT_EQ(xml.find("<tpAcidTransito>"), std::string::npos) << xml;
  // No council is guessed either: the empty element makes the schema refuse the event.
  EXPECT_NE(xml.find("<emitente><nmEmit>ANA LIMA</nmEmit><ideOC/><nrOc>CRM123</nrOc>"
                     "</emitente>"),
            std::string::npos)
      << xml;
}

namespace {

// A flag or state that no key gave is not written: an optional field is left out, a required
// one goes out empty so that the schema refuses the event instead of sending a guessed fact.
struct CasoNaoDado {
  // When valor is given, the tag must appear with exactly that value and obrigatorio plays no
  // part. When it is empty, obrigatorio decides between an empty element and no element.
  const char* nome;
  const char* evento;
  std::string corpo;
  const char* tag;
  const char* valor; // "" when the key is missing
  bool obrigatorio;
  const char* grupo = nullptr; // where the tag is looked for, when not the whole event
};

void PrintTo(const CasoNaoDado& c, std::ostream* os) {
  *os << c.nome;
}

// The accident's own section comes last so that a case can add keys to it.
const std::string kCat = Secao("cat", "dtAcid=02/05/2018\r\ntpAcid=1.0.01");
// Built from kCat, which must therefore be defined above it: objects of one source file are
// initialised in the order of their definitions. The same holds for kNaoDados below.
const std::string kAcidente = Secao("localAcidente", "tpLocal=1") + kCat;
const std::string kAtestado = Secao("atestado", "dtAtendimento=02/05/2018\r\ncodCID=S525");
// Ends inside exame01, so a case adds a key of the exam just by appending it, as indResult=3 does.
const std::string kExame = Secao("aso", "dtAso=09/07/2018") + Secao("exame01", "dtExm=09/07/2018");
const std::string kAfastamento = Secao("iniAfastamento", "dtIniAfast=05/06/2018\r\ncodMotAfast=01");
// Holds environment 01 with factor 001, so the cases attach equipment to it with sections numbered
// 0100101.
const std::string kFator = Secao("iniExpRisco", "dtIniCondicao=01/07/2018") +
                           Secao("infoAmb01", "codAmb=PRENSAS") +
                           Secao("fatRisco01001", "codFatRis=02001\r\nutilizEPC=2\r\nutilizEPI=2");
const std::string kEstagio =
    Secao("infoTSVInicio", "codCateg=901\r\ndtInicio=01/03/2018") +
    Secao("infoEstagiario", "natEstagio=O\r\nnivEstagio=2\r\ndtPrevTerm=28/02/2019") +
    Secao("instEnsino", "cnpjInstEnsino=11222333000181\r\nnmRazao=ESCOLA");

// Several fields come as a pair, missing and given. CatObito expects <indCatObito/>, while
// CatObitoDado appends the key and expects the value N. UfDoAcidenteDada cannot append to
// kAcidente, since uf belongs to localAcidente and not to the closing cat section, so it builds
// its text anew.
const CasoNaoDado kNaoDados[] = {
    {"CatObito", "evtCAT", kAcidente, "indCatObito", "", true},
    {"CatObitoDado", "evtCAT", kAcidente + "indCatObito=N\r\n", "indCatObito", "N", true},
    {"Lateralidade", "evtCAT", kAcidente + Secao("parteAtingida01", "codParteAting=753030000"),
     "lateralidade", "", true},
    {"ComunPolicia", "evtCAT", kAcidente, "indComunPolicia", "", true},
    {"UfDoAcidente", "evtCAT", kAcidente, "uf", "", false},
    {"UfDoAcidenteDada", "evtCAT", Secao("localAcidente", "uf=MG") + kCat, "uf", "MG", false},
    {"Internacao", "evtCAT", kAcidente + kAtestado, "indInternacao", "", true},
    {"Afastamento", "evtCAT", kAcidente + kAtestado, "indAfast", "", true},
    {"UfDoEmitente", "evtCAT", kAcidente + kAtestado + Secao("emitente", "nmEmit=ANA\r\nnrOc=1"),
     "ufOC", "", false},
    {"AptidaoDoAso", "evtMonit", kExame, "resAso", "", true},
    {"ResultadoDoExame", "evtMonit", kExame, "indResult", "", false},
    {"ResultadoDoExameDado", "evtMonit", kExame + "indResult=3\r\n", "indResult", "3", false},
    {"UfDoCrm", "evtMonit", kExame + Secao("medico", "nmMed=ANA\r\nnrCRM=123"), "ufCRM", "", true},
    {"UfDoResponsavel", "evtMonit", kExame + Secao("respMonit01", "nisResp=1\r\nnrConsClasse=2"),
     "ufConsClasse", "", false},
    {"MesmoMotivo", "evtAfastTemp", kAfastamento, "infoMesmoMtv", "", false},
    {"MesmoMotivoDado", "evtAfastTemp", kAfastamento + "infoMesmoMtv=N\r\n", "infoMesmoMtv", "N",
     false},
    {"EficaciaEpc", "evtExpRisco", kFator + Secao("epc0100101", "dscEpc=EXAUSTOR"), "eficEpc", "",
     false},
    {"EficaciaEpi", "evtExpRisco", kFator + Secao("epi0100101", "caEPI=111"), "eficEpi", "", true},
    {"HigienizacaoEpi", "evtExpRisco", kFator + Secao("epi0100101", "caEPI=111"), "higienizacao",
     "", true},
    {"HigienizacaoEpiDada", "evtExpRisco",
     kFator + Secao("epi0100101", "caEPI=111\r\nhigienizacao=N"), "higienizacao", "N", true},
    {"UfDaEscola", "evtTSVInicio", kEstagio, "uf", "", false, "instEnsino"},
    {"UfDoAgente", "evtTSVInicio",
     kEstagio + Secao("ageIntegracao", "cnpjAgntInteg=11222333000181"), "uf", "", true},
    {"UfDoRegistro", "evtExpRisco", kFator + Secao("respReg1", "dtIni=01/01/2017\r\nnrOc=1"),
     "ufOC", "", false},
};

class NaoDadoSaudeTest : public LeituraIniSaudeTest,
                         public ::testing::WithParamInterface<CasoNaoDado> {
protected:
  // Each test has a fresh group with one event, hence index 0. Any name not listed falls through
  // to S2300, so a case for another event needs a branch of its own here.
  std::string Xml(const std::string& evento) {
    if (evento == "evtCAT")
      return SaidaXml(grupo.S2210[0].Evento());
    if (evento == "evtMonit")
      return SaidaXml(grupo.S2220[0].Evento());
    if (evento == "evtAfastTemp")
      return SaidaXml(grupo.S2230[0].Evento());
    if (evento == "evtExpRisco")
      return SaidaXml(grupo.S2240[0].Evento());
    return SaidaXml(grupo.S2300[0].Evento());
  }
};

} // namespace

TEST_P(NaoDadoSaudeTest, AMissingKeyStatesNothing) {
  const CasoNaoDado& c = GetParam();
  ASSERT_TRUE(grupo.LoadFromIni("[" + std::string(c.evento) + "]\r\n" + kCabecalho + c.corpo));
  std::string xml = Xml(c.evento);
  if (c.grupo != nullptr) {
    // This local name hides the fixture's grupo until the end of the block; here it is the tag
    // name.
    const std::string grupo = c.grupo;
    const auto inicio = xml.find("<" + grupo + ">");
    ASSERT_NE(inicio, std::string::npos) << xml;
    // Keeps the text from the opening tag up to the closing one, so a uf of another group cannot
    // answer for this one. The group was required to exist just before, so an absent tag cannot
    // pass merely because its group is absent.
    xml = xml.substr(inicio, xml.find("</" + grupo + ">") - inicio);
  }
  const std::string tag = c.tag;
  if (*c.valor != '\0')
    EXPECT_NE(xml.find("<" + tag + ">" + c.valor + "</" + tag + ">"), std::string::npos) << xml;
  else if (c.obrigatorio)
    EXPECT_NE(xml.find("<" + tag + "/>"), std::string::npos) << xml;
  else
    EXPECT_EQ(xml.find("<" + tag + ">"), std::string::npos) << xml;
}

INSTANTIATE_TEST_SUITE_P(Chaves, NaoDadoSaudeTest, ::testing::ValuesIn(kNaoDados),
                         [](const auto& info) { return std::string(info.param.nome); });

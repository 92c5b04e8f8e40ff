// The eSocial component as the application uses it: settings, the event container, the event
// folder and the signing facade together, checked by xmllint and xmlsec1.

#include "esocial/core/pcesRelogio.h"
#include "esocial/core/pcesSegundosId.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/DateTime.h"
#include "support/ComponenteeSocial.h"
#include "support/NomeDoValor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the eSocial component end to end on S-1000 events: fill an event, build its XML, sign and
// save it, then look at the event container and at the list of generated texts kept beside it.
// Cases that sign use a test environment around the component; those about settings, service
// addresses, status and version suffixes use a bare component. The later cases hand the work over
// in parts through two callbacks, one that fills the container and one that receives the signed
// part. Identifiers get the closest attention, since they must stay distinct inside a part,
// between parts and between runs.
std::string Fixture(const std::string& nome) {
  return (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/events" / nome).string();
}

// Gives an event the data shared by these tests and leaves Sequencial and Id alone, so each test
// decides how events are numbered. The failing-part test later spoils one value set here,
// NatJurid, to make a single event fail.
void PreencheS1000(TevtInfoEmpregador& e) {
  e.ModoLancamento = TModoLancamento::mlInclusao;
  e.ideEvento.TpAmb = TpTpAmb::taProducaoRestrita;
  e.ideEvento.ProcEmi = TpProcEmi::peAplicEmpregador;
  e.ideEvento.VerProc = "Varnelo 1.0";
  e.ideEmpregador.TpInsc = tpTpInsc::tiCNPJ;
  e.ideEmpregador.NrInsc = testenv::kCnpjEmpregador;
  e.infoEmpregador.idePeriodo.IniValid = "2018-01";
  // Held by reference, so the assignments below land in the event itself and not in a copy.
  TInfoCadastro& c = e.infoEmpregador.infoCadastro();
  c.NmRazao = "EMPRESA TESTE LTDA";
  c.NatJurid = "2062";
  c.IndEtt = tpSimNao::tpNao;
  c.Contato.NmCtt = "MARIA DA SILVA";
  c.Contato.CpfCtt = "11144477735";
  c.Contato.FoneFixo = "3133334444";
  c.InfoComplementares.SituacaoPJ().IndSitPJ = tpIndSitPJ::isPJSitNormal;
}

} // namespace

// The layout version is the parameter, so the same path from filling to reloading runs once for
// each layout listed in the instantiation below.
class ComponenteVersaoTest : public ::testing::TestWithParam<TVersaoeSocial> {};

TEST_P(ComponenteVersaoTest, WritesSignsAndSavesAnEventInTheEmployersFolder) {
  testenv::ComponenteeSocial c(GetParam());
  PreencheS1000(c.comp.Eventos().Iniciais().S1000.Add().evtInfoEmpregador());
  c.comp.Eventos().GerarXMLs();
  c.comp.Eventos().SaveToFiles();
  c.comp.Eventos().SaveToFiles(); // a second save rebuilds the list instead of adding to it

  // ASSERT and not EXPECT, because the next lines index the first entry, which an empty list would
  // not have.
  ASSERT_EQ(c.comp.Eventos().Gerados().Count(), 1u);
  EXPECT_EQ(c.comp.Eventos().Gerados()[0].TipoEvento, TTipoEvento::teS1000);
  // The layout shows in the text as "/v" followed by the version's own string, so an event built
  // for the other layout would fail here.
  EXPECT_NE(c.comp.Eventos().Gerados()[0].XML.find("/v" + TVersaoeSocialToStr(GetParam())),
            std::string::npos);
  c.VerificaGerados();

  // The signed text, twice in a row, loads as two events into another component.
  const std::string xml = c.comp.Eventos().Gerados()[0].XML;
  testenv::ComponenteeSocial outro(GetParam());
  // Both copies carry the same identifier. Loading neither merges nor refuses them, and the loaded
  // texts reach the generated list without GerarXMLs or SaveToFiles being called on this
  // component.
  EXPECT_TRUE(outro.comp.Eventos().LoadFromString(xml + "\r\n" + xml + "\r\n"));
  EXPECT_EQ(outro.comp.Eventos().Count(), 2u);
  EXPECT_EQ(outro.comp.Eventos().Gerados().Count(), 2u);
  outro.VerificaGerados();
  // A well-formed eSocial root with no event inside is answered with false, not with an exception.
  EXPECT_FALSE(outro.comp.Eventos().LoadFromString("<eSocial/>"));
  std::istringstream fluxo(xml);
  testenv::ComponenteeSocial terceiro(GetParam());
  EXPECT_TRUE(terceiro.comp.Eventos().LoadFromStream(fluxo));
  EXPECT_EQ(terceiro.comp.Eventos().Count(), 1u);

  // Clear has to empty both lists; a generated text left behind would no longer have an event in
  // the container.
  c.comp.Eventos().Clear();
  EXPECT_EQ(c.comp.Eventos().Count(), 0u);
  EXPECT_EQ(c.comp.Eventos().Gerados().Count(), 0u);
}

// The last argument names each case. GoogleTest accepts only letters, digits and underscores there
// and needs the names to differ, which the version string provides.
INSTANTIATE_TEST_SUITE_P(Versoes, ComponenteVersaoTest,
                         ::testing::Values(TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02),
                         [](const auto& info) { return TVersaoeSocialToStr(info.param); });

// Events numbered alike (an employee's events all take the employee's code) and made in the
// same second still get distinct identifiers; an identifier the caller gave stays as given.
TEST(ComponenteTest, EventsOfOneRunNeverShareAnIdentifier) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  // An identifier has 36 characters: "ID", one digit for the kind of inscription, 14 for its
  // number, 14 for date and time, and 5 for the sequence. Here that is 1, 11222333000000,
  // 20180101120000 and 00007, so the given one ends in the same sequence as the generated ones.
  const std::string dado = "ID1112223330000002018010112000000007";
  for (int i = 0; i < 4; ++i) {
    TevtInfoEmpregador& e = c.comp.Eventos().Iniciais().S1000.Add().evtInfoEmpregador();
    PreencheS1000(e);
    e.Sequencial = 7;
    // Only the last of the four brings its own identifier; the first three have to be told apart
    // by the component.
    if (i == 3)
      e.Id = dado;
  }
  c.comp.Eventos().GerarXMLs();
  c.comp.Eventos().SaveToFiles();

  std::set<std::string> ids;
  for (std::size_t i = 0; i < 4; ++i) {
    const TevtInfoEmpregador& e = c.comp.Eventos().Iniciais().S1000.Items(i).evtInfoEmpregador();
    ids.insert(e.Id);
    // The identifier must agree in two places, the event object and the text built from it. One
    // changed in the object alone would no longer name the text that was signed.
    EXPECT_NE(e.XML().find("Id=\"" + e.Id + "\""), std::string::npos);
  }
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(c.comp.Eventos().Iniciais().S1000.Items(3).evtInfoEmpregador().Id, dado);
  c.VerificaGerados();
}

TEST(ComponenteIni, AnIniEventIsReadSignedAndSavedThroughTheComponent) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  // Loading from INI does the whole job in one call: the event is in its list and its text among
  // the generated ones, with no separate GerarXMLs or SaveToFiles.
  EXPECT_TRUE(
      c.comp.Eventos().LoadFromStringINI(testenv::readFile(Fixture("S1000-alteracao.ini"))));
  ASSERT_EQ(c.comp.Eventos().Iniciais().S1000.Count(), 1u);
  EXPECT_EQ(c.comp.Eventos().Gerados().Count(), 1u);
  c.VerificaGerados();

  // The file form reads the same; a text naming no event adds nothing and says so.
  EXPECT_TRUE(c.comp.Eventos().LoadFromIni(Fixture("S1000-alteracao.ini")));
  // The counts below stay at 2, one for each successful load of the same fixture, so the refused
  // text left nothing behind in either list.
  EXPECT_FALSE(c.comp.Eventos().LoadFromStringINI("[semEvento]\nchave=1\n"));
  EXPECT_EQ(c.comp.Eventos().Count(), 2u);
  EXPECT_EQ(c.comp.Eventos().Gerados().Count(), 2u);
  // A file that does not exist raises, while a text that names no event gives false; callers have
  // to handle the two differently.
  EXPECT_THROW(c.comp.Eventos().LoadFromIni((c.pasta / "nao-existe.ini").string()),
               EZEVeeSocialException);
}

TEST(ComponenteServicos, IdentityAndServiceAddressesComeFromTheESocialSettings) {
  TZEVeeSocial comp;
  EXPECT_EQ(comp.About(), "ZEVeeSocial Ver: 2.4.1");
  EXPECT_EQ(comp.GetNomeModeloDFe(), "eSocial");
  EXPECT_EQ(comp.GetNameSpaceURI(),
            " http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/v1_1_0");
  EXPECT_EQ(comp.SSL().SSLDgst(), TSSLDgst::dgstSHA256);
  EXPECT_EQ(comp.Configuracoes().SessaoIni(), "eSocial");
  EXPECT_EQ(comp.Configuracoes().WebServices().ResourceName(), "ZEVeeSocialServicos");

  // A service that is not one of eSocial's gives an empty schema name instead of an error.
  const std::pair<const char*, const char*> schemas[] = {
      {"EnviarLoteEventos", "EnvioLoteEventos"},
      {"ConsultarLoteEventos", "ConsultaLoteEventos"},
      {"NFeAutorizacao", ""}};
  for (const auto& [servico, schema] : schemas)
    EXPECT_EQ(comp.NomeSchemaDoServico(servico), schema) << servico;

  // The address depends on both environment and layout: the first two rows differ only in the
  // environment, the last two only in the layout.
  struct Caso {
    TpcnTipoAmbiente ambiente;
    TLayOut layout;
    const char* url;
  };
  const Caso casos[] = {
      {TpcnTipoAmbiente::taHomologacao, TLayOut::LayEnvioLoteEventos,
       "https://webservices.producaorestrita.esocial.gov.br/servicos/empregador/"
       "enviarloteeventos/WsEnviarLoteEventos.svc"},
      {TpcnTipoAmbiente::taProducao, TLayOut::LayEnvioLoteEventos,
       "https://webservices.envio.esocial.gov.br/servicos/empregador/enviarloteeventos/"
       "WsEnviarLoteEventos.svc"},
      {TpcnTipoAmbiente::taProducao, TLayOut::LayConsultaLoteEventos,
       "https://webservices.consulta.esocial.gov.br/servicos/empregador/consultarloteeventos/"
       "WsConsultarLoteEventos.svc"},
  };
  // Set before the loop because the version returned for every row follows from it: ve02_04_02
  // comes back as the number 2.0402.
  comp.Configuracoes().Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
  for (const Caso& c : casos) {
    comp.Configuracoes().WebServices().SetAmbiente(c.ambiente);
    // Starts at a value other than the expected one, so a call that left the argument untouched
    // would fail the comparison.
    double versao = 1.0;
    std::string url;
    comp.LerServicoDeParams(c.layout, versao, url);
    EXPECT_EQ(url, c.url);
    EXPECT_DOUBLE_EQ(versao, 2.0402);
  }
}

TEST(ComponenteConfiguracoes, CopyingTheSettingsKeepsTheESocialOnes) {
  TZEVeeSocial comp;
  TConfiguracoeseSocial& de = comp.Configuracoes();
  de.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
  de.Geral().SetTipoEmpregador(TEmpregador::tePessoaFisica);
  de.Geral().SetIdEmpregador("11144477735");
  de.Geral().SetIdTransmissor("11222333000181");
  de.Arquivos().SetPatheSocial("/srv/esocial");
  de.Arquivos().SetEmissaoPatheSocial(true);

  // One check serves both ways of carrying the settings, Assign and INI, so a setting added here
  // is tested in both.
  const auto confere = [](TConfiguracoeseSocial& c) {
    EXPECT_EQ(c.Geral().VersaoDF(), TVersaoeSocial::ve02_04_02);
    EXPECT_EQ(c.Geral().TipoEmpregador(), TEmpregador::tePessoaFisica);
    EXPECT_EQ(c.Geral().IdEmpregador(), "11144477735");
    EXPECT_EQ(c.Geral().IdTransmissor(), "11222333000181");
    EXPECT_EQ(c.Arquivos().PatheSocial(), "/srv/esocial");
    EXPECT_TRUE(c.Arquivos().EmissaoPatheSocial());
  };
  TConfiguracoeseSocial copia;
  // Starts from a fresh object, so what the check finds can only have come through Assign.
  copia.Assign(de);
  confere(copia);

  // The INI form carries them in the "eSocial" section, the enumerations as ordinals.
  platform::TMemIniFile ini;
  de.GravarIni(ini);
  // Stored files hold the position of the enumerator, not its name: ve02_04_02 is written as 1 and
  // tePessoaFisica as 2. Reordering either enumeration would change the meaning of INI files
  // already written.
  EXPECT_EQ(ini.ReadString("eSocial", "VersaoDF", ""), "1");
  EXPECT_EQ(ini.ReadString("eSocial", "TipoEmpregador", ""), "2");
  TZEVeeSocial outro;
  outro.Configuracoes().LerIni(ini);
  confere(outro.Configuracoes());
}

TEST(ComponenteServicos, StatusChangesReachTheHookOnlyWhenTheyChange) {
  TZEVeeSocial comp;
  int avisos = 0;
  comp.OnStatusChange = [&](TZEVeDFe&) { ++avisos; };
  // A new component is already idle, so setting stIdle is no change and the hook stays silent.
  comp.SetStatus(TStatusZEVeeSocial::stIdle);
  EXPECT_EQ(avisos, 0);
  comp.SetStatus(TStatusZEVeeSocial::stConsultaLote);
  // Repeats the status just set; the count of 1 below shows that only the first of the two calls
  // reached the hook.
  comp.SetStatus(TStatusZEVeeSocial::stConsultaLote);
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(comp.Status(), TStatusZEVeeSocial::stConsultaLote);
}

TEST(ComponenteServicos, VersionSuffixesBothWays) {
  TZEVeeSocial comp;
  EXPECT_EQ(comp.VersaoParaSufixo(2.04), "2_0_4");
  // Zero stands for no version and gives an empty suffix. In the other direction, a suffix that is
  // not numeric gives 0.
  EXPECT_EQ(comp.VersaoParaSufixo(0), "");
  EXPECT_DOUBLE_EQ(comp.SufixoParaVersao("2_0_4"), 2.04);
  EXPECT_DOUBLE_EQ(comp.SufixoParaVersao("2_0"), 2.00);
  EXPECT_DOUBLE_EQ(comp.SufixoParaVersao("x_y"), 0);
}

TEST(ComponenteEmPartes, EachPartIsSignedSavedHandedOverAndDropped) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  c.comp.Configuracoes().Geral().SetSalvar(true);
  int feitos = 0;
  std::vector<std::size_t> partes;
  std::vector<std::string> ids;
  // The first callback fills up to maximo events, the second receives them signed, and the last
  // argument is the size of a part. The return value counts the events handed over.
  const std::size_t entregues = c.comp.AssinarEventosEmPartes(
      [&](TEventos& eventos, std::size_t maximo) {
        // Holds on every call, so the previous part has already been dropped when the next one is
        // filled.
        EXPECT_EQ(eventos.Count(), 0u);
        // Stops at seven events in all. With parts of three the calls add 3, 3 and 1, which is
        // what partes must show.
        for (std::size_t i = 0; i < maximo && feitos < 7; ++i) {
          TevtInfoEmpregador& e = eventos.Iniciais().S1000.Add().evtInfoEmpregador();
          PreencheS1000(e);
          e.Sequencial = ++feitos;
        }
      },
      [&](TZEVeeSocial& comp) {
        partes.push_back(comp.Eventos().Count());
        EXPECT_EQ(comp.Eventos().Gerados().Count(), comp.Eventos().Count());
        // Checked inside the callback because both lists are emptied after the handover, as the
        // end of the test confirms.
        c.VerificaGerados();
        // Takes the whole attribute: 4 characters for Id=", 36 for the identifier and 1 for the
        // closing quote make 41.
        for (const TGeradosCollectionItem& g : comp.Eventos().Gerados())
          ids.push_back(g.XML.substr(g.XML.find("Id=\""), 41));
      },
      3);
  EXPECT_EQ(entregues, 7u);
  EXPECT_EQ(partes, (std::vector<std::size_t>{3, 3, 1}));
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 7u);
  EXPECT_EQ(c.comp.Eventos().Count(), 0u);
  EXPECT_EQ(c.comp.Eventos().Gerados().Count(), 0u);
}

// Events numbered alike in different parts of one run, made in the same second: the later part
// does not repeat an identifier an earlier part handed over.
TEST(ComponenteEmPartes, PartsOfOneRunNeverShareAnIdentifier) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  int feitos = 0;
  std::vector<std::string> ids;
  c.comp.AssinarEventosEmPartes(
      [&](TEventos& eventos, std::size_t maximo) {
        for (std::size_t i = 0; i < maximo && feitos < 6; ++i, ++feitos) {
          TevtInfoEmpregador& e = eventos.Iniciais().S1000.Add().evtInfoEmpregador();
          PreencheS1000(e);
          // The same sequence for all six events, so neither the events of one part nor those of
          // different parts can be told apart by it.
          e.Sequencial = 7;
        }
      },
      [&](TZEVeeSocial& comp) {
        // The identifiers are copied out here, while the part is still in the container.
        for (std::size_t i = 0; i < comp.Eventos().Iniciais().S1000.Count(); ++i)
          ids.push_back(comp.Eventos().Iniciais().S1000.Items(i).evtInfoEmpregador().Id);
      },
      2);
  ASSERT_EQ(ids.size(), 6u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 6u);
  // Position 31 is where the sequence starts, after 2 + 1 + 14 + 14 characters. It must still read
  // 00007, so the identifiers can differ only in the characters before it.
  for (const std::string& id : ids)
    EXPECT_EQ(id.substr(31), "00007") << "the history finds the record by it: " << id;
}

// Two sends made in the same second of the program's clock, each numbering its event 1: the
// second does not repeat the first one's identifier, even when the first send failed (it may
// have reached eSocial all the same). The sequence stays; the second moves on.
TEST(ComponenteEmPartes, RunsOfOneComponentNeverShareAnIdentifier) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  const testenv::TempDir dados;
  // Only its address matters: it identifies the owner when the clock and the folder are set and
  // again when they are released.
  const int dono = 0;
  DefineRelogioeSocial([] { return platform::EncodeDateTime(2018, 7, 5, 10, 11, 12); }, &dono);
  DefinePastaSegundosId(dados.path().string(), &dono);
  // Clock and folder are set through free functions, not on the component, so they have to be
  // released even when an ASSERT returns early or an exception leaves the test. Declared after
  // dados, this object is destroyed first, and the folder is released before the temporary
  // directory goes away.
  struct Libera {
    const void* dono;
    ~Libera() {
      LiberaRelogioeSocial(dono);
      LiberaPastaSegundosId(dono);
    }
  } libera{&dono};

  std::vector<std::string> ids;
  const auto rodada = [&](bool falha) {
    bool feito = false;
    c.comp.AssinarEventosEmPartes(
        [&](TEventos& eventos, std::size_t) {
          // exchange returns the old value: the first call sees false and adds the event, a later
          // one sees true and adds nothing, which tells the run there is no more to do. The flag
          // is local to rodada, so each run gets one event.
          if (std::exchange(feito, true))
            return;
          TevtInfoEmpregador& e = eventos.Iniciais().S1000.Add().evtInfoEmpregador();
          PreencheS1000(e);
          e.Sequencial = 1;
        },
        [&](TZEVeeSocial& comp) {
          // Recorded before the exception, so the identifier of the failed send takes part in the
          // comparison.
          ids.push_back(comp.Eventos().Iniciais().S1000.Items(0).evtInfoEmpregador().Id);
          if (falha)
            throw EZEVeeSocialException("sem resposta");
        });
  };
  EXPECT_THROW(rodada(true), EZEVeeSocialException);
  rodada(false);
  rodada(false);
  ASSERT_EQ(ids.size(), 3u);
  // The first run gets the clock's second unchanged: 2018-07-05 10:11:12 becomes 20180705101112 at
  // positions 17 to 30.
  EXPECT_EQ(ids[0].substr(17, 14), "20180705101112") << ids[0];
  for (const std::string& id : ids)
    EXPECT_EQ(id.substr(31), "00001") << id;
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u)
      << ids[0] << " " << ids[1] << " " << ids[2];
}

TEST(ComponenteEmPartes, AFailingPartEndsTheRunAndStaysInTheContainers) {
  testenv::ComponenteeSocial c(TVersaoeSocial::ve02_04_02);
  int feitos = 0;
  int entregas = 0;
  EXPECT_THROW(c.comp.AssinarEventosEmPartes(
                   [&](TEventos& eventos, std::size_t maximo) {
                     // Has no limit of its own, unlike the fillers above, so only the failure can
                     // end this run.
                     for (std::size_t i = 0; i < maximo; ++i) {
                       TevtInfoEmpregador& e = eventos.Iniciais().S1000.Add().evtInfoEmpregador();
                       PreencheS1000(e);
                       e.Sequencial = ++feitos;
                       // With parts of two, the third event opens the second part. The first part
                       // is delivered and the second fails before its handover, leaving one
                       // delivery and events 3 and 4 in the container.
                       if (feitos == 3)
                         e.infoEmpregador.infoCadastro().NatJurid = "X";
                     }
                   },
                   [&](TZEVeeSocial&) { ++entregas; }, 2),
               EZEVeeSocialException);
  EXPECT_EQ(entregas, 1);
  EXPECT_EQ(c.comp.Eventos().Count(), 2u);
}

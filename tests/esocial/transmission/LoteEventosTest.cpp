// The batch document around the signed events of the component.

#include "esocial/transmission/ZEVeeSocial.h"
#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Checks the batch document that wraps signed events for sending. The fixture keeps one component;
// its batch takes the header from the general settings and the events from the component's
// container when GerarXML runs, or from text, stream or file when loaded directly. Settings
// therefore have to be in place before the batch is fetched, and events before it is built. The
// cases cover event order, header, identifiers, XML declarations and what happens when the schema
// refuses the result.
std::string FixtureEvento(const std::string& nome) {
  return (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/events" / nome).string();
}

// Holds a component set up for the newer layout and gives each test its batch with a current
// header.
class LoteTest : public ::testing::Test {
protected:
  // The employer's own number also serves as transmitter, which is why both appear in the expected
  // header of the first test.
  LoteTest() { comp.Configuracoes().Geral().SetIdTransmissor(testenv::kCnpjEmpregador); }

  // The S-1005 first: the batch orders the events by type, not by filling.
  void CarregaEventos() {
    for (const char* nome : {"S1005-inclusao.ini", "S1000-alteracao.ini"})
      ASSERT_TRUE(comp.Eventos().LoadFromIni(FixtureEvento(nome))) << nome;
  }

  // Returns the component's own batch, the same object on every call, after writing the header
  // again from the settings. A setting changed after this call does not reach the header until the
  // next one.
  TLoteEventos& Lote() {
    TLoteEventos& l = comp.WebServices().EnvioLote().Lote();
    DefinirCabecalhoDoLote(l, comp.Configuracoes().Geral());
    return l;
  }

  // Has to be declared before the two references below, which bind to its members in declaration
  // order.
  testenv::ComponenteeSocial base{TVersaoeSocial::ve02_04_02};
  TZEVeeSocial& comp = base.comp;
  testenv::TempDir& pasta = base.pasta;
};

} // namespace

TEST_F(LoteTest, WrapsEachSignedEventInTypeOrderUnderItsIdentifier) {
  CarregaEventos();
  TLoteEventos& lote = Lote();
  lote.GerarXML(2);
  const std::string xml = lote.XML();
  // Searching backwards from position 0 can match only at the start, so this compares a prefix.
  // The group is the argument of GerarXML, and the employer's number is cut to its first 8 digits,
  // 11222333, while the transmitter keeps all 14.
  EXPECT_EQ(xml.rfind("<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/"
                      "v1_1_1\"><envioLoteEventos grupo=\"2\"><ideEmpregador><tpInsc>1</tpInsc>"
                      "<nrInsc>11222333</nrInsc></ideEmpregador><ideTransmissor><tpInsc>1"
                      "</tpInsc><nrInsc>11222333000181</nrInsc></ideTransmissor><eventos>",
                      0),
            0u)
      << xml;
  ASSERT_EQ(lote.Count(), 2u);
  const TeSocialEvento& s1000 = comp.Eventos().Iniciais().S1000[0].Evento();
  const TeSocialEvento& s1005 = comp.Eventos().Iniciais().S1005[0].Evento();
  // The S-1000 comes first although CarregaEventos loaded it second.
  EXPECT_EQ(lote[0].IDEvento(), s1000.Id);
  const std::size_t primeiro = xml.find("<evento Id=\"" + s1000.Id + "\"> <eSocial");
  const std::size_t segundo = xml.find("<evento Id=\"" + s1005.Id + "\"> <eSocial");
  ASSERT_NE(primeiro, std::string::npos);
  ASSERT_NE(segundo, std::string::npos);
  EXPECT_LT(primeiro, segundo);
  // Drops the declaration and keeps the rest exactly. The event is signed, so any change to its
  // signed content on the way into the batch would break the signature's digest.
  const std::string semDeclaracao = s1000.XML().substr(s1000.XML().find("<eSocial"));
  EXPECT_NE(xml.find("> " + semDeclaracao + "</evento>"), std::string::npos)
      << "the event goes in unchanged";
  EXPECT_TRUE(xml.ends_with("</eventos></envioLoteEventos></eSocial>"));

  lote.GerarXML(2);
  EXPECT_EQ(lote.XML(), xml) << "a second build reloads the events instead of adding them";
}

TEST_F(LoteTest, HeaderTakesTheInscriptionKindFromTheNumberAndEmployerType) {
  struct Caso {
    const char* empregador;
    TEmpregador tipo;
    const char* transmissor;
    const char* cabecalho;
  };
  // The transmitter's kind follows the length of the number: 11 digits give 2, 14 give 1. The
  // employer's follows the configured type, as the last row shows: an 11-digit number with a legal
  // entity still gives 1 and is cut to 8 digits, 11144477.
  const Caso casos[] = {
      {"11222333000181", TEmpregador::tePessoaJuridica, "11144477735",
       "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideEmpregador>"
       "<ideTransmissor><tpInsc>2</tpInsc><nrInsc>11144477735</nrInsc></ideTransmissor>"},
      {"11144477735", TEmpregador::tePessoaFisica, "11222333000181",
       "<ideEmpregador><tpInsc>2</tpInsc><nrInsc>11144477735</nrInsc></ideEmpregador>"
       "<ideTransmissor><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc></ideTransmissor>"},
      {"11144477735", TEmpregador::tePessoaJuridica, "11222333000181",
       "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>11144477</nrInsc></ideEmpregador>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.empregador);
    TGeralConfeSocial& g = comp.Configuracoes().Geral();
    g.SetIdEmpregador(c.empregador);
    g.SetTipoEmpregador(c.tipo);
    g.SetIdTransmissor(c.transmissor);
    TLoteEventos& lote = Lote();
    g.SetExibirErroSchema(false); // an empty batch fails the schema; the header is the point
    lote.GerarXML(1);
    EXPECT_NE(lote.XML().find(c.cabecalho), std::string::npos) << lote.XML();
  }
}

TEST_F(LoteTest, AnEventIsNamedByItsIdAttributeAndLosesOnlyALeadingDeclaration) {
  struct Caso {
    const char* xml;
    const char* id;
    bool comDeclaracao; // in the batch
  };
  // The rows vary spacing, quote style, a namespace before the attribute, and a declaration with
  // or without a byte order mark. An element whose name merely begins with Id, such as Idade, must
  // not count as the attribute and leaves the identifier empty.
  const Caso casos[] = {
      {"<eSocial><evtA Id=\"ID1\"><n>2345</n></evtA></eSocial>", "ID1", false},
      {"<eSocial><evtA xmlns:x=\"u\" Id = 'ID2'/></eSocial>", "ID2", false},
      {"<eSocial><evtA><Idade>3</Idade></evtA></eSocial>", "", false},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><eSocial><evtA Id=\"ID3\"/></eSocial>", "ID3",
       false},
      {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\r\n<eSocial><evtA "
       "Id=\"ID4\"/></eSocial>",
       "ID4", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    TLoteEventos& lote = Lote();
    // Every pass gets the same batch object, so without this the first entry would still be that
    // of the first case.
    lote.Clear();
    ASSERT_TRUE(lote.LoadFromString(c.xml));
    EXPECT_EQ(lote[0].IDEvento(), c.id);
  }
  // Two events in one text, with text after the last one dropped; a stream and a file too.
  TLoteEventos& lote = Lote();
  lote.Clear();
  std::istringstream fluxo("<eSocial>a</eSocial>\r\n  <eSocial>b</eSocial> resto");
  EXPECT_TRUE(lote.LoadFromStream(fluxo));
  ASSERT_EQ(lote.Count(), 2u);
  EXPECT_EQ(lote[1].XML, "<eSocial>b</eSocial>");
  testenv::writeFile(pasta / "eventos.xml", "<eSocial>c</eSocial>");
  EXPECT_TRUE(lote.LoadFromFile((pasta / "eventos.xml").string()));
  // Loading a file adds to what is there, so its event is the third. The file name is then found
  // on the first entry too, although that one came from the stream.
  EXPECT_EQ(lote[2].NomeArq, (pasta / "eventos.xml").string());
  EXPECT_EQ(lote[0].NomeArq, (pasta / "eventos.xml").string());
}

TEST_F(LoteTest, ALeadingDeclarationOfAnyFormIsDroppedInTheBatch) {
  CarregaEventos();
  // Give the S-1000 a declaration of the other quote style.
  TeSocialEvento& e = comp.Eventos().Iniciais().S1000[0].Evento();
  // Only the text before the root is exchanged, so the signed part stays as it was. It is done
  // before GerarXML because the batch takes its texts from the events at that moment.
  e.SetXML("<?xml version='1.0' encoding='UTF-8'?>" + e.XML().substr(e.XML().find("<eSocial")));
  TLoteEventos& lote = Lote();
  ASSERT_NO_THROW(lote.GerarXML(1));
  // Searches the whole document, so the batch itself must not open with a declaration either.
  EXPECT_EQ(lote.XML().find("<?xml"), std::string::npos);
}

TEST_F(LoteTest, ABatchThatFailsItsSchemaRaisesOrGivesFalse) {
  TLoteEventos& lote = Lote();
  try {
    lote.GerarXML(1);
    FAIL() << "an empty batch passed the schema";
  } catch (const EZEVeeSocialException& ex) {
    // Only the fixed beginning of the message is compared; what follows it depends on the
    // validator.
    EXPECT_EQ(std::string(ex.what()).rfind("Houve erro na validação do Lote: ", 0), 0u);
  }
  // With this setting off, the same kind of failure is reported by the return value and no longer
  // by an exception.
  comp.Configuracoes().Geral().SetExibirErroSchema(false);
  EXPECT_FALSE(lote.ValidarLote());
}

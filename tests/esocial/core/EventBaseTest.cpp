// The event base: the identifier, one signed and validated document per run, the errors of
// signing and schema, the stored text and the saved file.

#include "EventProbe.h"

#include "platform/DateTime.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using testenv::TeSocialTestOwner;

namespace {

// Drives the event base through a probe event, with a fake backend in the owner that records what
// is signed and validated. The key tests call GerarChaveEsocial directly with a fixed moment. The
// GerarXML tests run a whole generation and then compare the writer's text, the stored text and
// the fake's records, or the exception when signing, schema or body fails. The last tests enter by
// SetXML, where a text that has a signature is only stored and one without is signed and
// validated, and leave by SaveToFile.
struct ChaveCaso {
  const char* nome;
  TEmpregador tipo;
  const char* numero;
  int sequencial;
  const char* esperado;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ChaveCaso. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ChaveCaso& c, std::ostream* os) {
  *os << c.nome;
}

// Month, day, hour, minute and second have one digit each, so the expected keys also prove the
// zero padding: 20180701090503.
const platform::TDateTime kEmissao = platform::EncodeDateTime(2018, 7, 1, 9, 5, 3);

} // namespace

class ChaveEsocialTest : public ::testing::TestWithParam<ChaveCaso> {};

// The key is ID, one digit for the kind of number, the number filled with zeros on the right to 14
// places, 14 digits of date and time and 5 of sequence: 2 + 1 + 14 + 14 + 5 = 36. Number
// 12345678000190 with sequence 7 gives ID, 1, 12345678000000, 20180701090503, 00007.
TEST_P(ChaveEsocialTest, BuildsTheIdentifierFromTheEmployerNumber) {
  const ChaveCaso& c = GetParam();
  TeSocialTestOwner owner;
  owner.tipoEmpregador = c.tipo;
  TEventoSonda evento(owner);
  const std::string id = evento.GerarChaveEsocial(kEmissao, c.numero, c.sequencial);
  EXPECT_EQ(id, c.esperado);
  EXPECT_EQ(id.size(), 36u);
}

// A CNPJ is cut to its first 8 digits, except for the federal executive body, which keeps all 14;
// a CPF keeps its 11 and gets three zeros. The test names come from nome, so it must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formas, ChaveEsocialTest,
    ::testing::Values(ChaveCaso{"PessoaJuridicaUsaARaiz", TEmpregador::tePessoaJuridica,
                                "12345678000190", 7, "ID1123456780000002018070109050300007"},
                      ChaveCaso{"OrgaoPublicoUsaARaiz", TEmpregador::teOrgaoPublico,
                                "12345678000190", 7, "ID1123456780000002018070109050300007"},
                      ChaveCaso{"PessoaFisicaCompletaComZeros", TEmpregador::tePessoaFisica,
                                "12345678901", 42, "ID2123456789010002018070109050300042"},
                      ChaveCaso{"OrgaoFederalUsaONumeroInteiro",
                                TEmpregador::teOrgaoPublicoExecutivoFederal, "12345678000190", 1,
                                "ID1123456780001902018070109050300001"},
                      // Punctuation must neither shorten the root nor change the kind of number.
                      ChaveCaso{"CnpjPontuado", TEmpregador::tePessoaJuridica, "12.345.678/0001-90",
                                7, "ID1123456780000002018070109050300007"},
                      ChaveCaso{"CpfPontuado", TEmpregador::tePessoaFisica, "123.456.789-01", 42,
                                "ID2123456789010002018070109050300042"},
                      ChaveCaso{"SequenciaLongaGuardaOsUltimosCinco", TEmpregador::tePessoaJuridica,
                                "12345678000190", 1234567, "ID1123456780000002018070109050334567"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ChaveEsocial, KeepsAnIdentifierThatIsAlreadyComplete) {
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  // Number, moment and sequence inside this Id differ from the arguments below, so a key built
  // anew could not equal it.
  evento.Id = "ID1999999990000002017010100000000001";
  EXPECT_EQ(evento.GerarChaveEsocial(kEmissao, "12345678000190", 5), evento.Id);
}

TEST(ChaveEsocial, DrawsASequenceWhenNoneIsGiven) {
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  const std::string id = evento.GerarChaveEsocial(kEmissao, "12345678000190", 0);
  // Sequence 0 stands for none given. The drawn digits can't be foreseen, so the pattern fixes the
  // first 31 characters and asks only for five digits after them.
  EXPECT_TRUE(std::regex_match(id, std::regex("ID11234567800000020180701090503\\d{5}"))) << id;
  EXPECT_NE(id.substr(31), "99999");
}

class GerarXMLTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  // Built from owner, so it must stay declared after it: members are constructed in order of
  // declaration and destroyed in reverse.
  TEventoSonda evento{owner};

  void SetUp() override {
    evento.ideEmpregador.NrInsc = "11222333000181";
    evento.Sequencial = 1;
  }
};

TEST_F(GerarXMLTest, WritesHeaderEventElementSignsAndValidates) {
  // Differs from the v02_04_02 that the other tests get without setting a version, so a namespace
  // or schema name that ignored the owner's setting would fail here.
  owner.versao = TVersaoeSocial::ve02_04_01;
  ASSERT_TRUE(evento.GerarXML());

  const std::string ns = "http://www.esocial.gov.br/schema/evt/evtInfoEmpregador/v02_04_01";
  EXPECT_EQ(owner.fake.nameSpaceURI, ns);
  EXPECT_EQ(evento.VersaoDF(), TVersaoeSocial::ve02_04_01);
  const std::string& xml = SaidaXml(evento);
  // A search with rfind from position 0 can match only at the start, so the result 0 means that
  // the text begins with this prefix.
  EXPECT_EQ(
      xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><eSocial xmlns=\"" + ns + "\">", 0), 0u)
      << xml;
  EXPECT_NE(xml.find("<evtInfoEmpregador Id=\"" + evento.Id + "\"><ideEvento>"), std::string::npos);
  EXPECT_NE(xml.find("</ideEmpregador></evtInfoEmpregador></eSocial>"), std::string::npos);

  ASSERT_EQ(owner.fake.elementosAssinados, std::vector<std::string>{"evtInfoEmpregador"});
  ASSERT_EQ(owner.fake.schemasValidados.size(), 1u);
  EXPECT_EQ(owner.fake.schemasValidados[0], owner.pathSchemas + "evtInfoEmpregador-v02_04_01.xsd");
  EXPECT_NE(evento.XML().find("<Signature"), std::string::npos);
  EXPECT_EQ(evento.XMLAssinado(), evento.XMLOriginal());
}

TEST_F(GerarXMLTest, SecondRunWritesOneDocumentAndKeepsTheIdentifier) {
  ASSERT_TRUE(evento.GerarXML());
  const std::string id = evento.Id;
  // Leaves an alert in the writer between the runs; meeting it afterwards would mean that the
  // second run kept old state.
  evento.Gerador().wAlerta("", "x", "", "alerta antigo");
  ASSERT_TRUE(evento.GerarXML());
  EXPECT_EQ(evento.Id, id);
  EXPECT_EQ(Ocorrencias(SaidaXml(evento), "<eSocial"), 1u);
  EXPECT_EQ(Ocorrencias(evento.XML(), "<eSocial"), 1u);
  for (const std::string& a : AlertasDe(evento))
    EXPECT_EQ(a.find("alerta antigo"), std::string::npos);
}

TEST_F(GerarXMLTest, MissingSigningBackEndsRaiseWithTheIdentifier) {
  struct Caso {
    TSSLCryptLib crypt;
    TSSLXmlSignLib sign;
    const char* mensagem;
  };
  // In each case one setting is unusable and the other is one that the messages recommend, so the
  // text shows which of the two checks raised.
  const Caso casos[] = {
      {TSSLCryptLib::cryNone, TSSLXmlSignLib::xsLibXml2,
       "Necessário DigestMethod Algorithm SHA256. use cryOpenSSL ou cryWinCrypt na propriedade "
       "SSLCryptLib."},
      {TSSLCryptLib::cryWinCrypt, TSSLXmlSignLib::xsMsXml,
       "Necessário DigestMethod Algorithm SHA256. use xsXmlSec ou xsLibXml2 na propriedade "
       "SSLXmlSignLib."},
  };
  for (const Caso& c : casos) {
    owner.fake.cryptLib = c.crypt;
    owner.fake.xmlSignLib = c.sign;
    try {
      evento.GerarXML();
      ADD_FAILURE() << "no error";
    } catch (const EZEVeeSocialException& e) {
      EXPECT_EQ(std::string(e.what()), "ID: " + evento.Id + "\r\n " + c.mensagem);
      EXPECT_EQ(evento.Id.size(), 36u);
    }
  }
}

TEST_F(GerarXMLTest, SchemaFailureGivesShortOrFullText) {
  owner.fake.validacaoOk = false;
  const std::string curta =
      "Falha na validação dos dados do evento: evtInfoEmpregador-v02_04_02\r\n";
  // The flag changes only the text of the exception. ErroValidacao and ErroValidacaoCompleto hold
  // the short and the full form in both rounds.
  for (bool completo : {false, true}) {
    owner.exibirErroSchema = completo;
    try {
      evento.GerarXML();
      ADD_FAILURE() << "no error";
    } catch (const EZEVeeSocialException& e) {
      const std::string esperado =
          curta + (completo ? "\r\n" + owner.fake.mensagemValidacao : std::string());
      EXPECT_EQ(std::string(e.what()), "ID: " + evento.Id + "\r\n " + esperado);
      EXPECT_EQ(evento.ErroValidacao(), curta);
      EXPECT_EQ(evento.ErroValidacaoCompleto(), curta + "\r\n" + owner.fake.mensagemValidacao);
    }
  }
}

TEST_F(GerarXMLTest, ErrorsOfTheBodyAreWrappedToo) {
  // Runs after the two header groups; a plain std::runtime_error must still come out as
  // EZEVeeSocialException with the identifier in front.
  evento.corpo = [](TEventoSonda&) { throw std::runtime_error("falha no corpo"); };
  try {
    evento.GerarXML();
    ADD_FAILURE() << "no error";
  } catch (const EZEVeeSocialException& e) {
    EXPECT_EQ(std::string(e.what()), "ID: " + evento.Id + "\r\n falha no corpo");
  }
}

TEST(EventoXML, WritingASignedTextOnlyStoresIt) {
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  const std::string assinado =
      "<eSocial><evtInfoEmpregador Id=\"ID1\"/><Signature>x</Signature></eSocial>";
  evento.SetXML(assinado);
  EXPECT_EQ(evento.XML(), assinado);
  EXPECT_TRUE(owner.fake.elementosAssinados.empty());
  EXPECT_TRUE(owner.fake.schemasValidados.empty());
}

TEST(EventoXML, WritingAnUnsignedTextSignsReadsTheIdAndValidates) {
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  // The text holds evtTabEstab although the probe's type is teS1000: the element to sign, the Id
  // and the schema name follow the text, not the type of the event.
  evento.SetXML("<eSocial xmlns=\"x\"><evtTabEstab Id=\"ID1112223330000002018070109050300001\">"
                "</evtTabEstab></eSocial>");
  EXPECT_EQ(evento.Id, "ID1112223330000002018070109050300001");
  EXPECT_EQ(owner.fake.elementosAssinados, std::vector<std::string>{"evtTabEstab"});
  ASSERT_EQ(owner.fake.schemasValidados.size(), 1u);
  EXPECT_EQ(owner.fake.schemasValidados[0], owner.pathSchemas + "evtTabEstab-v02_04_02.xsd");
  EXPECT_EQ(owner.fake.ultimoAssinado.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}

TEST(EventoXML, SaveToFileWritesLinesWithCrLfUnderTheXmlExtension) {
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  // Mixes LF with CRLF and has no final line break, to show that both become CRLF and that the
  // last line is closed too. The Signature element makes SetXML store the text without signing it.
  evento.SetXML("<a>\n<b/>\r\n<Signature/></a>");
  testenv::TempDir dir;
  EXPECT_EQ(evento.SaveToFile((dir / "evento.txt").string()), (dir / "evento.xml").string());
  EXPECT_EQ(testenv::readFile(dir / "evento.xml"), "<a>\r\n<b/>\r\n<Signature/></a>\r\n");
  // Workers' data: owner-only; and another event of this run never takes the file's place.
  EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(dir / "evento.xml").permissions()),
            0600u);
  // The same base name without an extension also ends in .xml; as evento.xml exists by now, this
  // event goes to evento-2.xml and the first file keeps its content.
  TEventoSonda outro(owner);
  outro.SetXML("<a><c/><Signature/></a>");
  EXPECT_EQ(outro.SaveToFile((dir / "evento").string()), (dir / "evento-2.xml").string());
  EXPECT_EQ(testenv::readFile(dir / "evento.xml"), "<a>\r\n<b/>\r\n<Signature/></a>\r\n");
}

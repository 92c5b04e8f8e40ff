// The straight path over text already canonical gives the same signature and verdict as the tree
// path, and refuses every text C14N or the serialiser would write otherwise.

#include "dfe/ZEVeDFeXsLibXml2Canonico.h"
#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

using namespace dfetest;

namespace {

// Compares two ways of signing and validating: straight over text that is already canonical, and
// through a parsed tree. LerTextoCanonico decides whether a text qualifies and fills a
// TTextoCanonico. The tests build small documents with Doc, send the same content the other way
// with PelaArvore, and require equal signatures, verdicts and messages. Others check that
// unsuitable texts are refused, since a text wrongly accepted would be signed over bytes that a
// verifier does not compute.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kRaiz = "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtX/v1\">";

std::string Doc(const std::string& corpo) {
  return kDecl + kRaiz + "<evtX Id=\"ID1\">" + corpo + "</evtX></eSocial>";
}

// The same document with a blank before the root's ">": no longer taken as canonical, so it
// goes the parse-and-canonicalise way, and serialises to the same bytes.
std::string PelaArvore(const std::string& xml) {
  // The first "\">" after "<eSocial" ends the root's start tag, so v1"> becomes v1" >. The text
  // must contain both: a failed search gives npos, and npos + 1 is 0, which would put the blank
  // before the declaration.
  std::string r = xml;
  r.insert(r.find("\">", r.find("<eSocial")) + 1, " ");
  return r;
}

} // namespace

TEST(TextoCanonico, SignedStraightEqualsTheTreePathWhereTheTextQualifies) {
  TDFeSSL ssl;
  ConfigurarComPFX(ssl);
  // An empty infElement stands for the root as the signed element. In the case with "Id" the
  // reference covers evtX alone, whose canonical form must carry the name space declared on the
  // root, although the text of evtX does not show it.
  struct Caso {
    const char* nome;
    std::string xml;
    const char* infElement;
    const char* idAttr;
  } casos[] = {
      {"escapes and accents", Doc("<a>R&amp;D &lt;1&gt; AÇÃO ☃ \t</a>"), "evtX", "ID"},
      {"blank text and nesting", Doc("\n <a><b>1</b>\n</a>  <c>2</c>"), "evtX", "ID"},
      {"sorted attributes", Doc("<a b=\"1 &quot;x&quot; &lt; &amp;\" c=\"\">3</a>"), "evtX", "ID"},
      {"reference by Id, inherited name space", Doc("<a>1</a>"), "evtX", "Id"},
      {"no declaration", Doc("<a>1</a>").substr(kDecl.size()), "evtX", "ID"},
      {"root is the signed element", kDecl + kRaiz + "<a>1</a></eSocial>", "", "Id"},
  };
  for (const Caso& c : casos) {
    TTextoCanonico t;
    // These two assertions make sure that both ways are really taken. If the changed text also
    // qualified, the comparison below would set the straight way against itself.
    ASSERT_TRUE(LerTextoCanonico(c.xml, c.infElement, c.idAttr, t)) << c.nome;
    ASSERT_FALSE(LerTextoCanonico(PelaArvore(c.xml), c.infElement, c.idAttr, t)) << c.nome;
    const std::string direto = ssl.Assinar(c.xml, "eSocial", c.infElement, "", "", "", c.idAttr);
    EXPECT_EQ(direto, ssl.Assinar(PelaArvore(c.xml), "eSocial", c.infElement, "", "", "", c.idAttr))
        << c.nome;
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(direto, msg, c.infElement)) << c.nome << ": " << msg;
  }
}

TEST(TextoCanonico, RefusesWhatC14NOrTheSerialiserWouldWriteOtherwise) {
  // Each text has one feature that would be written differently or cannot be accepted as it is:
  // "<a/>" becomes "<a></a>", "&#65;" becomes "A" and "\r\n" becomes "\n". The unfinished one is
  // cut at 80 characters; the declaration takes 38 and the root's start tag 62, so the cut falls
  // inside that tag.
  struct Caso {
    const char* nome;
    std::string xml;
  } casos[] = {
      {"empty element", Doc("<a/>")},
      {"blank in a tag", Doc("<a >1</a>")},
      {"single quotes", Doc("<a b='1'>1</a>")},
      {"unsorted attributes", Doc("<a c=\"1\" b=\"2\">1</a>")},
      {"attribute twice", Doc("<a b=\"1\" b=\"1\">1</a>")},
      {"name space further in", Doc("<a xmlns=\"urn:x\">1</a>")},
      {"prefixed name", Doc("<p:a xmlns:p=\"urn:x\">1</p:a>")},
      {"comment", Doc("<!-- x --><a>1</a>")},
      {"CDATA", Doc("<a><![CDATA[1]]></a>")},
      {"instruction", Doc("<?pi x?><a>1</a>")},
      {"character reference", Doc("<a>&#65;</a>")},
      {"quote entity in text", Doc("<a>&quot;</a>")},
      {"gt in text", Doc("<a>1 > 0</a>")},
      {"gt in an attribute", Doc("<a b=\"&gt;\">1</a>")},
      {"carriage return", Doc("<a>1\r\n2</a>")},
      {"tab in an attribute", Doc("<a b=\"1\t2\">1</a>")},
      {"accent in an attribute", Doc("<a b=\"Ç\">1</a>")},
      {"invalid UTF-8", Doc("<a>\xC3(</a>")},
      {"overlong UTF-8", Doc("<a>\xC0\xAF</a>")},
      {"wrong end tag", Doc("<a>1</b>")},
      {"text after the root", Doc("<a>1</a>") + "x"},
      {"another declaration", "<?xml version=\"1.0\"?>" + Doc("").substr(kDecl.size())},
      {"DOCTYPE", kDecl + "<!DOCTYPE eSocial>" + Doc("").substr(kDecl.size())},
      {"unfinished", Doc("<a>1</a>").substr(0, 80)},
      {"Id needing escapes", kDecl + kRaiz + "<evtX Id=\"a&amp;b\"></evtX></eSocial>"},
  };
  for (const Caso& c : casos) {
    TTextoCanonico t;
    // Names "Id" here because the last case depends on it: the value would go into the reference
    // URI, and "a&amp;b" needs escaping.
    EXPECT_FALSE(LerTextoCanonico(c.xml, "evtX", "Id", t)) << c.nome;
  }
}

TEST(TextoCanonico, ValidatingTheSignedTextGivesTheTreePathVerdictAndMessage) {
  TDFeSSL ssl;
  ConfigurarComPFX(ssl);
  const std::string s1000 = S1000();
  // The old signature is removed because the straight way is meant for the unsigned event.
  const std::string escrito = s1000.substr(0, s1000.find("<Signature")) + "</eSocial>";
  struct Caso {
    const char* nome;
    std::string xml;
    bool valido;
  } casos[] = {
      {"valid", escrito, true},
      {"value against its pattern", platform::ReplaceAll(escrito, "<cpfCtt>5299", "<cpfCtt>A299"),
       false},
      {"element out of place",
       platform::ReplaceAll(escrito, "<ideEvento>", "<ideEvento><nada>1</nada>"), false},
  };
  for (const Caso& c : casos) {
    TTextoCanonico t;
    // Also the two invalid events must qualify: being canonical says nothing about the schema, and
    // otherwise both calls below would go through the tree.
    ASSERT_TRUE(LerTextoCanonico(c.xml, "evtInfoEmpregador", "ID", t)) << c.nome;
    const TDFeXMLAssinadoValidado direto =
        ssl.AssinarEValidar(c.xml, "eSocial", "evtInfoEmpregador", "", "", "", "ID", SchemaS1000());
    const TDFeXMLAssinadoValidado arvore = ssl.AssinarEValidar(
        PelaArvore(c.xml), "eSocial", "evtInfoEmpregador", "", "", "", "ID", SchemaS1000());
    EXPECT_EQ(direto.Valido, c.valido) << c.nome << ": " << direto.MsgErro;
    EXPECT_EQ(direto.Valido, arvore.Valido) << c.nome;
    EXPECT_EQ(direto.MsgErro, arvore.MsgErro) << c.nome;
    EXPECT_EQ(direto.XML, arvore.XML) << c.nome;
    // Validar alone reads the same text without a tree; a comment sends it the tree's way.
    std::string msg, msgArvore;
    // The comment does not affect the schema's verdict, so both calls must agree in result and
    // message.
    const std::string comComentario =
        platform::ReplaceAll(direto.XML, "<ideEvento>", "<ideEvento><!-- x -->");
    EXPECT_EQ(ssl.Validar(direto.XML, SchemaS1000(), msg), c.valido) << c.nome;
    EXPECT_EQ(ssl.Validar(comComentario, SchemaS1000(), msgArvore), c.valido) << c.nome;
    EXPECT_EQ(msg, direto.MsgErro) << c.nome;
    EXPECT_EQ(msgArvore, direto.MsgErro) << c.nome;
  }
}

TEST(TextoCanonico, TellsWhetherAnElementNameStartsWithSignature) {
  // Letter case is ignored and a longer name counts, as "SIGNATUREx" shows. The word inside an
  // element's text does not count, nor does a shorter name such as "sig".
  struct Caso {
    std::string corpo;
    bool assinado;
  } casos[] = {
      {"<a>1</a>", false},
      {"<a>Signature</a><sig>1</sig>", false},
      {"<Signature>1</Signature>", true},
      {"<SIGNATUREx>1</SIGNATUREx>", true},
  };
  for (const Caso& c : casos) {
    TTextoCanonico t;
    ASSERT_TRUE(LerTextoCanonico(Doc(c.corpo), "evtX", "ID", t)) << c.corpo;
    EXPECT_EQ(t.comAssinatura, c.assinado) << c.corpo;
  }
}

TEST(TextoCanonico, SignedStraightStillNamesAMissingSchema) {
  TDFeSSL ssl;
  ConfigurarComPFX(ssl);
  const std::string s1000 = S1000();
  const std::string escrito = s1000.substr(0, s1000.find("<Signature")) + "</eSocial>";
  // Mensagem gives the exception's text, or "(no exception)" when the call returns. The straight
  // way must report a missing schema as an exception too, and the last check shows that the same
  // event passes once the path is right.
  auto assinarEValidar = [&](const std::string& schema) {
    return Mensagem([&] {
      ssl.AssinarEValidar(escrito, "eSocial", "evtInfoEmpregador", "", "", "", "ID", schema);
    });
  };
  EXPECT_EQ(assinarEValidar(""), "Arquivo de Schema não especificado");
  EXPECT_EQ(assinarEValidar("/nao/existe.xsd"), "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
  EXPECT_EQ(assinarEValidar(SchemaS1000()), "(no exception)");
}

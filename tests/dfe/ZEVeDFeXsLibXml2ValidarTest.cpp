// Schema validation of a real event: the last error's code and message, unreadable documents and
// schemas, and each schema compiled once while its file is unchanged.

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "dfe/ZEVeDFeXsLibXml2.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <regex>

using namespace dfetest;
namespace fs = std::filesystem;

namespace {

// Picks the libxml2 signature library in the constructor, before a test can call Validar, and
// fills in a default schema, so a case names a schema only when the schema is what it varies.
struct Validador {
  TDFeSSL ssl;
  Validador() { ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2); }
  bool Validar(const std::string& xml, std::string& msg, const std::string& xsd = SchemaS1000()) {
    return ssl.Validar(xml, xsd, msg);
  }
};

} // namespace

TEST(ValidarSchema, RealEventValidates) {
  Validador v;
  // Starts non-empty so the check below proves that a successful validation clears the message,
  // not merely that it leaves it alone.
  std::string msg = "x";
  EXPECT_TRUE(v.Validar(S1000(), msg)) << msg;
  EXPECT_EQ(msg, "");
}

// Each case damages a copy of an event that the previous test shows to be valid. A replacement
// that matched nothing would leave the event valid, and EXPECT_FALSE would report that case by
// name.
TEST(ValidarSchema, BrokenEventGivesCodeAndMessageOfTheLastError) {
  const std::string ok = S1000();
  struct Case {
    const char* nome;
    std::string xml;
    const char* trecho; // must appear in the message
  } cases[] = {
      {"missing required element", platform::ReplaceAll(ok, "<classTrib>99</classTrib>", ""),
       "natJurid"},
      {"value of the wrong type", platform::ReplaceAll(ok, "<tpAmb>2</tpAmb>", "<tpAmb>X</tpAmb>"),
       "tpAmb"},
      {"two errors: the last is reported",
       platform::ReplaceAll(platform::ReplaceAll(ok, "<tpAmb>2</tpAmb>", "<tpAmb>X</tpAmb>"),
                            "<cpfCtt>52998224725</cpfCtt>", "<cpfCtt>5299</cpfCtt>"),
       "cpfCtt"},
      {"no signature", ok.substr(0, ok.find("<Signature")) + "</eSocial>", "Signature"},
  };
  Validador v;
  for (const auto& c : cases) {
    std::string msg;
    EXPECT_FALSE(v.Validar(c.xml, msg)) << c.nome;
    // The caret ties the error code to the very start: digits, a blank, a hyphen and a blank must
    // come before the text.
    EXPECT_TRUE(std::regex_search(msg, std::regex("^[0-9]+ - "))) << c.nome << ": " << msg;
    EXPECT_NE(msg.find(c.trecho), std::string::npos) << c.nome << ": " << msg;
  }
  std::string msg;
  // Index 2 is the case with two errors, so it must keep its place in the table. The loop saw
  // cpfCtt in its message; here tpAmb, the other broken field, must be absent, which shows that
  // errors are not joined together.
  v.Validar(cases[2].xml, msg);
  EXPECT_EQ(msg.find("tpAmb"), std::string::npos) << msg;
}

TEST(ValidarSchema, UnreadableDocumentsAndSchemas) {
  Validador v;
  testenv::TempDir tmp;
  // The file really exists and can be read, so the refusal below cannot be put down to a missing
  // entity target.
  testenv::writeFile(tmp / "segredo.txt", "SEGREDO");
  // Well-formed XML with a root that is no schema, so loading gets past the XML syntax and fails
  // on the schema itself.
  testenv::writeFile(tmp / "nao-schema.xsd", "<nada/>");
  const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE eSocial [<!ENTITY x SYSTEM \"file://" +
                          (tmp / "segredo.txt").string() + "\">]><eSocial>&x;</eSocial>";
  struct Case {
    const char* nome;
    std::string xml, xsd;
    const char* msg;
  } cases[] = {
      {"not xml", "<eSocial><a></eSocial>", SchemaS1000(),
       "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {"entity from a file", xxe, SchemaS1000(),
       "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {"not a schema", S1000(), (tmp / "nao-schema.xsd").string(), "Erro: Schema inválido"},
  };
  for (const auto& c : cases) {
    std::string msg;
    EXPECT_FALSE(v.Validar(c.xml, msg, c.xsd)) << c.nome;
    // Comparing the whole message also proves that the text of segredo.txt does not leak into it.
    EXPECT_EQ(msg, c.msg) << c.nome;
  }
}

TEST(ValidarSchema, EachSchemaIsCompiledOnceWhileUnchanged) {
  Validador v;
  testenv::TempDir tmp;
  // Private copies give a path no other test has validated against, and let this test change the
  // file time without touching the shared schemas. Both files share a folder, as in the source
  // directory.
  for (const char* f : {"evtInfoEmpregador-v02_04_02.xsd", "xmldsig-core-schema.xsd"})
    fs::copy_file(testenv::schemasDir() + f, tmp / f);
  const std::string xsd = (tmp / "evtInfoEmpregador-v02_04_02.xsd").string();
  const std::string xml = S1000();
  std::string msg;
  // The counter belongs to the class, not to v, so earlier tests in the same process may have
  // raised it. The test therefore compares differences from this value.
  const std::size_t antes = TDFeSSLXmlSignLibXml2::SchemasCompilados();
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(v.Validar(xml, msg, xsd)) << msg;
  EXPECT_EQ(TDFeSSLXmlSignLibXml2::SchemasCompilados(), antes + 1);

  // A schema file replaced by another version is compiled again.
  fs::last_write_time(xsd, fs::last_write_time(xsd) + std::chrono::seconds(5));
  // The contents are unchanged and just the modification time moved, by five seconds, so the
  // second compilation counted below is triggered by the file's time.
  ASSERT_TRUE(v.Validar(xml, msg, xsd)) << msg;
  EXPECT_EQ(TDFeSSLXmlSignLibXml2::SchemasCompilados(), antes + 2);
}

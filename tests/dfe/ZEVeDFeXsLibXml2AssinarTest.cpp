#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <regex>

using namespace dfetest;
namespace fs = std::filesystem;

namespace {

const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string SemAssinatura(const std::string& xml) {
  return xml.substr(0, xml.find("<Signature")) + "</eSocial>";
}

std::size_t Ocorrencias(const std::string& s, const std::string& t) {
  std::size_t n = 0;
  for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1))
    ++n;
  return n;
}

std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  const std::size_t i = s.find(a);
  if (i == std::string::npos)
    return {};
  const std::size_t f = s.find(b, i + a.size());
  return s.substr(i + a.size(), f - i - a.size());
}

struct Assinador {
  TDFeSSL ssl;
  Assinador() { ConfigurarComPFX(ssl); }
  std::string Assinar(const std::string& xml, const std::string& idAttr = "ID") {
    return ssl.Assinar(xml, "eSocial", "evtInfoEmpregador", "", "", "", idAttr);
  }
  bool Verificar(const std::string& xml, std::string& msg) {
    return ssl.VerificarAssinatura(xml, msg, "evtInfoEmpregador");
  }
};

// xmlsec1 checks the signature and the certificate's chain up to the test CA.
bool XmlSecVerifica(const std::string& xml, const std::string& nome, std::string& saida) {
  const auto& certs = testenv::TestCertificates::Shared();
  const fs::path arq = testenv::artifactsDir("dfe") / nome;
  testenv::writeFile(arq, xml);
  const fs::path log = testenv::artifactsDir("dfe") / (nome + ".log");
  const int r = Executar("xmlsec1 --verify --trusted-pem '" + certs.caCertPem.string() +
                             "' --id-attr:Id evtInfoEmpregador '" + arq.string() + "'",
                         log);
  saida = testenv::readFile(log);
  return r == 0;
}

} // namespace

TEST(Assinar, SignedEventVerifiesWithXmlsec1AndValidates) {
  Assinador a;
  const std::string assinado = a.Assinar(S1000()); // the fixture's old signature is replaced
  EXPECT_EQ(assinado.rfind(kDecl, 0), 0u);
  EXPECT_EQ(Ocorrencias(assinado, "<Signature xmlns"), 1u);
  EXPECT_EQ(Ocorrencias(assinado, "\n") + Ocorrencias(assinado, "\r"), 0u);
  // ExtrairURI looks for "ID=" and the event carries "Id=": the whole document is signed.
  EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(assinado.find("xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_EQ(Entre(assinado, "<DigestValue>", "</DigestValue>").size(), 44u);
  EXPECT_NE(assinado.find("</evtInfoEmpregador><Signature xmlns=\"http://www.w3.org/2000/09/"
                          "xmldsig#\"><SignedInfo>"),
            std::string::npos);
  EXPECT_NE(assinado.find("AÇÃO &amp; CIA"), std::string::npos);

  std::string saida;
  EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-assinado.xml", saida)) << saida;
  std::string msg;
  EXPECT_TRUE(a.ssl.Validar(assinado, SchemaS1000(), msg)) << msg;
  EXPECT_TRUE(a.Verificar(assinado, msg)) << msg;
}

TEST(Assinar, TamperedEventFailsOurCheckAndXmlsec1) {
  Assinador a;
  const std::string assinado = a.Assinar(S1000());
  struct Case {
    const char* nome;
    std::string xml;
    const char* msg;
  } cases[] = {
      {"one character of the data", platform::ReplaceAll(assinado, "TESTE AÇÃO", "TESTE AÇÂO"),
       "DigestValue não confere. Conteúdo de \"evtInfoEmpregador\" foi alterado"},
      {"one character of the signature value",
       platform::ReplaceAll(assinado, "<SignatureValue>", "<SignatureValue>A"), ""},
  };
  // The second case: the value is one character longer; drop one further on to keep Base64.
  {
    std::string& x = cases[1].xml;
    const std::size_t p = x.find("<SignatureValue>A") + 17;
    x.erase(p, 1);
  }
  for (const auto& c : cases) {
    std::string msg = "x";
    EXPECT_FALSE(a.Verificar(c.xml, msg)) << c.nome;
    EXPECT_EQ(msg, c.msg) << c.nome;
    std::string saida;
    EXPECT_FALSE(XmlSecVerifica(c.xml, "S1000-alterado.xml", saida)) << c.nome;
  }
}

TEST(Assinar, LineBreaksInsideTheTextStaySigned) {
  Assinador a;
  std::string xml = SemAssinatura(S1000());
  xml =
      platform::ReplaceAll(xml, "<nmCtt>JOSÉ DA SILVA</nmCtt>", "<nmCtt>JOSÉ\nDA\r\nSILVA</nmCtt>");
  xml = platform::ReplaceAll(xml, kDecl, std::string(kDecl) + "\r\n");
  const std::string assinado = a.Assinar(xml);
  EXPECT_EQ(assinado.rfind(std::string(kDecl) + "<eSocial", 0), 0u);
  EXPECT_NE(assinado.find("<nmCtt>JOSÉ\nDA\nSILVA</nmCtt>"), std::string::npos);
  std::string saida, msg;
  EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-quebras.xml", saida)) << saida;
  EXPECT_TRUE(a.Verificar(assinado, msg)) << msg;
}

TEST(Assinar, ReferenceByIdWhenTheAttributeIsNamed) {
  Assinador a;
  const std::string assinado = a.Assinar(SemAssinatura(S1000()), "Id");
  EXPECT_NE(assinado.find("<Reference URI=\"#ID1112223330000002026121206300000001\">"),
            std::string::npos);
  std::string saida, msg;
  EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-uri.xml", saida)) << saida;
  EXPECT_TRUE(a.Verificar(assinado, msg)) << msg;
  EXPECT_FALSE(a.Verificar(platform::ReplaceAll(assinado, "<tpAmb>2", "<tpAmb>1"), msg));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"evtInfoEmpregador\" foi alterado");
}

TEST(Assinar, DeclarationFollowsTheInput) {
  Assinador a;
  const std::string semDecl = platform::ReplaceAll(SemAssinatura(S1000()), kDecl, "");
  const std::string assinado = a.Assinar(semDecl);
  EXPECT_EQ(assinado.rfind("<eSocial xmlns=", 0), 0u) << assinado.substr(0, 60);
  EXPECT_EQ(a.Assinar(assinado).rfind("<eSocial xmlns=", 0), 0u);
  EXPECT_EQ(Ocorrencias(a.Assinar(assinado), "<Signature xmlns"), 1u);
  std::string saida;
  EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-semdecl.xml", saida)) << saida;
}

TEST(Assinar, VerificationLeavesNoCertificateLoaded) {
  Assinador a;
  const std::string assinado = a.Assinar(S1000());
  std::string msg;
  ASSERT_TRUE(a.Verificar(assinado, msg)) << msg;
  EXPECT_FALSE(a.ssl.CertificadoLido());
  EXPECT_EQ(a.ssl.DadosCertificado().NumeroSerie(), "");
  // The next signature reloads the own certificate with its key.
  EXPECT_TRUE(a.Verificar(a.Assinar(S1000()), msg)) << msg;
}

TEST(Assinar, DocumentsThatCannotBeSignedOrChecked) {
  Assinador a;
  std::string msg;
  const std::string assinado = a.Assinar(S1000());
  const std::string outroNS = platform::ReplaceAll(assinado, "2000/09/xmldsig#\"><SignedInfo>",
                                                   "2000/09/outro#\"><SignedInfo>");
  EXPECT_EQ(Mensagem([&] { a.Assinar("<eSocial><a></eSocial>"); }),
            "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  EXPECT_EQ(Mensagem([&] { a.Verificar(outroNS, msg); }),
            "Erro: Falha ao localizar o nó de Assinatura");
  EXPECT_EQ(Mensagem([&] { a.Verificar(SemAssinatura(S1000()), msg); }),
            "Erro: Falha ao localizar o nó de Assinatura");
  EXPECT_FALSE(a.Verificar("<eSocial>", msg));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  EXPECT_EQ(Mensagem([&] {
              a.Verificar(
                  platform::ReplaceAll(assinado, "xmldsig-more#rsa-sha256", "xmldsig-more#rsa-md5"),
                  msg);
            }),
            "Digest Algorithm, \"rsa-md5\" não suportado");
}

// Signatures another signer (xmlsec1) made with every profile XMLDSig allows: ours reaches
// xmlsec1's verdict, and refuses what it cannot check with its reason.

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Utf8.h"
#include "support/XmlOracles.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

using namespace dfetest;
namespace fs = std::filesystem;

// Documents signed by another signer (xmlsec1) with what XMLDSig lets a signer declare: our
// check honours the declaration, refuses what it cannot check with its reason, and reaches the
// verdict xmlsec1 reaches on the same file.

namespace {

// The first identifier is a prefix of the second, and kExc is a prefix of kExcCom. A search for
// the shorter one needs the closing quote that Alg adds, or it would also match the longer one.
const char* const kIncl = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char* const kInclCom = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments";
const char* const kExc = "http://www.w3.org/2001/10/xml-exc-c14n#";
const char* const kExcCom = "http://www.w3.org/2001/10/xml-exc-c14n#WithComments";
const char* const kEnv = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
const char* const kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
const char* const kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
const char* const kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
const char* const kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";

// Builds one algorithm element: self-closing without content, otherwise an opening and a closing
// tag around it. The test cases use the same function to find the text they edit.
std::string Alg(const std::string& elemento, const std::string& uri,
                const std::string& conteudo = {}) {
  const std::string inicio = "<" + elemento + " Algorithm=\"" + uri + "\"";
  // Written as xmlsec1 writes it back, so that edits of its output find it.
  return conteudo.empty() ? inicio + "/>" : inicio + ">" + conteudo + "</" + elemento + ">";
}

// What a signer declares; the reference's transforms are given whole.
struct Perfil {
  // Key of the signed document in Assinados, so it must be unique: a second profile with the same
  // name would overwrite the first.
  std::string nome;
  std::string c14n;
  std::string assinatura;
  std::string digest;
  // Empty signs the whole document; "#D1" signs just the element whose Id is D1.
  std::string uri;
  std::string transforms;
};

// The enveloped-signature transform comes first, because the signature has to be taken out while
// the input is still a set of nodes; canonicalisation turns it into bytes. The parameter goes
// inside the canonicalisation transform.
std::string Transforms(const std::string& c14n, const std::string& parametro = {}) {
  return Alg("Transform", kEnv) + Alg("Transform", c14n, parametro);
}

// The root declares a prefix nobody uses, so inclusive and exclusive C14N give other bytes; a
// comment sits inside the signed element.
std::string Modelo(const Perfil& p) {
  // DigestValue, SignatureValue and X509Certificate are left empty for xmlsec1 to fill in. The xsi
  // prefix is declared on the root but used on item, so with "#D1" inclusive C14N writes its
  // declaration on dados, while exclusive C14N writes it on item.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<raiz xmlns=\"urn:varnelo:teste\" xmlns:aux=\"urn:varnelo:aux\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dados Id=\"D1\"><valor>123,45</valor><!-- nota --><item xsi:nil=\"true\"/></dados>"
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>" +
         Alg("CanonicalizationMethod", p.c14n) + Alg("SignatureMethod", p.assinatura) +
         "<Reference URI=\"" + p.uri + "\"><Transforms>" + p.transforms + "</Transforms>" +
         Alg("DigestMethod", p.digest) +
         "<DigestValue/></Reference></SignedInfo><SignatureValue/>"
         "<KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature></raiz>";
}

// The names are put together from the labels below, and the tampering test asks for two of them
// literally, such as "SHA-256, exclusive, URI "#D1"". Rewording a label makes that lookup throw.
std::vector<Perfil> Perfis() {
  std::vector<Perfil> perfis;
  const struct {
    const char* nome;
    const char* assinatura;
    const char* digest;
  } hashes[] = {{"SHA-1", kRsaSha1, kSha1}, {"SHA-256", kRsaSha256, kSha256}};
  const struct {
    const char* nome;
    const char* uri;
  } c14ns[] = {{"inclusive", kIncl},
               {"inclusive with comments", kInclCom},
               {"exclusive", kExc},
               {"exclusive with comments", kExcCom}};
  // Gives 2 x 4 x 2 = 16 profiles, with the same hash for signature and digest, and the same
  // canonicalisation for SignedInfo and the reference. The three added afterwards break those
  // pairings one by one.
  for (const auto& h : hashes)
    for (const auto& c : c14ns)
      for (const char* uri : {"", "#D1"})
        perfis.push_back({std::string(h.nome) + ", " + c.nome + ", URI \"" + uri + "\"", c.uri,
                          h.assinatura, h.digest, uri, Transforms(c.uri)});
  // SignatureMethod and DigestMethod are declared separately, so a check that took one hash for
  // both would fail here.
  perfis.push_back({"RSA-SHA256 signature over a SHA-1 digest", kIncl, kRsaSha256, kSha1, "#D1",
                    Transforms(kIncl)});
  // PrefixList makes exclusive C14N treat aux and the default namespace as inclusive C14N would,
  // so the unused aux declaration enters the digest. A check that ignored the parameter would
  // compute another digest.
  perfis.push_back({"exclusive keeping a prefix inclusive", kExc, kRsaSha256, kSha256, "#D1",
                    Transforms(kExc, "<ec:InclusiveNamespaces xmlns:ec=\"" + std::string(kExc) +
                                         "\" PrefixList=\"aux #default\"/>")});
  // After enveloped-signature alone the reference is still a set of nodes, and a digest needs
  // bytes. XMLDSig then applies inclusive C14N 1.0 without comments.
  perfis.push_back({"no canonicalisation transform: inclusive by default", kIncl, kRsaSha256,
                    kSha256, "", Alg("Transform", kEnv)});
  return perfis;
}

// Every profile's document as xmlsec1 signs it, made once per process.
const std::map<std::string, std::string>& Assinados() {
  // A local static is initialised once, even with concurrent callers. If the function throws,
  // nothing is stored and the next call signs again. The first call must come from inside a
  // running test, because current_test_info() is null outside one.
  static const std::map<std::string, std::string> assinados = [] {
    const auto& certs = testenv::TestCertificates::Shared();
    // A folder per test: ctest runs this file's tests at once, each signing its own copy.
    const fs::path dir =
        testenv::artifactsDir(std::string("dfe/xmlsec1-assinados/") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::map<std::string, std::string> m;
    int n = 0;
    for (const Perfil& p : Perfis()) {
      // Files are numbered because the profile names hold quotes, blanks and "#". The counter
      // advances on the next line, so a template and its signed copy share a number.
      const fs::path modelo = dir / ("modelo" + std::to_string(n) + ".xml");
      const fs::path saida = dir / ("assinado" + std::to_string(n++) + ".xml");
      testenv::writeFile(modelo, Modelo(p));
      const auto r = testenv::AssinarComXmlsec1(modelo, certs.companyKeyPem, certs.companyCertPem,
                                                saida, "dados");
      // Stops at the first profile xmlsec1 cannot sign and carries the tool's output, rather than
      // letting a later check fail on an incomplete document.
      if (!r.ok)
        throw std::runtime_error("xmlsec1 --sign (" + p.nome + "): " + r.saida);
      m[p.nome] = testenv::readFile(saida);
    }
    return m;
  }();
  return assinados;
}

// at() throws on an unknown name, so a misspelled profile cannot turn into an empty document.
std::string Doc(const std::string& perfil) {
  return Assinados().at(perfil);
}

// Replaces exactly one occurrence, so a case never passes because its edit missed.
std::string Trocar(const std::string& xml, const std::string& de, const std::string& para) {
  // The second search starts one character after the first hit, so overlapping repeats count as
  // well. Zero hits and several hits both throw.
  const std::size_t p = xml.find(de);
  if (p == std::string::npos || xml.find(de, p + 1) != std::string::npos)
    throw std::runtime_error("not exactly one \"" + de + "\"");
  return xml.substr(0, p) + para + xml.substr(p + de.size());
}

// Returns what lies between the first a and the first b after it, without the marks. Both marks
// have to be present in s.
std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  const std::size_t i = s.find(a) + a.size();
  return s.substr(i, s.find(b, i) - i);
}

// Uses the present certificate text itself as the text to replace, so it does not matter how
// xmlsec1 broke the Base64 into lines.
std::string ComCertificado(const std::string& xml, const std::string& base64) {
  return Trocar(xml, Entre(xml, "<X509Certificate>", "</X509Certificate>"), base64);
}

// The two set-ups a check must not depend on: no certificate of our own, and the company's own
// certificate (the signer's, here) loaded with its key.
struct Verificadores {
  TDFeSSL semCertificado;
  TDFeSSL comCertificado;
  Verificadores() {
    semCertificado.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    semCertificado.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ConfigurarComPFX(comCertificado);
  }
};

// valido is the verdict expected from xmlsec1 and from our check alike; msg is the exact text of
// ours, empty when the signature is accepted.
struct Caso {
  std::string nome;
  std::string xml;
  bool valido;
  std::string msg;
};

// Writes each document to disk for xmlsec1, compares that tool's verdict with the table, then
// gives the same text to both of our set-ups. The saved files remain in the artifacts folder for
// running xmlsec1 by hand.
void ConferirCasos(const std::vector<Caso>& casos) {
  const auto& certs = testenv::TestCertificates::Shared();
  // A folder per test: ctest runs the tests of this file side by side.
  const fs::path dir =
      testenv::artifactsDir(std::string("dfe/xmlsec1-verificados/") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Verificadores v;
  int n = 0;
  for (const Caso& c : casos) {
    // Adds the case name to failures raised until the end of this iteration, since the
    // expectations below do not print it.
    SCOPED_TRACE(c.nome);
    const fs::path arq = dir / ("caso" + std::to_string(n++) + ".xml");
    testenv::writeFile(arq, c.xml);
    const auto xmlsec = testenv::VerificarComXmlsec1(arq, certs.caCertPem, "dados");
    // Tests the table itself against an independent tool: a wrong expectation shows up here and
    // not as a fault of our check.
    EXPECT_EQ(xmlsec.ok, c.valido) << xmlsec.saida;
    // The loaded certificate is the signer's own. If the check used it in place of the one in the
    // document, the cases with an emptied, garbage or foreign certificate would be accepted or
    // refused with another message.
    for (TDFeSSL* ssl : {&v.semCertificado, &v.comCertificado}) {
      if (ssl == &v.comCertificado)
        ssl->CarregarCertificado();
      // Reset for each set-up, so a message left from the previous check cannot satisfy the
      // comparison.
      std::string msg = "x";
      EXPECT_EQ(ssl->VerificarAssinatura(c.xml, msg, "dados"), c.valido) << msg;
      EXPECT_EQ(msg, c.msg);
    }
  }
}

// The first text means the referenced content no longer gives the declared digest. The second
// means SignedInfo, the signature value and the certificate do not belong together.
const char* const kDigestAlterado = "DigestValue não confere. Conteúdo de \"dados\" foi alterado";
const char* const kAssinaturaNaoConfere =
    "SignatureValue não confere com o certificado do assinante";

} // namespace

// The 19 profiles go through two set-ups each, 38 checks of ours in total, and an accepted
// signature must leave the message empty.
TEST(VerificarAssinatura, EveryDeclaredProfileOfAnotherSignerIsAccepted) {
  std::vector<Caso> casos;
  for (const Perfil& p : Perfis())
    casos.push_back({p.nome, Doc(p.nome), true, ""});
  ConferirCasos(casos);
}

TEST(VerificarAssinatura, TamperedOrMisdeclaredSignaturesAreRefusedWithTheirReason) {
  // porId signs just the dados element, with exclusive C14N; inteiro signs the whole document less
  // its signature, with inclusive C14N. The cases pick the one in which their edit matters.
  const std::string porId = Doc("SHA-256, exclusive, URI \"#D1\"");
  const std::string inteiro = Doc("SHA-256, inclusive, URI \"\"");
  // CanonicalizationMethod carries the same address in this document, but the element name makes
  // this text occur once, as Trocar requires.
  const std::string transformExc = Alg("Transform", kExc);
  // xmlsec1 breaks its Base64 into lines; the first character is changed.
  std::string assinaturaTrocada = porId;
  {
    // 16 is the length of the opening tag, so p lands on the first Base64 character. An A becomes
    // B and anything else becomes A, so the value is sure to change.
    const std::size_t p = assinaturaTrocada.find("<SignatureValue>") + 16;
    assinaturaTrocada[p] = assinaturaTrocada[p] == 'A' ? 'B' : 'A';
  }
  // Leaves the bare Base64 of the PEM file, the form X509Certificate holds. The server certificate
  // is readable but does not match the key that signed.
  const std::string outroCertificado = platform::ReplaceAll(
      platform::ReplaceAll(
          platform::ReplaceAll(testenv::readFile(testenv::TestCertificates::Shared().serverCertPem),
                               "-----BEGIN CERTIFICATE-----", ""),
          "-----END CERTIFICATE-----", ""),
      "\n", "");

  // Changing a declared digest or transform also alters SignedInfo, which would break the
  // signature too; these cases expect the digest message, so the reference has to be checked
  // first. A changed CanonicalizationMethod leaves the reference intact and surfaces as a
  // signature mismatch. Without enveloped-signature, the signature element itself enters the
  // digest. An unsupported algorithm must be named in the message together with its element, not
  // reported as a plain mismatch. The added comment is accepted because this canonicalisation
  // drops comments.
  const std::vector<Caso> casos = {
      {"signed value changed", Trocar(porId, "123,45", "123,46"), false, kDigestAlterado},
      {"blank added inside the signed element", Trocar(inteiro, "<item", " <item"), false,
       kDigestAlterado},
      {"comment added inside the signed element: comments are not signed",
       Trocar(porId, "<item", "<!-- outra --><item"), true, ""},
      {"one character of the signature value", assinaturaTrocada, false, kAssinaturaNaoConfere},
      {"digest declared SHA-1 holding a SHA-256 value", Trocar(porId, kSha256, kSha1), false,
       kDigestAlterado},
      {"reference declared inclusive, digested exclusive",
       Trocar(porId, transformExc, Alg("Transform", kIncl)), false, kDigestAlterado},
      {"SignedInfo declared inclusive, signed exclusive",
       Trocar(porId, Alg("CanonicalizationMethod", kExc), Alg("CanonicalizationMethod", kIncl)),
       false, kAssinaturaNaoConfere},
      {"enveloped-signature not declared", Trocar(inteiro, Alg("Transform", kEnv), ""), false,
       kDigestAlterado},
      {"C14N 1.1",
       Trocar(porId, Alg("CanonicalizationMethod", kExc),
              Alg("CanonicalizationMethod", "http://www.w3.org/2006/12/xml-c14n11")),
       false,
       "Algoritmo não suportado em CanonicalizationMethod: "
       "\"http://www.w3.org/2006/12/xml-c14n11\""},
      {"XPath transform",
       Trocar(porId, transformExc,
              Alg("Transform", "http://www.w3.org/TR/1999/REC-xpath-19991116", "<XPath>1</XPath>")),
       false,
       "Algoritmo não suportado em Transform: \"http://www.w3.org/TR/1999/REC-xpath-19991116\" "
       "(transformações XPath não são aceitas: o eSocial não as usa)"},
      {"MD5 digest", Trocar(porId, kSha256, "http://www.w3.org/2001/04/xmldsig-more#md5"), false,
       "Algoritmo não suportado em DigestMethod: \"http://www.w3.org/2001/04/xmldsig-more#md5\""},
      {"canonicalisation before enveloped-signature",
       Trocar(inteiro, Alg("Transform", kEnv) + Alg("Transform", kIncl),
              Alg("Transform", kIncl) + Alg("Transform", kEnv)),
       false,
       "Sequência de Transforms não suportada: enveloped-signature deve vir uma só vez, antes da "
       "canonicalização"},
      {"certificate emptied", ComCertificado(porId, ""), false,
       "Certificado do assinante (X509Certificate) não encontrado na assinatura"},
      {"KeyInfo removed",
       Trocar(porId, "<KeyInfo>" + Entre(porId, "<KeyInfo>", "</KeyInfo>") + "</KeyInfo>", ""),
       false, "Certificado do assinante (X509Certificate) não encontrado na assinatura"},
      {"certificate is garbage", ComCertificado(porId, "bGl4bw=="), false,
       "Certificado do assinante (X509Certificate) ilegível"},
      {"certificate of another holder", ComCertificado(porId, outroCertificado), false,
       kAssinaturaNaoConfere},
      {"signature removed",
       Trocar(porId, "<Signature" + Entre(porId, "<Signature", "</Signature>") + "</Signature>",
              ""),
       false, "Erro: Falha ao localizar o nó de Assinatura"},
  };
  ConferirCasos(casos);
}

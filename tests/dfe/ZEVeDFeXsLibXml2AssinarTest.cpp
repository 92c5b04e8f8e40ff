// Signed events verify with xmlsec1 and validate against the official schema; tampered, wrapped or
// moved content is refused; signing works from two threads at once.

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeSSL.h"
#include "dfe/ZEVeDFeXsLibXml2.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace dfetest;
namespace fs = std::filesystem;

namespace {

// Signs the S1000 event through a TDFeSSL set up with the test PFX and has the result judged by
// the library's own VerificarAssinatura, by Validar against the schema and by the xmlsec1 program.
// The tests sign the fixture, then check the text's shape or alter it by plain string replacement
// and expect a refusal with an exact message. Because the helpers cut and count text instead of
// parsing it, they depend on the fixture's exact spelling. Later tests cover two threads, signing
// and validating in one call, and the reuse of compiled schemas. The commands xmlsec1 and openssl
// must be on the path.
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Cuts at the first "<Signature" and closes the root again, so the text must carry a signature.
// Without one, find gives npos, the whole text is kept and a second "</eSocial>" makes it
// malformed.
std::string SemAssinatura(const std::string& xml) {
  return xml.substr(0, xml.find("<Signature")) + "</eSocial>";
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" in "aaa"
// gives 2.
std::size_t Ocorrencias(const std::string& s, const std::string& t) {
  std::size_t n = 0;
  for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1))
    ++n;
  return n;
}

// Takes the text between the first a and the next b after it. A missing a gives an empty string. A
// missing b leaves f at npos, and the huge length is clamped by substr, so the rest of the text
// comes back.
std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  const std::size_t i = s.find(a);
  if (i == std::string::npos)
    return {};
  const std::size_t f = s.find(b, i + a.size());
  return s.substr(i + a.size(), f - i - a.size());
}

// Gives each test its own TDFeSSL, loaded with the company's PFX, so settings changed in one test
// do not reach another. The default idAttr "ID" does not match the event's "Id", which yields an
// empty reference URI; a test that wants a reference to the element passes "Id".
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
  // The text goes through a file because xmlsec1 reads one. The option --id-attr:Id tells it that
  // Id on evtInfoEmpregador is an identifier; without a DTD it could not resolve a URI such as
  // "#ID111...". The file name also names the log, so calls sharing a name overwrite each other's
  // files.
  const auto& certs = testenv::TestCertificates::Shared();
  const fs::path arq = testenv::artifactsDir("dfe") / nome;
  testenv::writeFile(arq, xml);
  const fs::path log = testenv::artifactsDir("dfe") / (nome + ".log");
  const int r = Executar("xmlsec1 --verify --trusted-pem '" + certs.caCertPem.string() +
                             "' --id-attr:Id evtInfoEmpregador '" + arq.string() + "'",
                         log);
  saida = testenv::readFile(log);
  // The verdict is the exit code alone; the log is handed back for the test's failure message.
  return r == 0;
}

// A PFX of a self-signed certificate that no configuration trusts, made once per process.
struct Intruso {
  // Holds the keys, the certificate and the PFX, so the object must outlive each use of the pfx
  // path. Being declared first, it exists before the constructor body writes into it.
  testenv::TempDir dir;
  std::string senha;
  fs::path pfx;
  Intruso() {
    std::random_device rd;
    for (int i = 0; i < 24; ++i)
      senha += static_cast<char>('a' + rd() % 26);
    const fs::path arqSenha = dir / "senha";
    testenv::writeFile(arqSenha, senha);
    // The password file is readable by its owner alone, and openssl gets its path through "file:",
    // which keeps the password itself off the command line.
    fs::permissions(arqSenha, fs::perms::owner_read | fs::perms::owner_write);
    const std::string d = dir.path().string() + "/";
    pfx = dir / "intruso.pfx";
    // The two commands are joined with "&&", so the PFX is exported only after the key and
    // certificate were made, and a failure of either gives a non-zero result. The constructor then
    // throws with openssl's log, which stops the test before it can use a PFX that does not exist.
    const int r = Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "
                           "'/CN=INTRUSO:99888777000166' -keyout '" +
                               d + "k.pem' -out '" + d + "c.pem' && openssl pkcs12 -export -in '" +
                               d + "c.pem' -inkey '" + d + "k.pem' -out '" + pfx.string() +
                               "' -passout 'file:" + arqSenha.string() + "'",
                           dir / "openssl.log");
    if (r != 0)
      throw std::runtime_error("openssl failed: " + testenv::readFile(dir / "openssl.log"));
  }
};

// The event with a forged twin of its signed element: the same Id, another content.
std::string Gemeo(const std::string& evento) {
  // Changes the data and leaves the Id as it was. If the fixture's company name is edited, this
  // text must follow, or the twin becomes a plain copy.
  return platform::ReplaceAll(evento, "EMPRESA TESTE AÇÃO &amp; CIA LTDA", "EMPRESA FALSA LTDA");
}

} // namespace

TEST(Assinar, SignedEventVerifiesWithXmlsec1AndValidates) {
  Assinador a;
  const std::string assinado = a.Assinar(S1000()); // the fixture's old signature is replaced
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with the declaration.
  EXPECT_EQ(assinado.rfind(kDecl, 0), 0u);
  EXPECT_EQ(Ocorrencias(assinado, "<Signature xmlns"), 1u);
  // Base64 writers often wrap long values; here the signature value and the certificate must stay
  // on one line.
  EXPECT_EQ(Ocorrencias(assinado, "\n") + Ocorrencias(assinado, "\r"), 0u);
  // ExtrairURI looks for "ID=" and the event carries "Id=": the whole document is signed.
  EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(assinado.find("xmldsig-more#rsa-sha256"), std::string::npos);
  // A SHA-256 digest has 32 bytes, and Base64 writes 4 characters for each started group of 3: 11
  // groups, 44 characters.
  EXPECT_EQ(Entre(assinado, "<DigestValue>", "</DigestValue>").size(), 44u);
  // The signature must be the signed element's next sibling with no blank between them, and must
  // declare its name space itself.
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

namespace {

// Our signature of the fixture written out from outside our code: the profile's elements as we
// write them, the fixture's digest, the RSA signature openssl makes of the canonical SignedInfo
// and the certificate's DER as openssl reads it.
std::string AssinaturaEsperada(const std::string& metodo, const std::string& digest,
                               const std::string& uri, const std::string& digestValue,
                               const std::string& opensslDgst) {
  // The result can be compared byte for byte because RSA signing with PKCS #1 v1.5 padding is
  // deterministic: the same key and the same SignedInfo give the same value. The digest comes in
  // from the caller as a constant, so an edit to the fixture's signed content means computing it
  // anew.
  const auto& certs = testenv::TestCertificates::Shared();
  const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  // Start and end tags are written out as a pair, since canonical XML has no short form for empty
  // elements. With "<Transform .../>" the signed bytes would differ.
  auto alg = [](const std::string& e, const std::string& a) {
    return "<" + e + " Algorithm=\"" + a + "\"></" + e + ">";
  };
  const std::string signedInfo =
      "<SignedInfo>" + alg("CanonicalizationMethod", c14n) + alg("SignatureMethod", metodo) +
      "<Reference URI=\"" + uri + "\"><Transforms>" +
      alg("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature") +
      alg("Transform", c14n) + "</Transforms>" + alg("DigestMethod", digest) + "<DigestValue>" +
      digestValue + "</DigestValue></Reference></SignedInfo>";
  const std::string ns = " xmlns=\"http://www.w3.org/2000/09/xmldsig#\"";
  testenv::TempDir dir;
  // In the document only Signature declares the name space, but canonicalising SignedInfo by
  // itself puts the inherited declaration on its start tag. The file given to openssl therefore
  // has the xmlns, while the text returned below has not.
  testenv::writeFile(dir / "si",
                     platform::ReplaceAll(signedInfo, "<SignedInfo>", "<SignedInfo" + ns + ">"));
  const std::string valor = testenv::shellOutput("openssl dgst -" + opensslDgst + " -sign '" +
                                                 certs.companyKeyPem.string() + "' '" +
                                                 (dir / "si").string() + "' | openssl base64 -A");
  const std::string der = testenv::shellOutput(
      "openssl x509 -in '" + certs.companyCertPem.string() + "' -outform DER | openssl base64 -A");
  return "<Signature" + ns + ">" + signedInfo + "<SignatureValue>" + valor +
         "</SignatureValue><KeyInfo><X509Data><X509Certificate>" + der +
         "</X509Certificate></X509Data></KeyInfo></Signature>";
}

} // namespace

TEST(Assinar, OutputIsOurProfileByteForByte) {
  Assinador a;
  const std::string s1000 = S1000();
  // The body without declaration and without the old signature, which leaves the root open so that
  // the expected signature and the end tag can be appended.
  const std::string corpo =
      s1000.substr(s1000.find("<eSocial"), s1000.find("<Signature") - s1000.find("<eSocial"));
  EXPECT_EQ(a.Assinar(s1000),
            std::string(kDecl) + corpo +
                AssinaturaEsperada("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
                                   "http://www.w3.org/2001/04/xmlenc#sha256", "",
                                   "wSk6vdRKPjlzR+RW/uccaHPxRfjN2muN1EfFJ9P8btI=", "sha256") +
                "</eSocial>");
  // The new digest setting applies from the next signature on. This second round also changes the
  // two other choices: the input has no declaration, so none is expected, and naming "Id" makes
  // the reference point at the event. Its digest has 20 bytes, hence 28 Base64 characters.
  a.ssl.SetSSLDgst(TSSLDgst::dgstSHA1);
  EXPECT_EQ(a.Assinar(corpo + "</eSocial>", "Id"),
            corpo +
                AssinaturaEsperada("http://www.w3.org/2000/09/xmldsig#rsa-sha1",
                                   "http://www.w3.org/2000/09/xmldsig#sha1",
                                   "#ID1112223330000002026121206300000001",
                                   "8S70gTVcIZsHaNo2FCBRrIoljSg=", "sha1") +
                "</eSocial>");
}

TEST(Assinar, TamperedEventFailsOurCheckAndXmlsec1) {
  Assinador a;
  const std::string assinado = a.Assinar(S1000());
  // Each case breaks one of the two links. Altered data no longer matches its digest, while
  // SignedInfo stays validly signed; an altered signature value leaves the digest right and fails
  // against the certificate. The differing messages show which check refused.
  struct Case {
    const char* nome;
    std::string xml;
    const char* msg;
  } cases[] = {
      {"one character of the data", platform::ReplaceAll(assinado, "TESTE AÇÃO", "TESTE AÇÂO"),
       "DigestValue não confere. Conteúdo de \"evtInfoEmpregador\" foi alterado"},
      {"one character of the signature value", assinado,
       "SignatureValue não confere com o certificado do assinante"},
  };
  // The second case: change the value's first character into another Base64 character.
  {
    std::string& x = cases[1].xml;
    // The tag "<SignatureValue>" has 16 characters, so p is the first one of the value. All 6 bits
    // of that character belong to the first byte, so the swap surely changes the decoded
    // signature; an 'A' becomes 'B' and anything else becomes 'A'.
    const std::size_t p = x.find("<SignatureValue>") + 16;
    x[p] = x[p] == 'A' ? 'B' : 'A';
  }
  for (const auto& c : cases) {
    // The starting text must be gone afterwards, which shows that a refusal sets the message.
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
  // An XML parser turns "\r\n" into "\n" before the text is canonicalised. The signed text
  // therefore has "JOSÉ\nDA\nSILVA", and the output must carry the same characters for the digest
  // to hold. The break after the declaration lies outside the root and is dropped.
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
  // The third link of the chain is the URI: it is "#" followed by the event's Id value, so the
  // digest covers that element and not the whole document.
  const std::string assinado = a.Assinar(SemAssinatura(S1000()), "Id");
  EXPECT_NE(assinado.find("<Reference URI=\"#ID1112223330000002026121206300000001\">"),
            std::string::npos);
  std::string saida, msg;
  EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-uri.xml", saida)) << saida;
  EXPECT_TRUE(a.Verificar(assinado, msg)) << msg;
  // The environment field lies inside the referenced element, so changing it from 2 to 1 must
  // break the digest.
  EXPECT_FALSE(a.Verificar(platform::ReplaceAll(assinado, "<tpAmb>2", "<tpAmb>1"), msg));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"evtInfoEmpregador\" foi alterado");
}

TEST(Assinar, DeclarationFollowsTheInput) {
  Assinador a;
  // Without a declaration in the input none is added. Signing the signed text again must keep it
  // that way and replace the signature instead of adding a second one.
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
  // Checking a signature drops the own certificate from the object. Code that reads
  // DadosCertificado after a verification finds it unloaded until something loads it again, as
  // signing does below.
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
  // The search text includes "><SignedInfo>", so only the name space declared on Signature changes
  // and the same prefix in the algorithm names stays.
  const std::string outroNS = platform::ReplaceAll(assinado, "2000/09/xmldsig#\"><SignedInfo>",
                                                   "2000/09/outro#\"><SignedInfo>");
  // The same malformed input is reported in two ways: signing throws, and Mensagem turns the
  // exception into text, while verifying returns false and fills msg.
  EXPECT_EQ(Mensagem([&] { a.Assinar("<eSocial><a></eSocial>"); }),
            "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  EXPECT_FALSE(a.Verificar("<eSocial>", msg));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  // Nothing to check is a refusal with its reason, never an exception.
  const struct {
    const char* nome;
    std::string xml;
    const char* msg;
  } recusas[] = {
      {"signature in another name space", outroNS, "Erro: Falha ao localizar o nó de Assinatura"},
      {"no signature", SemAssinatura(S1000()), "Erro: Falha ao localizar o nó de Assinatura"},
      {"unknown signature method",
       platform::ReplaceAll(assinado, "xmldsig-more#rsa-sha256", "xmldsig-more#rsa-md5"),
       "Algoritmo não suportado em SignatureMethod: "
       "\"http://www.w3.org/2001/04/xmldsig-more#rsa-md5\""},
  };
  for (const auto& r : recusas) {
    // The first two cases expect the same message, so without clearing, a message left from the
    // first could pass for the second's.
    msg.clear();
    EXPECT_FALSE(a.Verificar(r.xml, msg)) << r.nome;
    EXPECT_EQ(msg, r.msg) << r.nome;
  }
}

TEST(VerificarAssinatura, SignatureOfAnotherSignerIsRefusedWhenRootsAreConfigured) {
  // Static, because making an RSA key is slow and the PFX can serve repeated runs of this test.
  static Intruso intruso;
  Assinador proprio;
  TDFeSSL outro;
  ConfigurarComPFX(outro);
  // Replaces the PFX and password that ConfigurarComPFX had set, so the event is properly signed,
  // but with a certificate outside the test CA.
  outro.SetArquivoPFX(intruso.pfx.string());
  outro.SetSenha(intruso.senha);
  const std::string reassinado =
      outro.Assinar(S1000(), "eSocial", "evtInfoEmpregador", "", "", "", "ID");

  std::string msg;
  // Without trusted roots the signature itself checks; with them, only the CA's signers pass.
  EXPECT_TRUE(proprio.Verificar(reassinado, msg)) << msg;
  proprio.ssl.SetCABundle(testenv::TestCertificates::Shared().caCertPem.string());
  EXPECT_FALSE(proprio.Verificar(reassinado, msg));
  // Compares the beginning only, as the reason after the colon may vary.
  EXPECT_EQ(msg.rfind("Certificado do assinante não pertence a uma cadeia confiável: ", 0), 0u)
      << msg;
  EXPECT_TRUE(proprio.Verificar(proprio.Assinar(S1000()), msg)) << msg;
  std::string saida;
  EXPECT_FALSE(XmlSecVerifica(reassinado, "S1000-intruso.xml", saida));
}

TEST(VerificarAssinatura, WrappedMovedOrAddedContentIsRefused) {
  Assinador a;
  // Signed by reference to the event's Id: the signature alone does not cover the document.
  const std::string assinado = a.Assinar(SemAssinatura(S1000()), "Id");
  const std::size_t ini = assinado.find("<evtInfoEmpregador");
  // The end tag has 20 characters and "</Signature>" has 12, so each cut falls just behind its
  // tag. Joining raiz, evento, assinatura and "</eSocial>" gives the signed document back, and the
  // cases below rearrange these pieces.
  const std::size_t fim = assinado.find("</evtInfoEmpregador>") + 20;
  const std::string evento = assinado.substr(ini, fim - ini);
  const std::string assinatura = assinado.substr(fim, assinado.find("</Signature>") + 12 - fim);
  const std::string raiz = assinado.substr(0, ini);
  auto comKeyInfo = [&](const std::string& extra) {
    return platform::ReplaceAll(assinatura, "</KeyInfo>", extra + "</KeyInfo>");
  };
  // The expected messages also fix the order of the checks. The first case holds a duplicate Id as
  // well, yet must be refused for the Object, so the signature's own children are looked at before
  // the Ids.
  struct Caso {
    const char* nome;
    std::string xml;
    const char* msg;
  } casos[] = {
      {"original moved into an Object, forged twin in its place",
       raiz + Gemeo(evento) +
           platform::ReplaceAll(assinatura, "</Signature>",
                                "<Object>" + evento + "</Object></Signature>") +
           "</eSocial>",
       "Assinatura com elementos inesperados: só SignedInfo, SignatureValue e KeyInfo são aceitos"},
      {"original moved into KeyInfo, forged twin in its place",
       raiz + Gemeo(evento) + comKeyInfo(evento) + "</eSocial>",
       "Id duplicado no documento: \"ID1112223330000002026121206300000001\""},
      {"forged twin added beside the original",
       raiz + evento + Gemeo(evento) + assinatura + "</eSocial>",
       "Id duplicado no documento: \"ID1112223330000002026121206300000001\""},
      {"element added outside the signed one",
       raiz + evento + "<evtTabEstab>1</evtTabEstab>" + assinatura + "</eSocial>",
       "O documento tem conteúdo fora do elemento assinado"},
      {"attribute added to the enclosing element",
       platform::ReplaceAll(raiz, "<eSocial ", "<eSocial versao=\"9\" ") + evento + assinatura +
           "</eSocial>",
       "O documento tem conteúdo fora do elemento assinado"},
      {"signed element renamed away",
       raiz + platform::ReplaceAll(evento, "Id=\"ID", "Id=\"XX") + assinatura + "</eSocial>",
       "URI da assinatura não encontrada no documento: \"#ID1112223330000002026121206300000001\""},
  };
  std::string msg;
  // The untouched document has to pass first; otherwise the refusals below would prove nothing
  // about the changes.
  ASSERT_TRUE(a.Verificar(assinado, msg)) << msg;
  for (const Caso& c : casos) {
    EXPECT_FALSE(a.Verificar(c.xml, msg)) << c.nome;
    EXPECT_EQ(msg, c.msg) << c.nome;
  }

  // With the whole document signed, an element slipped into the signature is no signed data.
  const std::string inteiro = a.Assinar(S1000());
  EXPECT_FALSE(a.Verificar(
      platform::ReplaceAll(inteiro, "</Signature>", "<Object><x>1</x></Object></Signature>"), msg));
  EXPECT_EQ(
      msg,
      "Assinatura com elementos inesperados: só SignedInfo, SignatureValue e KeyInfo são aceitos");
}

TEST(Assinar, IdLettersInsideAFieldAreNoReference) {
  Assinador a;
  // Both texts contain the letters "ID=", and the second has a quoted word behind them that could
  // be taken for an attribute's value. The URI must stay empty for both.
  for (const char* texto : {"CID=F32", "CID=F32 \"x\""}) {
    const std::string xml =
        platform::ReplaceAll(SemAssinatura(S1000()), "<nmCtt>JOSÉ DA SILVA</nmCtt>",
                             std::string("<nmCtt>") + texto + "</nmCtt>");
    const std::string assinado = a.Assinar(xml);
    EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos) << texto;
    std::string saida, msg;
    EXPECT_TRUE(XmlSecVerifica(assinado, "S1000-cid.xml", saida)) << texto << saida;
    EXPECT_TRUE(a.Verificar(assinado, msg)) << texto << msg;
    EXPECT_TRUE(a.ssl.Validar(assinado, SchemaS1000(), msg)) << texto << msg;
  }
}

// Run under a ThreadSanitizer build (-DVARNELO_TSAN=ON) this shows any shared state the two
// signatures touch without a lock; the send thread signs beside the operator's thread.
TEST(Assinar, TwoThreadsSignAtOnce) {
  // Each thread has its own Assinador and its own list, so what they still share lies inside the
  // library. The lists are read only after both joins.
  auto assinarVarias = [](std::vector<std::string>& saida) {
    Assinador a;
    for (int i = 0; i < 4; ++i)
      saida.push_back(a.Assinar(S1000()));
  };
  std::vector<std::string> primeiro, segundo;
  std::thread t1(assinarVarias, std::ref(primeiro));
  std::thread t2(assinarVarias, std::ref(segundo));
  t1.join();
  t2.join();
  Assinador verificador;
  std::string msg;
  for (const auto* lista : {&primeiro, &segundo}) {
    ASSERT_EQ(lista->size(), 4u);
    for (const std::string& xml : *lista)
      EXPECT_TRUE(verificador.Verificar(xml, msg)) << msg;
  }
}

// Signing and validating in one pass gives the text Assinar gives and the verdict and message
// Validar gives on that text.
TEST(AssinarEValidar, SameTextAndVerdictAsSigningThenValidating) {
  struct Caso {
    const char* nome;
    std::string xml;
    bool valido;
  };
  // The signature is removed first so that all three cases start from an unsigned event.
  const std::string s1000 = SemAssinatura(S1000());
  const Caso casos[] = {
      {"valid event", s1000, true},
      {"event outside the schema",
       platform::ReplaceAll(s1000, "<classTrib>99</classTrib>", "<classTrib>999</classTrib>"),
       false},
      {"event without declaration", s1000.substr(s1000.find("<eSocial")), true},
  };
  Assinador a;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TDFeXMLAssinadoValidado r = a.ssl.AssinarEValidar(c.xml, "eSocial", "evtInfoEmpregador",
                                                            "", "", "", "ID", SchemaS1000());
    EXPECT_EQ(r.Valido, c.valido) << r.MsgErro;
    // Equality works because signing the same text with the same key gives the same bytes. The
    // event outside the schema is signed too: its refusal comes in Valido and MsgErro, not as an
    // exception.
    EXPECT_EQ(r.XML, a.Assinar(c.xml));
    std::string msg;
    EXPECT_EQ(r.Valido, a.ssl.Validar(r.XML, SchemaS1000(), msg));
    EXPECT_EQ(r.MsgErro, msg);
  }
  // A schema file that does not exist is an error of the call and throws, unlike an event that
  // fails validation.
  EXPECT_THROW(a.ssl.AssinarEValidar(s1000, "eSocial", "evtInfoEmpregador", "", "", "", "ID",
                                     SchemaS1000() + ".nenhum"),
               EZEVeDFeException);
}

// One run validates all its events against the schema as it was at its first use: a file
// changed midway is compiled again only from the next run.
TEST(AssinarEValidar, ARunUsesTheSchemaAsItWasAtItsFirstUse) {
  testenv::TempDir tmp;
  // Works on copies, because the test changes a schema's modification time and the shared files
  // must keep theirs.
  for (const char* f : {"evtInfoEmpregador-v02_04_02.xsd", "xmldsig-core-schema.xsd"})
    std::filesystem::copy_file(testenv::schemasDir() + f, tmp / f);
  const std::string xsd = (tmp / "evtInfoEmpregador-v02_04_02.xsd").string();
  const std::string s1000 = SemAssinatura(S1000());
  Assinador a;
  const auto assinaEValida = [&] {
    const TDFeXMLAssinadoValidado r =
        a.ssl.AssinarEValidar(s1000, "eSocial", "evtInfoEmpregador", "", "", "", "ID", xsd);
    EXPECT_TRUE(r.Valido) << r.MsgErro;
  };
  // Compiles the schema before the count is taken. The counter is static, so the test compares it
  // with this starting value and not with a fixed number.
  assinaEValida();
  const std::size_t antes = TDFeSSLXmlSignLibXml2::SchemasCompilados();
  {
    TRodadaDeSchemas rodada;
    assinaEValida();
    // Moves the time 5 seconds ahead, enough to show even where file times are coarse. The run has
    // already used the schema, so the next call keeps the compiled one and the count stays at
    // antes.
    std::filesystem::last_write_time(xsd, std::filesystem::last_write_time(xsd) +
                                              std::chrono::seconds(5));
    assinaEValida();
    EXPECT_EQ(TDFeSSLXmlSignLibXml2::SchemasCompilados(), antes);
  }
  // The run ended with its scope, so the changed time is noticed now and exactly one compilation
  // is added.
  assinaEValida();
  EXPECT_EQ(TDFeSSLXmlSignLibXml2::SchemasCompilados(), antes + 1);
}

// The certificate back-end with the test company's certificate: loading from a PFX file or the
// store folder, failures, digests and signatures checked with openssl, and a token's PIN once per
// process.

#include "dfe/ZEVeDFeWinCrypt.h"
#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dfetest;
using testenv::Certs;
namespace fs = std::filesystem;

namespace {

struct Facade {
  // No certificate source is set here, so a Facade can compute digests at once, but signing needs
  // a source first.
  TDFeSSL ssl;
  Facade() {
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  }
  // Stores the settings without opening the file. Loading happens on CarregarCertificado, or on
  // the first reading of a certificate property, as the alternative-name test relies on.
  void ComPFX(const fs::path& pfx, const std::string& senha) {
    ssl.SetArquivoPFX(pfx.string());
    ssl.SetSenha(senha);
  }
};

} // namespace

TEST(TDFeWinCrypt, LoadsTheCompanyCertificateFromAPfxFile) {
  // The same certificate in two PFX containers; both have to give the same data.
  for (const fs::path& pfx : {Certs().companyPfx, Certs().companyPfxLegacy}) {
    Facade f;
    f.ComPFX(pfx, Certs().password);
    f.ssl.CarregarCertificado();
    EXPECT_TRUE(f.ssl.CertificadoLido()) << pfx;
    EXPECT_EQ(f.ssl.CertCNPJ(), "11222333000181");
    EXPECT_EQ(f.ssl.CertRazaoSocial(), "EMPRESA TESTE");
    EXPECT_EQ(f.ssl.CertCertificadora(), "AC TESTE");
    EXPECT_EQ(f.ssl.CertNumeroSerie(), Certs().companySerial);
    EXPECT_EQ(f.ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
    EXPECT_GT(f.ssl.CertDataVenc(), platform::Now() + 300);
    EXPECT_NE(f.ssl.CertSubjectName().find("CN=EMPRESA TESTE:11222333000181"), std::string::npos);
    // Forty characters are the 20 bytes of a SHA-1 digest in hexadecimal.
    EXPECT_EQ(f.ssl.DadosCertificado().ThumbPrint().size(), 40u);
    // The file's bytes are kept as the PFX data.
    EXPECT_EQ(f.ssl.DadosPFX(), testenv::readFile(pfx));
    EXPECT_EQ(f.ssl.SSLCryptClass().CertPFXData(), f.ssl.DadosPFX());
    EXPECT_NE(f.ssl.CertContextWinApi(), nullptr);
  }
}

TEST(TDFeWinCrypt, LoadFailures) {
  testenv::TempDir vazia;
  struct Case {
    const char* nome;
    // Each preparation only changes settings on a fresh facade; the error has to appear on the
    // load, not in the setters.
    std::function<void(TDFeSSL&)> prepara;
    std::string msg;
  } cases[] = {
      {"wrong password",
       [](TDFeSSL& s) {
         s.SetArquivoPFX(Certs().companyPfx.string());
         s.SetSenha(Certs().wrongPassword);
       },
       "PFXDataToCertContextWinApi: Senha informada está errada"},
      {"not a pfx", [](TDFeSSL& s) { s.SetDadosPFX("isto não é um PFX"); },
       "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
      {"missing file", [](TDFeSSL& s) { s.SetArquivoPFX("/nao/existe.pfx"); },
       "Arquivo: /nao/existe.pfx não encontrado"},
      {"empty file",
       [&](TDFeSSL& s) {
         testenv::writeFile(vazia / "vazio.pfx", "");
         s.SetArquivoPFX((vazia / "vazio.pfx").string());
       },
       "Arquivo: " + (vazia / "vazio.pfx").string() + " vazio ou ilegível"},
      {"nothing given", [](TDFeSSL&) {}, "DadosPFX, ArquivoPFX ou NumeroSerie não especificados !"},
      {"serial absent from the store",
       [&](TDFeSSL& s) {
         // The folder exists but holds no certificate. The typed "01 ab" comes back as "01AB" in
         // the message: blanks are dropped and letters raised before the search.
         s.SetStoreName(vazia.path().string());
         s.SetNumeroSerie("01 ab");
       },
       "Certificado \"01AB\" não encontrado!"},
      {"store folder missing",
       [](TDFeSSL& s) {
         s.SetStoreName("/nao/existe/store");
         s.SetNumeroSerie("01");
       },
       "Repositório de certificados não encontrado: a pasta /nao/existe/store não existe. "
       "Copie para ela o arquivo PFX de cada certificado."},
  };
  for (const auto& c : cases) {
    Facade f;
    c.prepara(f.ssl);
    EXPECT_EQ(Mensagem([&] { f.ssl.CarregarCertificado(); }), c.msg) << c.nome;
    // A failed load has to leave nothing behind, or a caller could go on with half-filled data.
    EXPECT_FALSE(f.ssl.CertificadoLido()) << c.nome;
    EXPECT_EQ(f.ssl.DadosCertificado().NumeroSerie(), "") << c.nome;
  }
}

TEST(TDFeWinCrypt, StoreFolderFindsBySerialAndLists) {
  testenv::TempDir store;
  // The file is copied under a name unrelated to its serial number, because the search goes by the
  // certificate inside.
  fs::copy_file(Certs().companyPfx, store / "empresa.pfx");
  Facade f;
  f.ssl.SetStoreName(store.path().string());
  // The store's PFX files are opened with this same password, so it has to be set before the
  // listing.
  f.ssl.SetSenha(Certs().password);
  f.ssl.LerCertificadosStore();
  ASSERT_EQ(f.ssl.ListaCertificados().Count(), 1u);
  const TDadosCertificado& d = f.ssl.ListaCertificados()[0];
  EXPECT_EQ(d.NumeroSerie(), Certs().companySerial);
  EXPECT_EQ(d.CNPJ(), "11222333000181");
  EXPECT_EQ(d.Certificadora(), "AC TESTE");
  // Listing does not settle the type; the same certificate becomes A1 once it is loaded, as the
  // last check shows.
  EXPECT_EQ(d.Tipo(), TSSLTipoCertificado::tpcDesconhecido);

  // The serial as an operator might type it.
  f.ssl.SetNumeroSerie(" " + platform::AsciiLower(Certs().companySerial) + " ");
  f.ssl.CarregarCertificado();
  EXPECT_EQ(f.ssl.CertCNPJ(), "11222333000181");
  EXPECT_EQ(f.ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
}

TEST(TDFeWinCrypt, NumberFromTheAlternativeNameWhenTheSubjectHasNone) {
  struct Case {
    // The company entry holds the CNPJ alone. The person entry starts with the eight-digit birth
    // date: after 01011980 come the eleven digits of the CPF, 52998224725.
    const char* nome;
    const char* subject;
    const char* san;
    const char* cnpj;
  } cases[] = {
      {"company", "/C=BR/O=ICP-Brasil/CN=EMPRESA SEM NUMERO",
       "otherName.1 = 2.16.76.1.3.3;OCTETSTRING:11444777000161\n", "11444777000161"},
      {"person", "/C=BR/O=ICP-Brasil/CN=PESSOA SEM NUMERO",
       "otherName.1 = 2.16.76.1.3.1;OCTETSTRING:0101198052998224725000000000000000000000000\n",
       "52998224725"},
  };
  for (const auto& c : cases) {
    Facade f;
    f.ComPFX(Certs().MakePfx(c.nome, c.subject, c.san), Certs().password);
    // No explicit load comes before this; reading the property loads the certificate. For a person
    // it returns the CPF.
    EXPECT_EQ(f.ssl.CertCNPJ(), c.cnpj) << c.nome;
    // The prefix "/C=BR/O=ICP-Brasil/CN=" is 22 characters long, so the rest of the subject is the
    // bare name.
    EXPECT_EQ(f.ssl.CertRazaoSocial(), std::string(c.subject).substr(22)) << c.nome;
  }
}

TEST(TDFeWinCrypt, SignatureMatchesOpenssl) {
  Facade f;
  f.ComPFX(Certs().companyPfx, Certs().password);
  const std::string dados = "<SignedInfo>conteúdo</SignedInfo>";
  const std::string assinatura =
      f.ssl.CalcHash(dados, TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true);
  // An RSA signature is as long as its key: 256 bytes for 2048 bits.
  EXPECT_EQ(assinatura.size(), 256u);

  testenv::TempDir tmp;
  testenv::writeFile(tmp / "dados", dados);
  // This RSA padding uses no random bytes, so the same key and data give the same signature and
  // both results can be compared byte for byte.
  ASSERT_EQ(Executar("openssl dgst -sha256 -sign '" + Certs().companyKeyPem.string() + "' -out '" +
                         (tmp / "sig").string() + "' '" + (tmp / "dados").string() + "'",
                     tmp / "log"),
            0);
  EXPECT_EQ(assinatura, testenv::readFile(tmp / "sig"));

  EXPECT_TRUE(f.ssl.ValidarHash(dados, TSSLDgst::dgstSHA256, assinatura, true));
  std::string outra = assinatura;
  // One changed bit has to be enough to make the check fail.
  outra[10] = static_cast<char>(outra[10] ^ 1);
  EXPECT_FALSE(f.ssl.ValidarHash(dados, TSSLDgst::dgstSHA256, outra, true));
}

TEST(TDFeWinCrypt, DigestCheckComparesTheWholeDigest) {
  Facade f;
  const std::string dados = "abc";
  const std::string d = platform::Digest(platform::DigestAlg::SHA256, dados);
  std::string umByte = d;
  // Changes the final byte alone, which a comparison that stops early would miss.
  umByte.back() = static_cast<char>(umByte.back() ^ 1);
  struct Case {
    const char* nome;
    // Raw digest bytes, not hexadecimal. Accepting a digest found somewhere inside longer bytes,
    // or one cut to 16 of its 32 bytes, would pass values that are not the digest.
    std::string hash;
    bool ok;
  } cases[] = {
      {"equal", d, true},
      {"contained in longer bytes", "xx" + d + "yy", false},
      {"prefix only", d.substr(0, 16), false},
      {"last byte differs", umByte, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.ssl.ValidarHash(dados, TSSLDgst::dgstSHA256, c.hash, false), c.ok) << c.nome;
}

TEST(TDFeWinCrypt, DigestChoices) {
  Facade f;
  // The default output is hexadecimal: 64 bytes of SHA-512 give 128 characters.
  EXPECT_EQ(f.ssl.CalcHash(std::string("abc"), TSSLDgst::dgstSHA512).size(), 128u);
  // dgstSHA gives SHA-1, in upper-case letters.
  EXPECT_EQ(f.ssl.CalcHash(std::string("abc"), TSSLDgst::dgstSHA),
            "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(f.ssl.CalcHash(std::string("abc"), TSSLDgst::dgstMD5),
            "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Mensagem([&] { f.ssl.CalcHash(std::string("abc"), TSSLDgst::dgstRMD160); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
  // Signing without any certificate source reports the load error with the error code.
  EXPECT_EQ(Mensagem([&] {
              f.ssl.CalcHash(std::string("abc"), TSSLDgst::dgstSHA256, TSSLHashOutput::outHexa,
                             true);
            }),
            "DadosPFX, ArquivoPFX ou NumeroSerie não especificados ! , erro: $00000000");
}

TEST(TDFeWinCrypt, PublicCertificate) {
  Facade f;
  f.ComPFX(Certs().companyPfx, Certs().password);
  const std::string der64 = [&] {
    // The certificate is loaded with its key first, to obtain the DER text that is then read back
    // as a public certificate.
    f.ssl.CarregarCertificado();
    return f.ssl.DadosCertificado().DERBase64();
  }();
  // Line breaks inside the Base64 are skipped.
  EXPECT_TRUE(f.ssl.CarregarCertificadoPublico(der64.substr(0, 10) + "\n" + der64.substr(10)));
  // The subject can be read, yet the certificate does not count as loaded, and reading the subject
  // must not start a load from the configured PFX.
  EXPECT_FALSE(f.ssl.CertificadoLido());
  EXPECT_NE(f.ssl.CertSubjectName().find("EMPRESA TESTE"), std::string::npos);
  EXPECT_FALSE(f.ssl.CertificadoLido());

  EXPECT_FALSE(f.ssl.CarregarCertificadoPublico("bm8gY2VydGlmaWNhdGU="));
  // A refused text also clears the data, so the subject of the earlier certificate does not stay
  // behind.
  EXPECT_EQ(f.ssl.DadosCertificado().SubjectName(), "");
  EXPECT_EQ(f.ssl.SSLCryptClass().CertContextWinApi() == nullptr, false); // loads its own
}

TEST(TDFeWinCrypt, DocumentNumberAgainstTheRealCertificate) {
  Facade f;
  f.ComPFX(Certs().companyPfx, Certs().password);
  // The document names branch 0002 and the certificate branch 0001; both begin with 11222333,
  // which is enough. The number refused below has a different root, 11444777.
  EXPECT_NO_THROW(f.ssl.ValidarCNPJCertificado("11.222.333/0002-62"));
  EXPECT_EQ(Mensagem([&] { f.ssl.ValidarCNPJCertificado("11444777000161"); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

TEST(TDFeWinCrypt, TokenCertificateGetsItsPinOncePerProcess) {
  if (!testenv::TestSoftHsmToken::Available())
    GTEST_SKIP() << "SoftHSM2 not installed";
  // Static, so the token stays in place until the process ends and outlives the facades that use
  // it.
  static testenv::TestSoftHsmToken token(Certs());
  ::setenv("VARNELO_PKCS11_MODULE", token.modulePath.c_str(), 1);
  struct Limpa {
    // Runs on every way out of the test, a failed assertion included, so later tests do not find
    // the variable set.
    ~Limpa() { ::unsetenv("VARNELO_PKCS11_MODULE"); }
  } limpa;
  testenv::TempDir store; // no PFX files: the certificate is on the token only
  // Each call builds a separate facade with the same serial and its own PIN, so what they share
  // has to come from the process.
  auto facade = [&](const std::string& pin) {
    auto f = std::make_unique<Facade>();
    f->ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    f->ssl.SetStoreName(store.path().string());
    f->ssl.SetNumeroSerie(Certs().companySerial);
    f->ssl.SetSenha(pin);
    return f;
  };
  const std::string dados = "<SignedInfo/>";

  // A wrong PIN is refused and not kept for the next load.
  auto errado = facade(token.pin + "9");
  EXPECT_EQ(Mensagem([&] { errado->ssl.CarregarCertificado(); }),
            "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
  // Cards lock after repeated wrong PINs, so a refused one must not be presented again by a later
  // load.
  EXPECT_EQ(errado->ssl.Senha(), "");

  auto a = facade(token.pin);
  a->ssl.CarregarCertificado();
  // A token certificate is reported as A3, where the PFX file gave A1.
  EXPECT_EQ(a->ssl.CertTipo(), TSSLTipoCertificado::tpcA3);
  const std::string sig =
      a->ssl.CalcHash(dados, TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true);
  EXPECT_TRUE(a->ssl.ValidarHash(dados, TSSLDgst::dgstSHA256, sig, true));

  // The PIN was given once in this process: a second load does not present its password.
  auto b = facade("senha que o token recusaria");
  EXPECT_NO_THROW(b->ssl.CarregarCertificado());
  // The second facade reaches the same key, and the signature has no random part, so the bytes are
  // equal.
  EXPECT_EQ(b->ssl.CalcHash(dados, TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true), sig);

  // An event signed on the token passes xmlsec1.
  const std::string assinado =
      a->ssl.Assinar(S1000(), "eSocial", "evtInfoEmpregador", "", "", "", "ID");
  const fs::path arq = testenv::artifactsDir("dfe") / "S1000-token.xml";
  testenv::writeFile(arq, assinado);
  // xmlsec1 ends with 0 when the signature is valid and its certificate leads to the given CA.
  EXPECT_EQ(Executar("xmlsec1 --verify --trusted-pem '" + Certs().caCertPem.string() + "' '" +
                         arq.string() + "'",
                     testenv::artifactsDir("dfe") / "S1000-token.log"),
            0);

  // Unloading takes the PIN back; the next load gives it again.
  a->ssl.DescarregarCertificado();
  // Both facades are unloaded so that neither keeps the token open. The next load has to come from
  // a, which holds the right PIN; b's password would be refused.
  b->ssl.DescarregarCertificado();
  a->ssl.CarregarCertificado();
  EXPECT_EQ(a->ssl.CalcHash(dados, TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true), sig);
}

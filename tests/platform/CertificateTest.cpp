// Certificate fields as the document layer shows them, checked against the openssl tool where it
// can tell: thumbprint, serial, names, validity, the CNPJ, signatures and a key presented over TLS.

#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Pkcs12.h"
#include "platform/Utf8.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

using namespace platform;
using testenv::Certs;

namespace {

// Imports test certificates from PFX files and compares what Certificate and the signing key
// report with fixed expectations or with the openssl tool. Tests on the shared company certificate
// start from the helper below, and those that need special names, serials or extensions have a PFX
// made for the purpose. The signature tests sign with the imported key and verify with the
// certificate beside it, so they also prove that the two belong together.
CertContext Company() {
  return ImportPfx(testenv::readFile(Certs().companyPfx), Certs().password);
}

// Hands back only the certificate and drops the key, which is enough for tests that read fields.
// An empty san or serial is passed on to MakePfx as it is.
Certificate MakeCert(const std::string& name, const std::string& subject,
                     const std::string& san = {}, const std::string& serial = {}) {
  auto pfx = Certs().MakePfx(name, subject, san, serial);
  return ImportPfx(testenv::readFile(pfx), Certs().password).cert;
}

} // namespace

TEST(Certificate, CompanyFieldsAsTheDocumentLayerShowsThem) {
  Certificate c = Company().cert;
  EXPECT_EQ(c.SubjectName(), "C=BR, O=ICP-Brasil, OU=Teste, CN=EMPRESA TESTE:11222333000181");
  EXPECT_EQ(c.IssuerName(),
            "C=BR, O=ICP-Brasil, OU=Autoridade Certificadora de Teste, CN=AC TESTE RFB v5");
  EXPECT_EQ(c.SerialNumber(), Certs().companySerial);
  EXPECT_EQ(c.CnpjFromExtension(), "11222333000181");
  // Compares the raw DER, so a round trip through Base64 that changed a single byte would fail.
  EXPECT_EQ(Certificate::FromBase64(c.DerBase64()).Der(), c.Der());
}

TEST(Certificate, ThumbPrintMatchesOpensslFingerprint) {
  std::string out = testenv::shellOutput("openssl x509 -noout -fingerprint -sha1 -in '" +
                                         Certs().companyCertPem.string() + "'");
  // openssl prints a label, '=' and then pairs such as AA:BB:CC with a newline. Cutting after '=',
  // trimming and dropping the colons leaves the plain AABBCC form of ThumbPrint.
  std::string expected = ReplaceAll(Trim(out.substr(out.find('=') + 1)), ":", "");
  EXPECT_EQ(Company().cert.ThumbPrint(), expected);
}

// The local time at which a file was written: the test certificates are made once per build
// folder, so "now" may be hours after the certificate began.
static TDateTime LocalTimeWritten(const std::filesystem::path& file) {
  struct stat st {};
  // EXPECT and not ASSERT, since a fatal GoogleTest assertion returns without a value and cannot
  // be used in a function that returns one.
  EXPECT_EQ(stat(file.c_str(), &st), 0);
  struct tm local {};
  localtime_r(&st.st_mtime, &local);
  // struct tm counts years from 1900 and months from 0, so July 2018 arrives as 118 and 6 and is
  // corrected to 2018 and 7.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

TEST(Certificate, ValidityIsLocalTime) {
  // Made for 365 days when its file was written.
  Certificate c = Company().cert;
  const TDateTime feito = LocalTimeWritten(Certs().companyCertPem);
  // TDateTime counts days, so 1.0 / 24 is one hour of tolerance. In a zone more than an hour away
  // from UTC, a time left in UTC would fall outside it.
  EXPECT_LT(std::fabs(c.NotBefore() - feito), 1.0 / 24);
  EXPECT_LT(std::fabs(c.NotAfter() - (feito + 365)), 1.0 / 24);
}

TEST(Certificate, SerialKeepsEncodedBytesMostSignificantFirst) {
  struct Case {
    // The serial in hex as given to MakePfx; shown is the text SerialNumber must return for it.
    const char* set;
    const char* shown;
  } cases[] = {
      {"01020304050607EA74", "01020304050607EA74"}, // no sign byte needed
      {"80", "0080"},                               // high bit: sign byte kept
      {"0A", "0A"},
  };
  int i = 0;
  for (const Case& k : cases) {
    // The counter gives each PFX its own name: serial0, serial1, serial2.
    Certificate c = MakeCert("serial" + std::to_string(i++), "/CN=SERIAL", {}, k.set);
    // DER integers are signed, so 80 alone would be negative and is encoded as 00 80. Both bytes
    // are shown, while 0A has its high bit clear and needs no extra byte.
    EXPECT_EQ(c.SerialNumber(), k.shown) << k.set;
  }
}

TEST(Certificate, NamesQuoteSpecialValuesAndUseCryptoApiKeys) {
  Certificate c = MakeCert("names", "/C=BR/ST=SP/L=São Paulo/O=Acme, Ltda/OU=Diz \"oi\"/OU=a=b"
                                    "/CN=Fulano de Tal/emailAddress=fulano@example.com");
  // A value with a comma, a quote or an equals sign is put in quotes, and a quote inside it is
  // doubled: Diz "oi" becomes "Diz ""oi""". ST is shown as S and emailAddress as E.
  EXPECT_EQ(c.SubjectName(), "C=BR, S=SP, L=São Paulo, O=\"Acme, Ltda\", OU=\"Diz \"\"oi\"\"\", "
                             "OU=\"a=b\", CN=Fulano de Tal, E=fulano@example.com");
  // The plus sign puts two attributes into one name component, shown joined by " + ", whereas
  // separate components are joined by commas.
  EXPECT_EQ(MakeCert("multi", "/O=X/CN=Fulano+serialNumber=123").SubjectName(),
            "O=X, SERIALNUMBER=123 + CN=Fulano"); // DER sorts the set: shorter first
}

TEST(Certificate, CnpjFromAlternativeNames) {
  struct Case {
    const char* name;
    // Lines in openssl's configuration syntax: the OID, then the type and the value of the
    // otherName.
    const char* san;
    const char* cnpj;
  } cases[] = {
      // Person: birth date (8), CPF (11), NIS, RG, issuer.
      {"pf", "otherName.1 = 2.16.76.1.3.1;OCTETSTRING:01011980123456789090000000000012345SSPSP\n",
       "12345678909"},
      // CNPJ wins over the person's data whatever the order.
      {"both",
       "otherName.1 = 2.16.76.1.3.1;OCTETSTRING:01011980123456789090000000000012345SSPSP\n"
       "otherName.2 = 2.16.76.1.3.3;OCTETSTRING:11222333000181\n",
       "11222333000181"},
      // Not an OCTET STRING: tag and length are control characters and trimmed away.
      {"utf8", "otherName.1 = 2.16.76.1.3.3;UTF8:11222333000181\n", "11222333000181"},
      {"other", "otherName.1 = 2.16.76.1.3.2;OCTETSTRING:RESPONSAVEL\n", ""},
      {"none", "", ""},
  };
  // The common name carries no number, so a result can only come from the alternative names. For
  // pf, the 8 digits 01011980 are passed over and the next 11 give 12345678909. For utf8, the
  // value starts with the bytes 0C 0E, tag and length 14, which trimming removes.
  for (const Case& k : cases)
    EXPECT_EQ(MakeCert(k.name, "/CN=SEM NUMERO", k.san).CnpjFromExtension(), k.cnpj) << k.name;
}

TEST(Certificate, NullCertificateReadsEmpty) {
  // Text that holds no certificate gives a null object here, while FromDer throws for bad input.
  // Callers of FromBase64 therefore have to test IsNull.
  Certificate c = Certificate::FromBase64("nada disso é um certificado");
  EXPECT_TRUE(c.IsNull());
  // The getters stay usable on a null certificate and return an empty string or 0.
  EXPECT_EQ(c.SerialNumber(), "");
  EXPECT_EQ(c.SubjectName(), "");
  EXPECT_EQ(c.NotAfter(), 0);
  EXPECT_EQ(c.CnpjFromExtension(), "");
  EXPECT_THROW(Certificate::FromDer("xyz"), CryptoError);
}

TEST(Certificate, FromPemAndBase64WithLineBreaks) {
  std::string pem = testenv::readFile(Certs().companyCertPem);
  Certificate c = Certificate::FromPem(pem);
  EXPECT_EQ(c.SerialNumber(), Certs().companySerial);
  std::string body = pem.substr(pem.find('\n') + 1);
  // With the BEGIN line already gone, the next run of dashes opens the END line. What remains is
  // the Base64 text with its line breaks.
  body = body.substr(0, body.find("-----"));
  EXPECT_EQ(Certificate::FromBase64(body).Der(), c.Der());
}

TEST(Signature, SignedDigestVerifiesWithOpenssl) {
  CertContext ctx = Company();
  std::string data = "<SignedInfo>conteúdo</SignedInfo>";
  // Sign takes the data and hashes it itself, while VerifyDigest below expects a digest that is
  // already made.
  std::string sig = ctx.key.Sign(DigestAlg::SHA256, data);
  // 256 bytes is the signature length of a 2048-bit RSA key.
  EXPECT_EQ(sig.size(), 256u);
  EXPECT_TRUE(ctx.cert.VerifyDigest(DigestAlg::SHA256, Digest(DigestAlg::SHA256, data), sig));

  testenv::TempDir dir;
  testenv::writeFile(dir / "data", data);
  testenv::writeFile(dir / "sig", sig);
  // Only the public key goes into pub.pem, so openssl checks the signature without help from the
  // library's own verification.
  std::string out = testenv::shellOutput(
      "cd '" + dir.path().string() + "' && openssl x509 -pubkey -noout -in '" +
      Certs().companyCertPem.string() +
      "' >pub.pem && openssl dgst -sha256 -verify pub.pem -signature sig data");
  EXPECT_NE(out.find("Verified OK"), std::string::npos) << out;
}

TEST(Signature, TamperedDataOrOtherDigestFails) {
  CertContext ctx = Company();
  std::string sig = ctx.key.Sign(DigestAlg::SHA1, "abc");
  EXPECT_TRUE(ctx.cert.VerifyDigest(DigestAlg::SHA1, Digest(DigestAlg::SHA1, "abc"), sig));
  EXPECT_FALSE(ctx.cert.VerifyDigest(DigestAlg::SHA1, Digest(DigestAlg::SHA1, "abd"), sig));
  // This digest is correct for the data, but the signature was made with SHA-1, so the algorithm
  // has to match as well.
  EXPECT_FALSE(ctx.cert.VerifyDigest(DigestAlg::SHA256, Digest(DigestAlg::SHA256, "abc"), sig));
  // Flips a single bit of the signature and leaves its length unchanged.
  sig[10] ^= 1;
  EXPECT_FALSE(ctx.cert.VerifyDigest(DigestAlg::SHA1, Digest(DigestAlg::SHA1, "abc"), sig));
}

TEST(CertContext, PresentsCertificateAndKeyOnATlsContext) {
  CertContext ctx = ImportPfx(testenv::readFile(Certs().companyPfx), Certs().password);
  SSL_CTX* ssl = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(ssl);
  EXPECT_TRUE(ctx.UseInSslCtx(ssl));
  // OpenSSL confirms that the loaded key matches the loaded certificate, which the return value
  // alone would not show.
  EXPECT_EQ(SSL_CTX_check_private_key(ssl), 1);
  SSL_CTX_free(ssl);

  // A context with a certificate but no key cannot authenticate a client, so UseInSslCtx must
  // answer false.
  CertContext pub;
  pub.cert = ctx.cert;
  SSL_CTX* ssl2 = SSL_CTX_new(TLS_client_method());
  EXPECT_FALSE(pub.UseInSslCtx(ssl2));
  SSL_CTX_free(ssl2);
}

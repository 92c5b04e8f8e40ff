// PFX import in modern and legacy encryption, wrong passwords and non-PFX bytes reported, and
// exports the openssl tool reads with the encryption asked for.

#include "platform/Pkcs12.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using testenv::Certs;

namespace {

// Reads the shared company PFX afresh on each call; true picks the legacy file, the same meaning
// the PfxEncryptions parameter has.
std::string Pfx(bool legacy) {
  return testenv::readFile(legacy ? Certs().companyPfxLegacy : Certs().companyPfx);
}

// Passes only when call throws a CryptoError with both this kind and this exact text. A normal
// return is recorded with ADD_FAILURE, which does not stop the test, so callers that loop still
// try their remaining inputs. An exception of another type is not caught here and reaches gtest.
void ExpectError(CryptoError::Kind kind, const std::string& message,
                 const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no error; expected: " << message;
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), kind);
    EXPECT_EQ(e.what(), message);
  }
}

// Error output is merged in because openssl prints its complaints and the -info details there, and
// the export test searches them.
std::string ShellOutput(const std::string& cmd) {
  return testenv::shellOutput(cmd + " 2>&1");
}

} // namespace

class PfxEncryptions : public testing::TestWithParam<bool> {};

TEST_P(PfxEncryptions, ImportGivesCertificateKeyAndChain) {
  CertContext ctx = ImportPfx(Pfx(GetParam()), Certs().password);
  EXPECT_EQ(ctx.cert.SerialNumber(), Certs().companySerial);
  ASSERT_FALSE(ctx.key.IsNull());
  EXPECT_FALSE(ctx.key.IsHardware());
  // Fatal, since the next line indexes chain[0]. The chain holds the issuer and leaves out the
  // certificate itself.
  ASSERT_EQ(ctx.chain.size(), 1u);
  EXPECT_EQ(ctx.chain[0].SubjectName(), ctx.cert.IssuerName());
  std::string digest = Digest(DigestAlg::SHA256, "x");
  EXPECT_TRUE(ctx.cert.VerifyDigest(DigestAlg::SHA256, digest,
                                    ctx.key.SignDigest(DigestAlg::SHA256, digest)));
}

TEST_P(PfxEncryptions, WrongPasswordIsReported) {
  const char* msg = "PFXDataToCertContextWinApi: Senha informada está errada";
  // The empty password has to count as a wrong one, not as a damaged file. The lambda may capture
  // pw by reference because ExpectError runs it before returning.
  for (std::string pw : {Certs().wrongPassword, std::string()})
    ExpectError(CryptoError::Kind::WrongPassword, msg, [&] { ImportPfx(Pfx(GetParam()), pw); });
}

TEST_P(PfxEncryptions, ListingReadsTheKeyedCertificateFirst) {
  auto certs = ReadPfxCertificates(Pfx(GetParam()), Certs().password);
  // Both certificates of the file are listed, the company's and its issuer's, and callers may take
  // the first as the one with the key.
  ASSERT_EQ(certs.size(), 2u);
  EXPECT_EQ(certs[0].SerialNumber(), Certs().companySerial);
}

// Bool() yields false then true, so each TEST_P runs twice, under names ending in /Modern and
// /Legacy.
INSTANTIATE_TEST_SUITE_P(ModernAndLegacy, PfxEncryptions, testing::Bool(),
                         [](const auto& info) { return info.param ? "Legacy" : "Modern"; });

TEST(Pfx, BytesThatAreNoPfx) {
  const char* msg = "PFXDataToCertContextWinApi: DadosPFX informado não são válidos";
  std::string pem = testenv::readFile(Certs().companyCertPem);
  // The first 200 bytes still begin like a real PFX, so IsPfx must look beyond the opening bytes
  // to refuse them.
  std::string truncated = Pfx(false).substr(0, 200);
  for (const std::string& bytes : {std::string(), std::string("not a pfx"), pem, truncated}) {
    EXPECT_FALSE(IsPfx(bytes));
    ExpectError(CryptoError::Kind::NotPfx, msg, [&] { ImportPfx(bytes, Certs().password); });
  }
  EXPECT_TRUE(IsPfx(Pfx(true)));
}

TEST(Pfx, WithoutKeyIsReported) {
  testenv::TempDir dir;
  // Handing the password over in a file keeps it out of the shell's quoting.
  testenv::writeFile(dir / "p", Certs().password);
  ShellOutput("openssl pkcs12 -export -nokeys -in '" + Certs().companyCertPem.string() +
              "' -passout file:'" + (dir / "p").string() + "' -out '" + (dir / "c.pfx").string() +
              "'");
  // The password is the right one, so the import gets past that check and fails on the absent key.
  ExpectError(CryptoError::Kind::NoKeyInPfx,
              "PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.",
              [&] { ImportPfx(testenv::readFile(dir / "c.pfx"), Certs().password); });
}

TEST(Pfx, EmptyPasswordPfx) {
  CertContext ctx = ImportPfx(Pfx(false), Certs().password);
  for (bool legacy : {false, true}) {
    // An empty password must still protect the file as a password of its own: importing with ""
    // works and with "x" throws, in both encryptions.
    std::string pfx = ExportPfx(ctx, "", legacy ? PfxEncryption::Legacy : PfxEncryption::Modern);
    EXPECT_EQ(ImportPfx(pfx, "").cert.SerialNumber(), Certs().companySerial);
    EXPECT_THROW(ImportPfx(pfx, "x"), CryptoError);
  }
}

TEST(Pfx, ExportIsReadByOpensslWithTheRequestedEncryption) {
  CertContext ctx = ImportPfx(Pfx(false), Certs().password);
  testenv::TempDir dir;
  // The spaces and the two-byte ç check that ExportPfx and openssl derive the same key from a
  // password that is not plain ASCII.
  testenv::writeFile(dir / "p", "nova senha ç");
  struct Case {
    PfxEncryption enc;
    const char* marker;
  } cases[] = {{PfxEncryption::Modern, "AES-256-CBC"},
               {PfxEncryption::Legacy, "pbeWithSHA1And40BitRC2-CBC"}};
  for (const Case& k : cases) {
    std::string pfx = ExportPfx(ctx, "nova senha ç", k.enc);
    testenv::writeFile(dir / "x.pfx", pfx);
    // Without -legacy, openssl could not decrypt the RC2 case; -noout leaves just the description
    // of the encryption.
    std::string info =
        ShellOutput("openssl pkcs12 -legacy -info -noout -in '" + (dir / "x.pfx").string() +
                    "' -passin file:'" + (dir / "p").string() + "'");
    EXPECT_NE(info.find(k.marker), std::string::npos) << info;
    EXPECT_EQ(info.find("invalid password"), std::string::npos) << info;
    CertContext back = ImportPfx(pfx, "nova senha ç");
    EXPECT_EQ(back.cert.Der(), ctx.cert.Der());
    EXPECT_EQ(back.chain.size(), 1u);
  }
}

TEST(Pfx, PublicCertificateCannotBeExported) {
  CertContext pub;
  // Copies the certificate alone, so pub.key stays as default-constructed and the export must be
  // refused.
  pub.cert = ImportPfx(Pfx(false), Certs().password).cert;
  ExpectError(CryptoError::Kind::KeyNotExportable,
              "Certificado não permite Exportar Chave Privada.", [&] { ExportPfx(pub, "x"); });
}

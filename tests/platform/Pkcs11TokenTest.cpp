// A software token through the PKCS#11 module: its key signs once given the PIN, a wrong PIN is
// reported, the store lists its certificates, and its key cannot be exported.

#include "platform/Pkcs11Token.h"
#include "platform/CertStore.h"
#include "platform/Pkcs12.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform;
using testenv::TestCertificates;
using testenv::TestSoftHsmToken;

namespace {

// One token per process: the module reads its configuration once.
struct TokenFixture : testing::Test {
  static const TestSoftHsmToken& Token() {
    static TestSoftHsmToken token(TestCertificates::Shared());
    return token;
  }
  void SetUp() override {
    if (!TestSoftHsmToken::Available())
      GTEST_SKIP() << "SoftHSM2 not installed";
    module = Pkcs11Module::Load(Token().modulePath);
  }
  std::shared_ptr<Pkcs11Module> module;
};

} // namespace

TEST_F(TokenFixture, KeySignsOnceThePinIsGiven) {
  ASSERT_EQ(module->Certificates().size(), 1u);
  auto ctx = module->Find(TestCertificates::Shared().companySerial);
  ASSERT_TRUE(ctx);
  EXPECT_TRUE(ctx->key.IsHardware());
  EXPECT_EQ(ctx->cert.CnpjFromExtension(), "11222333000181");

  ctx->key.SetPin(Token().pin, true);
  std::string digest = Digest(DigestAlg::SHA256, "<SignedInfo/>");
  std::string sig = ctx->key.SignDigest(DigestAlg::SHA256, digest);
  EXPECT_TRUE(ctx->cert.VerifyDigest(DigestAlg::SHA256, digest, sig));

  // Another handle to the same key needs no PIN while the token stays logged in.
  auto again = Pkcs11Module::Load(Token().modulePath)->Find(ctx->cert.SerialNumber());
  EXPECT_TRUE(again->cert.VerifyDigest(DigestAlg::SHA256, digest,
                                       again->key.SignDigest(DigestAlg::SHA256, digest)));

  // Logging out takes the key away until the PIN is given again.
  ctx->key.SetPin("", true);
  auto after = module->Find(ctx->cert.SerialNumber());
  EXPECT_THROW(after->key.SignDigest(DigestAlg::SHA256, digest), CryptoError);
  after->key.SetPin(Token().pin, true);
  EXPECT_NO_THROW(after->key.SignDigest(DigestAlg::SHA256, digest));
}

TEST_F(TokenFixture, SignaturesSurviveAPinGivenFromAnotherThread) {
  auto ctx = module->Find(TestCertificates::Shared().companySerial);
  ASSERT_TRUE(ctx);
  ctx->key.SetPin(Token().pin, true);
  const std::string digest = Digest(DigestAlg::SHA256, "<SignedInfo/>");
  // The send thread signs while the operator's thread gives the PIN again: a new PIN drops the
  // key object the signature would be using.
  std::atomic<bool> stop{false};
  std::thread pin([&] {
    while (!stop)
      ctx->key.SetPin(Token().pin, true);
  });
  int good = 0;
  for (int i = 0; i < 40; ++i)
    try {
      good += ctx->cert.VerifyDigest(DigestAlg::SHA256, digest,
                                     ctx->key.SignDigest(DigestAlg::SHA256, digest));
    } catch (const CryptoError& e) {
      ADD_FAILURE() << e.what();
    }
  stop = true;
  pin.join();
  EXPECT_EQ(good, 40);
}

TEST_F(TokenFixture, WrongPinIsReported) {
  auto ctx = module->Find(TestCertificates::Shared().companySerial);
  ASSERT_TRUE(ctx);
  for (bool raiseAll : {false, true}) {
    try {
      ctx->key.SetPin("errado" + Token().pin, raiseAll);
      FAIL() << "wrong PIN accepted";
    } catch (const CryptoError& e) {
      EXPECT_EQ(e.kind(), CryptoError::Kind::WrongPin);
      EXPECT_STREQ(e.what(), "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    }
  }
  ctx->key.SetPin(Token().pin, true); // two failures do not lock the token
}

TEST_F(TokenFixture, StoreFindsTokenCertificatesAfterItsFiles) {
  testenv::TempDir folder;
  CertStore store(folder.path(), module);
  auto list = store.List("");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].onToken);
  auto ctx = store.Find(TestCertificates::Shared().companySerial, "");
  ASSERT_TRUE(ctx);
  EXPECT_TRUE(ctx->key.IsHardware());
}

TEST_F(TokenFixture, TokenKeyIsNotExportable) {
  auto ctx = module->Find(TestCertificates::Shared().companySerial);
  ASSERT_TRUE(ctx);
  ctx->key.SetPin(Token().pin, true);
  try {
    ExportPfx(*ctx, "x");
    FAIL() << "token key exported";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), CryptoError::Kind::KeyNotExportable);
  }
}

TEST(Pkcs11Module, MissingModuleIsUnavailable) {
  try {
    Pkcs11Module::Load("/nao/existe/libpkcs11.so");
    FAIL() << "loaded a missing module";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), CryptoError::Kind::TokenUnavailable);
  }
}

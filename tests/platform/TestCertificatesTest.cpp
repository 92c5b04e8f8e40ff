#include "support/TestCertificates.h"
#include "platform/Certificate.h"
#include "platform/Pkcs12.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdio>

using namespace platform;
using testenv::TestCertificates;

namespace {

const TestCertificates& Certs() {
  return TestCertificates::Shared();
}

std::string ShellOutput(const std::string& cmd) {
  std::string out;
  FILE* p = popen(("cd '" + Certs().dir.path().string() + "' && " + cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  for (std::size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;)
    out.append(buf, n);
  if (p)
    pclose(p);
  return out;
}

} // namespace

// The files other test binaries rely on, checked with the openssl tool.
TEST(TestCertificates, ChainsVerifyForTheirPurpose) {
  EXPECT_NE(ShellOutput("openssl verify -CAfile ca.pem -purpose sslclient empresa.pem")
                .find("empresa.pem: OK"),
            std::string::npos);
  std::string server =
      ShellOutput("openssl verify -CAfile ca.pem -purpose sslserver -verify_ip 127.0.0.1 "
                  "-verify_hostname localhost server.pem");
  EXPECT_NE(server.find("server.pem: OK"), std::string::npos) << server;
}

TEST(TestCertificates, LegacyPfxNeedsTheLegacyProviderAndModernDoesNot) {
  std::string legacy = ShellOutput("openssl pkcs12 -info -noout -passin file:pass.txt "
                                   "-in empresa-legacy.pfx");
  EXPECT_NE(legacy.find("unsupported"), std::string::npos) << legacy; // RC2 needs -legacy
  std::string modern = ShellOutput("openssl pkcs12 -info -noout -passin file:pass.txt "
                                   "-in empresa.pfx");
  EXPECT_NE(modern.find("AES-256-CBC"), std::string::npos) << modern;
  EXPECT_THROW(ImportPfx(testenv::readFile(Certs().companyPfx), Certs().wrongPassword),
               CryptoError);
}

TEST(CertContext, PresentsCertificateAndKeyOnATlsContext) {
  CertContext ctx = ImportPfx(testenv::readFile(Certs().companyPfx), Certs().password);
  SSL_CTX* ssl = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(ssl);
  EXPECT_TRUE(ctx.UseInSslCtx(ssl));
  EXPECT_EQ(SSL_CTX_check_private_key(ssl), 1);
  SSL_CTX_free(ssl);

  CertContext pub;
  pub.cert = ctx.cert;
  SSL_CTX* ssl2 = SSL_CTX_new(TLS_client_method());
  EXPECT_FALSE(pub.UseInSslCtx(ssl2));
  SSL_CTX_free(ssl2);
}

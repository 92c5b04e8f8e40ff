// The test certificates other binaries rely on, checked with the openssl tool: chains verify for
// their purpose, and the legacy PFX needs the legacy provider.

#include "support/TestCertificates.h"
#include "platform/Pkcs12.h"

#include <gtest/gtest.h>

using namespace platform;
using testenv::Certs;

namespace {

// Run in the certificates' folder, so that commands can name the files plainly.
std::string ShellOutput(const std::string& cmd) {
  return testenv::shellOutput("cd '" + Certs().dir.path().string() + "' && " + cmd + " 2>&1");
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

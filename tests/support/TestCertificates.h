// Certificates made at test time with the openssl command-line tool, so that no key is ever
// committed: a CA, the test company's certificate with its PFX files, and a server certificate.

#pragma once

// The company certificate is that of "EMPRESA TESTE:11222333000181" with the ICP-Brasil alternative
// names; its PFX files come in modern and legacy encryption; the server certificate is for
// 127.0.0.1 / localhost. The set is made once per build folder (build/testcerts, never committed)
// and read by every test process; its password is random per set, kept in a 0600 file and never
// printed.

#include "support/TestEnv.h"

#include <filesystem>
#include <string>
#include <utility>

namespace testenv {

// A folder that outlives the process: unlike TempDir it removes nothing.
class SharedFolder {
public:
  explicit SharedFolder(std::filesystem::path p) : path_(std::move(p)) {}
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

struct TestCertificates {
  static constexpr const char* kCompanyCN = "EMPRESA TESTE:11222333000181";
  static constexpr const char* kCompanyCnpj = "11222333000181";

  SharedFolder dir;          // the set shared by all test processes: read, never write
  std::string password;      // of every PFX below (random)
  std::string wrongPassword; // differs from password

  std::filesystem::path caCertPem;        // CA certificate (trust anchor for TLS tests)
  std::filesystem::path caKeyPem;         // CA key (to sign further certificates)
  std::filesystem::path companyCertPem;   // company certificate
  std::filesystem::path companyKeyPem;    // company private key (unencrypted PEM, build only)
  std::filesystem::path companyPfx;       // AES-256 / PBKDF2 / HMAC-SHA256, with the CA
  std::filesystem::path companyPfxLegacy; // 3DES keys, RC2-40 certificates, HMAC-SHA1
  std::filesystem::path serverCertPem;    // CN=localhost, SAN DNS:localhost, IP:127.0.0.1
  std::filesystem::path serverKeyPem;
  std::string companySerial; // serial as the layer shows it (upper-case hex, MSB first)

  // Opens the build's set, making it first when it is missing, incomplete or about to expire
  // (other processes wait meanwhile); throws std::runtime_error when openssl fails.
  TestCertificates();

  // One more certificate signed by the CA with the given subject (as "/CN=.../O=...") and
  // optional extra openssl extension lines; returns its PFX (password `password`). Made once
  // per set for the same arguments (a random serial is then random per set); read-only.
  std::filesystem::path MakePfx(const std::string& name, const std::string& subject,
                                const std::string& extraExtensions = {},
                                const std::string& serialHex = {}) const;

  // Process-wide shared instance (made on first use), for tests that only read the files.
  static const TestCertificates& Shared();
};

// The shared instance, as most tests name it.
inline const TestCertificates& Certs() {
  return TestCertificates::Shared();
}

// A certificate store as the program finds it, in `folder`/loja: PFX files that open without a
// password, one of them the test company's ("a_empresa.pfx"), one of another company and one
// without a CNPJ. Returns the store's folder; throws std::runtime_error when openssl fails.
std::filesystem::path MakeCertificateStore(const std::filesystem::path& folder);

// A SoftHSM2 token in its own folder holding the company certificate and key (id 01). Sets
// SOFTHSM2_CONF for this process, so make it before the module is loaded; one per process.
struct TestSoftHsmToken {
  static constexpr const char* kLabel = "VARNELO TESTE";
  TempDir dir;
  std::string modulePath; // the SoftHSM2 PKCS#11 module
  std::string pin;        // user PIN (random)

  explicit TestSoftHsmToken(const TestCertificates& certs);
  // Whether SoftHSM2 and its tools are installed.
  static bool Available();
};

} // namespace testenv

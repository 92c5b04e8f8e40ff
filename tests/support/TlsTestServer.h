// A real HTTPS server on 127.0.0.1 for transport tests (the tls_test_server tool), and a
// server certificate that nobody trusts. The trusted CA, the company (client) certificate and
// the trusted server certificate come from TestCertificates.

#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ProcessoDeTeste.h"
#include "support/TestEnv.h"

namespace testenv {

// A server certificate for 127.0.0.1 issued by a CA of its own that no test trusts.
struct UntrustedServerCertificate {
  std::filesystem::path cert, key;
};
const UntrustedServerCertificate& untrustedServerCertificate();

// The usual server: the trusted server certificate, demanding a client certificate of the
// trusted CA.
struct TlsServerOptions;
TlsServerOptions demandingClientCertificate();

struct TlsServerOptions {
  std::filesystem::path cert, key;
  std::filesystem::path clientCa; // empty: no client certificate asked
  int status = 200;
  std::string body = "ok";
  int delayMs = 0;
  int dripMs = 0;            // the answer goes out one byte every dripMs
  long long answerBytes = 0; // instead of body: this many bytes, size not announced
  // An "openssl s_server" that speaks TLS 1.0 only (and allows its weak ciphers) in place of
  // the test server: only cert and key count then.
  bool tls10Only = false;
};

// A request as the server received it; header names in lower case.
struct ReceivedRequest {
  std::map<std::string, std::string> headers;
  std::string body;
};

class TlsTestServer {
public:
  explicit TlsTestServer(const TlsServerOptions& options);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/servico") const;
  std::vector<ReceivedRequest> requests() const;

private:
  void waitForPort(const std::string& prefix);

  TempDir dir_;
  std::unique_ptr<ProcessoDeTeste> process_;
  int port_ = 0;
  bool tls10_ = false;
};

} // namespace testenv

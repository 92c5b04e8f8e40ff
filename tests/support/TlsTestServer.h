#pragma once

// A real HTTPS server on 127.0.0.1 for transport tests (the tls_test_server tool), and the
// small certificate authority its tests need, made with the openssl command line.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestEnv.h"

namespace testenv {

// Certificates made once per test process: a trusted CA with a server certificate for
// 127.0.0.1 and a client certificate, and a self-signed server certificate nobody trusts.
struct TlsTestPki {
  std::filesystem::path caCert;
  std::filesystem::path serverCert, serverKey;
  std::filesystem::path clientCert, clientKey;
  std::filesystem::path untrustedServerCert, untrustedServerKey;
};
const TlsTestPki& tlsTestPki();

struct TlsServerOptions {
  std::filesystem::path cert, key;
  std::filesystem::path clientCa; // empty: no client certificate asked
  int status = 200;
  std::string body = "ok";
  int delayMs = 0;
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
  TempDir dir_;
  int pid_ = -1;
  int stdinFd_ = -1;
  int port_ = 0;
};

} // namespace testenv

// HTTPS POST over libcurl for the SOAP transport. Server certificates are always verified:
// against the system's CA bundle plus any extra bundle the caller names. A client certificate
// and its key travel from memory to the TLS library; nothing is written to disk.

#pragma once

#include "platform/Certificate.h"

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Protocol versions a caller may ask for. Payroll data travels over TLS 1.2 or later: `Any`
// lets the TLS library choose from 1.2 up, whatever the system's OpenSSL settings allow;
// SSLv2 to TLS 1.1 are refused before connecting.
enum class TlsVersion { Any, SSLv2, SSLv3, TLSv1_0, TLSv1_1, TLSv1_2 };

// The largest answer a request accepts; a larger one is refused while it arrives.
constexpr std::size_t kMaxResponseBytes = 64u * 1024 * 1024;
// The whole request, from connecting to the last byte of the answer, ends within this many
// times the time-out: a peer that keeps trickling bytes does not hold it forever.
constexpr long kTotalTimeFactor = 3;

// The client certificate: a loaded certificate context (its key may live on a token), or a
// certificate (PEM, leaf first, chain may follow) with its unencrypted PEM key. A PEM key is
// wiped from memory when the object goes away.
class TlsClientIdentity {
public:
  TlsClientIdentity() = default;
  explicit TlsClientIdentity(CertContext context);
  TlsClientIdentity(std::string certPem, std::string keyPem);
  ~TlsClientIdentity();
  TlsClientIdentity(const TlsClientIdentity&) = delete;
  TlsClientIdentity& operator=(const TlsClientIdentity&) = delete;

  const CertContext& context() const { return context_; }
  const std::string& certPem() const { return certPem_; }
  const std::string& keyPem() const { return keyPem_; }
  bool empty() const { return context_.IsNull() && (certPem_.empty() || keyPem_.empty()); }

private:
  CertContext context_;
  std::string certPem_;
  std::string keyPem_;
};

struct HttpProxy {
  std::string host; // empty: no proxy (proxy variables of the environment are ignored too)
  std::string port;
  std::string user;
  std::string pass;
};

struct HttpRequest {
  std::string url;
  std::string body;
  std::vector<std::string> headers; // whole lines, "Name: value"
  const TlsClientIdentity* identity = nullptr;
  TlsVersion tlsVersion = TlsVersion::Any;
  std::string extraCaBundle; // PEM file added to the system's trusted roots; empty for none
  HttpProxy proxy;
  // Connecting, and every wait for the peer while sending or receiving, may each last this
  // long, and the whole request kTotalTimeFactor times as long; 0 or less waits without limit.
  // Header lines holding CR or LF are refused.
  long timeoutMs = 5000;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// A request that did not complete: `code` is the transport's own error number, `status` the
// HTTP status when an answer had begun (else 0). The message is the clerk's, in Portuguese;
// `detail` the transport library's own text, for a log.
class HttpTransportError : public std::runtime_error {
public:
  HttpTransportError(int code, long status, const std::string& msg, bool requestSent = false,
                     std::string detail = {})
      : std::runtime_error(msg), code_(code), status_(status), requestSent_(requestSent),
        detail_(std::move(detail)) {}
  int code() const { return code_; }
  long status() const { return status_; }
  const std::string& detail() const { return detail_; }
  // Whether the server may have received the request (and acted on it) although no whole
  // answer came back; false only when the failure certainly came before the request left.
  bool requestSent() const { return requestSent_ || status_ != 0; }

private:
  int code_;
  long status_;
  bool requestSent_;
  std::string detail_;
};

// One client per request in flight. `Post` blocks; `Abort` may be called from any thread
// while it runs and makes it fail soon after.
class HttpClient {
public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Any HTTP status is a response; only transport failures throw HttpTransportError.
  HttpResponse Post(const HttpRequest& request);
  void Abort() { aborted_.store(true); }

  // Error code of an aborted request.
  static int AbortedCode();

private:
  std::atomic<bool> aborted_{false};
};

// The system's CA bundle file as the TLS library was built to find it.
std::string SystemCaBundlePath();

} // namespace platform

// HTTPS posts to a real TLS server that demands a client certificate: trust, client keys from PEM
// or PFX, protocol floors, proxies, time-outs, abort, the answer cap and header injection.

#include "platform/HttpClient.h"

#include "platform/Pkcs12.h"

#include "support/TestCertificates.h"
#include "support/TestEnv.h"
#include "support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <iterator>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using testenv::readFile;
using testenv::TlsServerOptions;
using testenv::TlsTestServer;

namespace {

using testenv::TestCertificates;

TlsServerOptions demandingClientCert() {
  return testenv::demandingClientCertificate();
}

TlsClientIdentity clientIdentity() {
  const auto& certs = TestCertificates::Shared();
  return TlsClientIdentity(readFile(certs.companyCertPem), readFile(certs.companyKeyPem));
}

HttpRequest soapRequest(const std::string& url, const TlsClientIdentity* id) {
  HttpRequest r;
  r.url = url;
  r.body = "<Envelope>ação</Envelope>";
  r.headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"urn:acao\""};
  r.identity = id;
  r.extraCaBundle = TestCertificates::Shared().caCertPem.string();
  // Far above the default: a sanitizer build on a loaded machine has taken over 4 s for the
  // handshake alone. The tests of the limits set their own.
  r.timeoutMs = 30000;
  return r;
}

// How long the silent server keeps quiet before it answers: far beyond any limit under test
// and any delay a loaded machine adds, so that a request that ends first was cut by the client.
constexpr std::chrono::milliseconds kSilence{20000};

// What a request cut for time says, by the limit that fired first: the silence limit, the whole
// request's, or the library's own while still connecting, which names no duration. Which one
// fires first on a loaded machine is chance; each is an honest time-out.
bool isTimeOutMessage(const std::string& message, long timeoutMs) {
  const std::string accepted[] = {"Tempo de espera esgotado (" + std::to_string(timeoutMs) + " ms)",
                                  "Tempo total da requisição esgotado (" +
                                      std::to_string(timeoutMs * kTotalTimeFactor) + " ms)",
                                  "Tempo de espera esgotado na comunicação com o servidor"};
  return std::find(std::begin(accepted), std::end(accepted), message) != std::end(accepted);
}

// How a post to a server that keeps silent for kSilence ended, and how long it took;
// `alongside` runs on another thread from the moment the post starts.
struct SilentServerPost {
  bool failed = false;
  int code = 0;
  std::string message;
  std::chrono::steady_clock::duration elapsed{};
  bool requestSent = false;
  std::size_t requestsReceived = 0; // by the server, by the time the post ended
};

SilentServerPost postToSilentServer(HttpClient& client, long timeoutMs,
                                    const std::function<void()>& alongside = {}) {
  auto o = demandingClientCert();
  o.delayMs = static_cast<int>(kSilence.count());
  TlsTestServer server(o);
  auto id = clientIdentity();
  auto req = soapRequest(server.url(), &id);
  req.timeoutMs = timeoutMs;
  SilentServerPost r;
  const auto start = std::chrono::steady_clock::now();
  std::thread other;
  if (alongside)
    other = std::thread(alongside);
  try {
    client.Post(req);
  } catch (const HttpTransportError& e) {
    r = {true, e.code(), e.what(), {}, e.requestSent()};
  }
  r.elapsed = std::chrono::steady_clock::now() - start;
  r.requestsReceived = server.requests().size();
  if (other.joinable())
    other.join();
  return r;
}

} // namespace

TEST(HttpClient, PostsWithClientCertificateAndServerSeesHeadersAndBody) {
  auto o = demandingClientCert();
  o.body = "<resposta>çã</resposta>";
  TlsTestServer server(o);
  auto id = clientIdentity();
  HttpClient client;
  HttpResponse r = client.Post(soapRequest(server.url(), &id));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<resposta>çã</resposta>");
  auto got = server.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].headers["soapaction"], "\"urn:acao\"");
  EXPECT_EQ(got[0].body, "<Envelope>ação</Envelope>");
  EXPECT_EQ(got[0].headers.count("expect"), 0u);
}

TEST(HttpClient, FailsWithoutClientCertificateWhenServerDemandsOne) {
  TlsTestServer server(demandingClientCert());
  HttpClient client;
  try {
    client.Post(soapRequest(server.url(), nullptr));
    FAIL() << "no error";
  } catch (const HttpTransportError& e) {
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(e.status(), 0);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, RefusesServerWhoseCertificateIsNotTrusted) {
  TlsServerOptions o;
  o.cert = testenv::untrustedServerCertificate().cert;
  o.key = testenv::untrustedServerCertificate().key;
  TlsTestServer server(o);
  auto id = clientIdentity();
  HttpClient client;
  EXPECT_THROW(client.Post(soapRequest(server.url(), &id)), HttpTransportError);
  // Without the extra bundle even our own CA is unknown: the system roots alone do not do.
  auto trustedServer = std::make_unique<TlsTestServer>(demandingClientCert());
  auto req = soapRequest(trustedServer->url(), &id);
  req.extraCaBundle.clear();
  EXPECT_THROW(client.Post(req), HttpTransportError);
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, ReturnsAnyHttpStatusWithItsBody) {
  auto o = demandingClientCert();
  o.status = 500;
  o.body = "<fault/>";
  TlsTestServer server(o);
  auto id = clientIdentity();
  HttpClient client;
  HttpResponse r = client.Post(soapRequest(server.url(), &id));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "<fault/>");
}

// A slow handshake on a loaded machine lets the 900 ms deadline, or the library's connect limit,
// fire before the 300 ms silence: any of them will do, but never one in seconds, nor none.
TEST(HttpClient, SilentServerTimesOutInMilliseconds) {
  HttpClient client;
  const SilentServerPost r = postToSilentServer(client, 300);
  ASSERT_TRUE(r.failed) << "no time-out";
  EXPECT_TRUE(isTimeOutMessage(r.message, 300)) << r.message;
  EXPECT_GE(r.elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(r.elapsed, kSilence / 2);
  // On a loaded machine 300 ms may end in the handshake, before anything left; a request the
  // server holds must never read as one that did not leave.
  if (r.requestsReceived == 1) {
    EXPECT_TRUE(r.requestSent);
  }
}

// With time for the handshake (the silence limit covers it too, and the sanitizer build has
// taken over 4 s while the other shards ran), the time-out comes while the server holds the
// request: the failure reads as one after sending.
TEST(HttpClient, ATimeOutWhileTheServerHoldsTheRequestReadsAsSent) {
  HttpClient client;
  const SilentServerPost r = postToSilentServer(client, 9000);
  ASSERT_TRUE(r.failed) << "no time-out";
  EXPECT_EQ(r.requestsReceived, 1u);
  EXPECT_TRUE(r.requestSent);
}

TEST(HttpClient, AbortFromAnotherThreadEndsTheRequest) {
  HttpClient client;
  const SilentServerPost r = postToSilentServer(client, 0, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client.Abort();
  });
  ASSERT_TRUE(r.failed) << "not aborted";
  EXPECT_EQ(r.code, HttpClient::AbortedCode());
  EXPECT_LT(r.elapsed, kSilence / 2);
  if (r.requestsReceived == 1) {
    EXPECT_TRUE(r.requestSent) << "aborted while the server held the request";
  }
}

// Failures before the request could leave say so, whatever stage they stop at: the server
// never sees the request.
TEST(HttpClient, FailuresBeforeTheRequestLeftAreToldApart) {
  TlsServerOptions untrusted;
  untrusted.cert = testenv::untrustedServerCertificate().cert;
  untrusted.key = testenv::untrustedServerCertificate().key;
  TlsTestServer untrustedServer(untrusted);
  TlsTestServer demanding(demandingClientCert());
  auto id = clientIdentity();
  struct Case {
    const char* name;
    std::function<void(HttpRequest&, HttpClient&)> prepare;
  };
  const Case cases[] = {
      {"connection refused", [](HttpRequest& r, HttpClient&) { r.url = "https://127.0.0.1:1/"; }},
      {"name not resolved",
       [](HttpRequest& r, HttpClient&) { r.url = "https://servidor.invalid/"; }},
      {"server certificate not trusted",
       [&](HttpRequest& r, HttpClient&) { r.url = untrustedServer.url(); }},
      {"no client certificate (TLS 1.3 refuses it after the handshake)",
       [](HttpRequest& r, HttpClient&) { r.identity = nullptr; }},
      {"no client certificate over TLS 1.2",
       [](HttpRequest& r, HttpClient&) {
         r.identity = nullptr;
         r.tlsVersion = TlsVersion::TLSv1_2;
       }},
      {"proxy refuses",
       [](HttpRequest& r, HttpClient&) {
         r.proxy = {"127.0.0.1", "1", "", ""};
       }},
      {"header refused",
       [](HttpRequest& r, HttpClient&) { r.headers.push_back("X-A: 1\r\nX-B: 2"); }},
      {"aborted before connecting", [](HttpRequest&, HttpClient& c) { c.Abort(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto req = soapRequest(demanding.url(), &id);
    HttpClient client;
    c.prepare(req, client);
    try {
      client.Post(req);
      ADD_FAILURE() << "no error";
    } catch (const HttpTransportError& e) {
      EXPECT_FALSE(e.requestSent()) << e.what();
    }
  }
  EXPECT_TRUE(demanding.requests().empty());
  EXPECT_TRUE(untrustedServer.requests().empty());
}

TEST(HttpClient, ObsoleteProtocolsAreRefusedBeforeConnecting) {
  for (TlsVersion v :
       {TlsVersion::SSLv2, TlsVersion::SSLv3, TlsVersion::TLSv1_0, TlsVersion::TLSv1_1}) {
    HttpRequest req;
    req.url = "https://127.0.0.1:1/";
    req.tlsVersion = v;
    HttpClient client;
    try {
      client.Post(req);
      ADD_FAILURE() << static_cast<int>(v);
    } catch (const HttpTransportError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Versão de SSL/TLS não suportada por ser insegura: use TLS 1.2 ou posterior");
    }
  }
}

TEST(HttpClient, PinnedTls12Works) {
  TlsTestServer server(demandingClientCert());
  auto id = clientIdentity();
  auto req = soapRequest(server.url(), &id);
  req.tlsVersion = TlsVersion::TLSv1_2;
  HttpClient client;
  EXPECT_EQ(client.Post(req).status, 200);
}

TEST(HttpClient, MissingExtraCaBundleIsAnError) {
  HttpRequest req;
  req.url = "https://127.0.0.1:1/";
  req.extraCaBundle = "/nonexistent/bundle.pem";
  HttpClient client;
  try {
    client.Post(req);
    FAIL();
  } catch (const HttpTransportError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/bundle.pem"), std::string::npos);
  }
}

TEST(HttpClient, PresentsACertificateContextImportedFromPfx) {
  TlsTestServer server(demandingClientCert());
  const auto& certs = TestCertificates::Shared();
  TlsClientIdentity id(ImportPfx(readFile(certs.companyPfx), certs.password));
  HttpClient client;
  EXPECT_EQ(client.Post(soapRequest(server.url(), &id)).status, 200);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, ProxySettingIsUsed) {
  TlsTestServer server(demandingClientCert());
  auto id = clientIdentity();
  auto req = soapRequest(server.url(), &id);
  req.proxy.host = "127.0.0.1";
  req.proxy.port = "1"; // nothing listens there: the request must fail at the proxy
  HttpClient client;
  EXPECT_THROW(client.Post(req), HttpTransportError);
  EXPECT_TRUE(server.requests().empty());
}

namespace {

// A listener on 127.0.0.1 that records what the first client sends before its blank line, then
// hangs up.
class RecordingProxy {
public:
  RecordingProxy() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::listen(fd_, 1) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("proxy socket");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0)
        return;
      char buf[512];
      ssize_t n;
      while (received_.find("\r\n\r\n") == std::string::npos &&
             (n = ::read(c, buf, sizeof buf)) > 0)
        received_.append(buf, static_cast<std::size_t>(n));
      ::close(c);
    });
  }
  ~RecordingProxy() {
    finish();
    ::close(fd_);
  }
  std::string port() const { return std::to_string(port_); }
  // Stops listening; what the client sent, if it connected at all.
  const std::string& finish() {
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    return received_;
  }

private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string received_;
};

} // namespace

TEST(HttpClient, ProxyCredentialsAreSentOnlyWhenGiven) {
  struct Case {
    const char* user;
    const char* pass;
    bool authorization;
  } cases[] = {{"", "", false}, {"joao", "segredo", true}};
  for (const auto& c : cases) {
    RecordingProxy proxy;
    HttpRequest req;
    req.url = "https://127.0.0.1:1/servico";
    req.proxy = {"127.0.0.1", proxy.port(), c.user, c.pass};
    HttpClient client;
    EXPECT_THROW(client.Post(req), HttpTransportError);
    const std::string got = proxy.finish();
    EXPECT_EQ(got.rfind("CONNECT 127.0.0.1:1 ", 0), 0u) << got;
    EXPECT_EQ(got.find("Proxy-Authorization:") != std::string::npos, c.authorization)
        << c.user << "\n"
        << got;
  }
}

TEST(HttpClient, PlainHttpIsRefusedBeforeConnecting) {
  RecordingProxy listener;
  HttpRequest req;
  req.url = "http://127.0.0.1:" + listener.port() + "/servico";
  req.body = "<dados>pessoais</dados>";
  HttpClient client;
  EXPECT_THROW(client.Post(req), HttpTransportError);
  EXPECT_EQ(listener.finish(), "");
}

// Also run by ctest under an OpenSSL configuration that allows TLS 1.0: the floor is ours.
TEST(HttpClientTlsFloor, Tls10OnlyServerIsRefusedWhateverTheSetting) {
  const auto& certs = TestCertificates::Shared();
  TlsServerOptions old;
  old.cert = certs.serverCertPem;
  old.key = certs.serverKeyPem;
  old.tls10Only = true;
  TlsTestServer legacy(old);
  TlsTestServer modern(demandingClientCert());
  auto id = clientIdentity();
  for (TlsVersion v :
       {TlsVersion::Any, TlsVersion::TLSv1_0, TlsVersion::TLSv1_1, TlsVersion::TLSv1_2}) {
    auto req = soapRequest(legacy.url(), &id);
    req.tlsVersion = v;
    HttpClient client;
    EXPECT_THROW(client.Post(req), HttpTransportError) << static_cast<int>(v);
  }
  // The same client still reaches a server of today.
  auto req = soapRequest(modern.url(), &id);
  HttpClient client;
  EXPECT_EQ(client.Post(req).status, 200);
}

TEST(HttpClient, TricklingServerIsCutAtTheTotalDeadline) {
  // A byte every 50 ms for a minute and a half: the server is silent for a two-hundredth of the
  // 10 s limit, and the answer outlasts the 30 s deadline. The limit also bounds the handshake,
  // which the sanitizer build has taken over 4 s for while the other shards ran.
  auto o = demandingClientCert();
  o.body = std::string(1800, 'x');
  o.dripMs = 50;
  TlsTestServer server(o);
  auto id = clientIdentity();
  auto req = soapRequest(server.url(), &id);
  req.timeoutMs = 10000;
  HttpClient client;
  const auto start = std::chrono::steady_clock::now();
  try {
    client.Post(req);
    FAIL() << "the answer was read whole";
  } catch (const HttpTransportError& e) {
    EXPECT_EQ(std::string(e.what()), "Tempo total da requisição esgotado (30000 ms)");
    EXPECT_TRUE(e.requestSent()) << "the answer had begun";
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(30000));
  EXPECT_LT(elapsed, std::chrono::milliseconds(60000)) << "not cut well before the answer ended";
}

TEST(HttpClient, AnswerAboveTheCapIsRefusedWhileArriving) {
  auto o = demandingClientCert();
  o.answerBytes = static_cast<long long>(kMaxResponseBytes) + 1;
  TlsTestServer server(o);
  auto id = clientIdentity();
  auto req = soapRequest(server.url(), &id);
  req.timeoutMs = 60000; // 64 MB through TLS in a sanitizer build on a busy machine
  HttpClient client;
  try {
    client.Post(req);
    FAIL() << "an answer above the cap was accepted";
  } catch (const HttpTransportError& e) {
    EXPECT_EQ(std::string(e.what()), "Resposta do servidor maior que o limite de 64 MB");
  }
  // Exactly at the cap is still an answer.
  auto atCap = demandingClientCert();
  atCap.answerBytes = static_cast<long long>(kMaxResponseBytes);
  TlsTestServer full(atCap);
  req.url = full.url();
  EXPECT_EQ(client.Post(req).body.size(), kMaxResponseBytes);
}

TEST(HttpClient, HeaderWithALineBreakIsRefusedBeforeConnecting) {
  for (const char* h : {"SOAPAction: \"urn:a\"\r\nX-Outro: 1", "Content-Type: text/xml\nX: 1"}) {
    HttpRequest req;
    req.url = "https://127.0.0.1:1/";
    req.headers = {h};
    HttpClient client;
    try {
      client.Post(req);
      FAIL() << h;
    } catch (const HttpTransportError& e) {
      EXPECT_NE(std::string(e.what()).find("quebra de linha"), std::string::npos) << e.what();
    }
  }
}

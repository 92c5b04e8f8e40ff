// Network and TLS failures reach the clerk in Portuguese only; the library's own text is kept
// apart, as the technical detail for a log. Requests go as HTTP/1.1 even to a server that offers
// HTTP/2, where a send error would not tell that the request stayed behind.

#include "platform/HttpClient.h"

#include "support/TestCertificates.h"
#include "support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <string>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpTransportError;

namespace {

struct TFalha {
  std::string texto, detalhe;
};

TFalha Falha(const HttpRequest& req) {
  HttpClient client;
  try {
    client.Post(req);
  } catch (const HttpTransportError& e) {
    return {e.what(), e.detail()};
  }
  return {"(sem falha)", ""};
}

TEST(HttpClientErros, FailuresAreToldInPortugueseAndTheLibrarysTextIsKeptApart) {
  testenv::TlsTestServer servidor(testenv::demandingClientCertificate());
  const struct {
    const char* caso;
    std::string url;
    const char* inicio;
  } casos[] = {
      {"refused", "https://127.0.0.1:1/", "Não foi possível conectar ao servidor"},
      {"unknown host", "https://servidor.invalid/", "Não foi possível encontrar o servidor"},
      // The test server's chain is not among the trusted roots.
      {"untrusted server", servidor.url(), "O certificado do servidor não é confiável"},
  };
  for (const auto& c : casos) {
    HttpRequest req;
    req.url = c.url;
    req.timeoutMs = 30000; // each fails at once: room for a loaded machine
    const TFalha f = Falha(req);
    EXPECT_EQ(f.texto.rfind(c.inicio, 0), 0u) << c.caso << ": " << f.texto;
    EXPECT_FALSE(f.detalhe.empty()) << c.caso;
    EXPECT_NE(f.detalhe.find("(código libcurl "), std::string::npos) << c.caso << ": " << f.detalhe;
    EXPECT_EQ(f.texto.find(f.detalhe), std::string::npos) << c.caso << ": " << f.texto;
    for (const char* ingles : {"Failed", "Couldn't", "Could not", "resolve", "certificate"})
      EXPECT_EQ(f.texto.find(ingles), std::string::npos) << c.caso << ": " << f.texto;
  }
  // The detail names the peer reached and how far the exchange got.
  HttpRequest req;
  req.url = servidor.url();
  req.timeoutMs = 30000;
  const std::string detalhe = Falha(req).detalhe;
  EXPECT_NE(detalhe.find("servidor 127.0.0.1 porta "), std::string::npos) << detalhe;
  EXPECT_NE(detalhe.find("; enviados 0 bytes"), std::string::npos) << detalhe;
}

// A server that would take HTTP/2 gets HTTP/1.1: the protocol it selects from the client's
// offer (ALPN) is told by a TLS server we did not write.
TEST(HttpClientErros, GoesAsHttp11ToAServerThatOffersHttp2) {
  const auto& certs = testenv::TestCertificates::Shared();
  const char* const servidor = "import socket, ssl, sys\n"
                               "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                               "ctx.load_cert_chain(sys.argv[1], sys.argv[2])\n"
                               "ctx.set_alpn_protocols(['h2', 'http/1.1'])\n"
                               "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
                               "print('PORT', s.getsockname()[1], flush=True)\n"
                               "c = ctx.wrap_socket(s.accept()[0], server_side=True)\n"
                               "print('ALPN', c.selected_alpn_protocol(), flush=True)\n"
                               "c.close()\n";
  testenv::ProcessoDeTeste python({"/usr/bin/python3", "-c", servidor, certs.serverCertPem.string(),
                                   certs.serverKeyPem.string()});
  const int porta = testenv::LerPorta(python, "python3");
  HttpRequest req;
  req.url = "https://127.0.0.1:" + std::to_string(porta) + "/";
  req.extraCaBundle = certs.caCertPem.string();
  req.timeoutMs = 30000;
  Falha(req); // the server closes without answering: the protocol it chose is what counts
  EXPECT_EQ(python.LerLinha(), "ALPN http/1.1");
}

} // namespace

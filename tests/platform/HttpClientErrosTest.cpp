// Network and TLS failures reach the clerk in Portuguese, with the library's own text kept as
// the technical detail.

#include "platform/HttpClient.h"

#include "support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <string>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpTransportError;

namespace {

std::string Falha(const HttpRequest& req) {
  HttpClient client;
  try {
    client.Post(req);
  } catch (const HttpTransportError& e) {
    return e.what();
  }
  return "(sem falha)";
}

TEST(HttpClientErros, FailuresAreToldInPortugueseWithTheTechnicalDetail) {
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
    const std::string texto = Falha(req);
    EXPECT_EQ(texto.rfind(c.inicio, 0), 0u) << c.caso << ": " << texto;
    EXPECT_NE(texto.find("(detalhe técnico: "), std::string::npos) << c.caso << ": " << texto;
  }
}

} // namespace

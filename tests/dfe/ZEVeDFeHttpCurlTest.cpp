// The libcurl back-end against a real TLS server: SOAP with the client certificate, headers, HTTP
// and handshake errors, thread mode with its time-out, and sends of all facades one at a time.

#include "dfe/ZEVeDFeHttpCurl.h"

#include "dfe/ZEVeDFeException.h"
#include "support/TestCertificates.h"
#include "support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using testenv::TlsServerOptions;
using testenv::TlsTestServer;

namespace {

// A facade as the application sets it up: the libcurl back-end, the test certificate and the
// test CA as the extra trust bundle.
struct Facade {
  TDFeSSL ssl;
  Facade() {
    const auto& certs = testenv::TestCertificates::Shared();
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetArquivoPFX(certs.companyPfx.string());
    ssl.SetSenha(certs.password);
    ssl.SetCABundle(certs.caCertPem.string());
    // Far above the default: a sanitizer build on a loaded machine has taken over 4 s for the
    // handshake alone. The tests of the limits set their own.
    ssl.SetTimeOut(30000);
  }
};

std::string MensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const EZEVeDFeException& e) {
    return e.what();
  }
  return "(nenhum erro)";
}

// The error message of sending a small envelope to the server.
std::string ErroDoEnvio(Facade& f, const TlsTestServer& server) {
  return MensagemDe([&] { f.ssl.Enviar("<env/>", server.url(), "a", "text/xml"); });
}

} // namespace

TEST(TDFeHttpCurl, IsTheBackEndOfBothWindowsHttpChoices) {
  TDFeSSL ssl;
  for (TSSLHttpLib lib : {TSSLHttpLib::httpWinHttp, TSSLHttpLib::httpWinINet}) {
    ssl.SetSSLHttpLib(TSSLHttpLib::httpNone);
    ssl.SetSSLHttpLib(lib);
    EXPECT_EQ(ssl.SSLHttpClass().ClassName(), "TDFeHttpCurl");
  }
}

TEST(TDFeHttpCurl, SendsSoapWithClientCertificate) {
  auto o = testenv::demandingClientCertificate();
  o.body = "<retorno>ação</retorno>";
  TlsTestServer server(o);
  Facade f;
  std::string resposta = f.ssl.Enviar("<env>é</env>", server.url(), "urn:enviar", "text/xml");
  EXPECT_EQ(resposta, "<retorno>ação</retorno>");
  EXPECT_EQ(f.ssl.HTTPResultCode(), 200);
  EXPECT_EQ(f.ssl.InternalErrorCode(), 0);
  auto got = server.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].headers["accept-charset"], "utf-8");
  EXPECT_EQ(got[0].headers["soapaction"], "\"urn:enviar\"");
  EXPECT_EQ(got[0].body, "<env>é</env>");
}

TEST(TDFeHttpCurl, DefaultMimeTypeAndNoActionHeaderWithoutAction) {
  TlsTestServer server(testenv::demandingClientCertificate());
  Facade f;
  f.ssl.Enviar("<env/>", server.url(), "", "");
  auto got = server.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].headers["content-type"], "application/soap+xml; charset=utf-8");
  EXPECT_EQ(got[0].headers.count("soapaction"), 0u);
}

TEST(TDFeHttpCurl, ActionOrTypeWithALineBreakIsRefusedUnsent) {
  TlsTestServer server(testenv::demandingClientCertificate());
  Facade f;
  // Both come from the services file: a line break there would add headers of its own.
  const struct {
    const char* acao;
    const char* tipo;
  } casos[] = {{"urn:a\r\nX-Injetado: 1", "text/xml"}, {"urn:a", "text/xml\nX-Injetado: 1"}};
  for (const auto& c : casos) {
    const std::string msg =
        MensagemDe([&] { f.ssl.Enviar("<env/>", server.url(), c.acao, c.tipo); });
    EXPECT_NE(msg.find("Cabeçalho HTTP com quebra de linha recusado"), std::string::npos) << msg;
    EXPECT_FALSE(f.ssl.RequisicaoEnviada());
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(TDFeHttpCurl, HttpErrorStatusGivesTheInternalErrorMessage) {
  auto o = testenv::demandingClientCertificate();
  o.status = 500;
  o.body = "<soap:Fault/>";
  TlsTestServer server(o);
  Facade f;
  EXPECT_EQ(ErroDoEnvio(f, server),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + server.url() + "\r\n");
  EXPECT_EQ(f.ssl.HTTPResultCode(), 500);
  EXPECT_TRUE(f.ssl.RequisicaoEnviada()) << "the server answered the post";
}

// The service's own words follow the codes when its answer carries a SOAP fault.
TEST(TDFeHttpCurl, HttpErrorStatusShowsTheServicesFaultText) {
  auto o = testenv::demandingClientCertificate();
  o.status = 500;
  o.body = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault>"
           "<s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"pt-BR\">"
           "Servi&#231;o em manuten&#231;&#227;o</s:Text></s:Reason></s:Fault></s:Body>"
           "</s:Envelope>";
  TlsTestServer server(o);
  Facade f;
  EXPECT_EQ(ErroDoEnvio(f, server), "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + server.url() +
                                        "\r\nMensagem do serviço: Serviço em manutenção");
}

TEST(TextoDaFalhaSoap, ReadsTheFaultTextOfEitherSoapVersionAndNothingElse) {
  const std::string longo(700, 'x');
  const struct {
    const char* caso;
    std::string resposta, texto;
  } casos[] = {
      {"soap 1.1",
       "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
       "<e:Fault><faultcode>e:Server</faultcode><faultstring>Lote &lt;inv&#225;lido&gt;"
       "</faultstring></e:Fault></e:Body></e:Envelope>",
       "Lote <inválido>"},
      {"soap 1.2",
       "<Envelope><Body><Fault><Reason><Text>Fora do ar</Text></Reason></Fault>"
       "</Body></Envelope>",
       "Fora do ar"},
      {"line breaks become one line",
       "<Fault><faultstring>\r\n  Falha\r\n\tinterna\r\n"
       "</faultstring></Fault>",
       "Falha interna"},
      // What the clerk reads is what the text says: no control or invisible character that
      // would reorder or hide part of it.
      {"controls and invisible characters are dropped",
       "<Fault><faultstring>Lote&#x7F; inv&#xE1;lido&#x85;&#x9B; &#x202E;gpj.exe&#x202C; "
       "&#x200B;fim&#xFEFF;&#x2066;.&#x2069;</faultstring></Fault>",
       "Lote inválido gpj.exe fim."},
      {"a long text is cut", "<Fault><faultstring>" + longo + "</faultstring></Fault>",
       std::string(500, 'x') + "..."},
      {"no fault", "<html><body>Service Unavailable</body></html>", ""},
      {"no xml", "Fault: upstream", ""},
      // Ruling of the answers: no DTD, so no entity of it is ever expanded.
      {"dtd",
       "<!DOCTYPE Fault [<!ENTITY e \"expandida\">]><Fault><faultstring>&e;"
       "</faultstring></Fault>",
       ""},
      {"external entity",
       "<!DOCTYPE Fault [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Fault>"
       "<faultstring>&e;</faultstring></Fault>",
       ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TextoDaFalhaSoap(c.resposta), c.texto) << c.caso;
}

TEST(TDFeHttpCurl, RefusalsOfTheTlsHandshakeAreTransportErrors) {
  TlsTestServer demanding(testenv::demandingClientCertificate());
  TlsServerOptions o;
  o.cert = testenv::untrustedServerCertificate().cert;
  o.key = testenv::untrustedServerCertificate().key;
  TlsTestServer untrusted(o);

  struct Case {
    const char* nome;
    const TlsTestServer& server;
    bool comCertificado;
  } cases[] = {{"sem certificado do cliente", demanding, false},
               {"servidor não confiável", untrusted, true}};
  for (const auto& c : cases) {
    Facade f;
    f.ssl.SetUseCertificateHTTP(c.comCertificado);
    const std::string msg = ErroDoEnvio(f, c.server);
    const std::string prefixo = "Erro Interno: " + std::to_string(f.ssl.InternalErrorCode()) +
                                "\r\nErro HTTP: 0\r\nURL: " + c.server.url() + "\r\n";
    EXPECT_NE(f.ssl.InternalErrorCode(), 0) << c.nome;
    EXPECT_EQ(msg.substr(0, prefixo.size()), prefixo) << c.nome;
    EXPECT_GT(msg.size(), prefixo.size()) << c.nome << ": the reason follows";
    EXPECT_TRUE(c.server.requests().empty()) << c.nome;
    EXPECT_FALSE(f.ssl.RequisicaoEnviada()) << c.nome << ": " << msg;
  }
}

TEST(TDFeHttpCurl, ThreadModeReportsTheSendErrorItself) {
  auto o = testenv::demandingClientCertificate();
  o.status = 500;
  TlsTestServer server(o);
  Facade f;
  f.ssl.SetTimeOutPorThread(true);
  f.ssl.SetTimeOut(30000); // the answer comes at once: room for a loaded machine
  EXPECT_EQ(ErroDoEnvio(f, server),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + server.url() + "\r\n");
  EXPECT_TRUE(f.ssl.RequisicaoEnviada());
  // A send thread that could not connect says nothing left.
  const std::string recusado =
      MensagemDe([&] { f.ssl.Enviar("<env/>", "https://127.0.0.1:1/servico", "a", "text/xml"); });
  EXPECT_EQ(recusado.rfind("Erro Interno: ", 0), 0u) << recusado;
  EXPECT_FALSE(f.ssl.RequisicaoEnviada());
}

// The send thread is waited for 2 s; the transport's own silence limit (2500 ms) ends the request
// first only when a loaded machine wakes the waiting thread that late: a time-out either way.
TEST(TDFeHttpCurl, ThreadModeTimeOutAbortsTheRequestPromptly) {
  auto o = testenv::demandingClientCertificate();
  o.delayMs = 20000;
  TlsTestServer server(o);
  Facade f;
  f.ssl.SetTimeOutPorThread(true);
  f.ssl.SetTimeOut(2500);
  const auto inicio = std::chrono::steady_clock::now();
  const std::string msg = ErroDoEnvio(f, server);
  EXPECT_TRUE(msg == "Timeout - Não foi possível obter a resposta do servidor" ||
              msg.rfind("Erro Interno: 28\r\n", 0) == 0)
      << msg;
  // Well before the server's answer, with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(10000));
  // A loaded machine may spend the time-out in the handshake; a request the server holds must
  // read as sent.
  if (server.requests().size() == 1) {
    EXPECT_TRUE(f.ssl.RequisicaoEnviada()) << "the server holds the request it did not answer";
  }
}

// The 400 ms reach the transport as its silence limit; a slow handshake on a loaded machine may
// let the whole request's limit (1200 ms), or the library's own while connecting, fire first.
TEST(TDFeHttpCurl, SilentServerTimesOutWithTheFacadeTimeOut) {
  auto o = testenv::demandingClientCertificate();
  o.delayMs = 20000;
  TlsTestServer server(o);
  Facade f;
  f.ssl.SetTimeOut(400);
  const auto inicio = std::chrono::steady_clock::now();
  const std::string msg = MensagemDe([&] { f.ssl.Enviar("<env/>", server.url(), "a", "x"); });
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(400));
  const std::string prefixo = "Erro Interno: 28\r\nErro HTTP: 0\r\nURL: " + server.url() + "\r\n";
  EXPECT_TRUE(msg == prefixo + "Tempo de espera esgotado (400 ms)" ||
              msg == prefixo + "Tempo total da requisição esgotado (1200 ms)" ||
              msg == prefixo + "Tempo de espera esgotado na comunicação com o servidor")
      << msg;
  // A loaded machine may spend the 400 ms in the handshake; a request the server holds must
  // read as sent.
  if (server.requests().size() == 1) {
    EXPECT_TRUE(f.ssl.RequisicaoEnviada());
  }
}

TEST(TDFeHttpCurl, SendsOfAllFacadesPassOneAtATime) {
  auto o = testenv::demandingClientCertificate();
  o.delayMs = 400;
  TlsTestServer server(o);
  Facade a, b;
  b.ssl.SetTimeOutPorThread(true); // the thread mode takes the same lock
  // One send waits for the other's whole exchange: room for a loaded machine.
  a.ssl.SetTimeOut(30000);
  b.ssl.SetTimeOut(30000);
  a.ssl.CarregarCertificado();
  b.ssl.CarregarCertificado();
  const auto inicio = std::chrono::steady_clock::now();
  std::string erroDaThread;
  std::thread t([&] { erroDaThread = ErroDoEnvio(b, server); });
  a.ssl.Enviar("<a/>", server.url(), "a", "text/xml");
  t.join();
  EXPECT_EQ(erroDaThread, "(nenhum erro)");
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(800));
  EXPECT_EQ(server.requests().size(), 2u);
}

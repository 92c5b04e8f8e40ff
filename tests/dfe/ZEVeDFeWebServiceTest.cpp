// A web-service call's fixed steps: the envelope, retries and handled errors, the
// expired-certificate stop, saved files with safe names, the integrator, and a SOAP call over real
// TLS.

#include "dfe/ZEVeDFeWebService.h"

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFe.h"
#include "platform/Crypto.h"
#include "support/TestCertificates.h"
#include "support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

using dfetest::Mensagem;
using testenv::readFile;
using testenv::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A web service as a document family writes one: it fills the steps that carry content and
// records what the base hands it.
class TServicoTeste : public TDFeWebService {
public:
  // The service keeps working on the component it is given, so the owner has to outlive it.
  explicit TServicoTeste(TZEVeDFe& owner) : TDFeWebService(owner) {}
  std::string ClassName() const override { return "TServicoTeste"; }

  // In the tests that use the hook or the integrator nothing connects here. The TLS tests put the
  // test server's address in its place before the call.
  std::string url = "https://127.0.0.1:1/ws";
  std::string servico = "http://exemplo/servico";
  std::string acao = "http://exemplo/acao";
  std::string dados = "<dados>ação</dados>";
  // One entry for each answer that was processed. An entry holding an empty text is different from
  // no entry: the first means the step ran on nothing, the second that it was not reached.
  std::vector<std::string> respostasVistas;
  // Stays 0 when the call fails while its address, service or action is being prepared, which is
  // how the tests tell that failure from a later one.
  int encerrados = 0;
  bool respostaIlegivel = false; // TratarResposta raises

  // Writes the base's protected fields directly, so it has to run before Executar. Empty strings
  // are settings too: an empty header element drops the SOAP header, and empty file names go with
  // the tests that save nothing.
  void Configurar(const std::string& header, const std::string& mime, const std::string& arqEnv,
                  const std::string& arqResp) {
    FPHeaderElement = header;
    FPMimeType = mime;
    FPArqEnv = arqEnv;
    FPArqResp = arqResp;
  }

protected:
  // The public fields are copied on each run, so a test can change one between two calls of the
  // same object and the second call sees the change.
  void DefinirURL() override { FPURL = url; }
  void DefinirServicoEAction() override {
    FPServico = servico;
    FPSoapAction = acao;
  }
  void DefinirDadosMsg() override { FPDadosMsg = dados; }
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>1.00</versaoDados>"; }
  bool TratarResposta() override {
    // Raises before the answer is recorded, at a point where the message has already been handed
    // to the transport.
    if (respostaIlegivel)
      throw EZEVeDFeException("Resposta ilegível");
    respostasVistas.push_back(FPRetornoWS);
    // An empty answer gives an empty result and false, which Executar passes on as its own result.
    // Any other answer is wrapped: "<ok/>" becomes "<ret><ok/></ret>".
    FPRetWS = FPRetornoWS.empty() ? "" : "<ret>" + FPRetornoWS + "</ret>";
    return !FPRetWS.empty();
  }
  std::string MontarMsgLog() override { return "Resposta: " + FPRetWS; }
  // The prefix is joined to the configured name with a dash: "P" and "env" give P-env.xml.
  std::string MontarPrefixoArquivo() override { return "P"; }
  void EncerrarServico() override { ++encerrados; }
};

// What the transmit hook saw, and what it answers.
struct Transporte {
  // The four lists grow together, one entry for each attempt, so the same index in each belongs to
  // the same attempt. Failed attempts are recorded too.
  std::vector<std::string> envelopes, urls, acoes, mimes;
  int falhas = 0; // the first this many calls fail
  std::string resposta = "<ok/>";

  // The hook keeps a pointer to this object, so a Transporte must stay where it is and remain
  // alive for as long as the component may call the hook.
  void Ligar(TZEVeDFe& dfe) {
    dfe.OnTransmit = [this](const std::string& dados, const std::string& url,
                            const std::string& acao, const std::string& mime, std::string& resp,
                            int& http, int& interno) {
      envelopes.push_back(dados);
      urls.push_back(url);
      acoes.push_back(acao);
      mimes.push_back(mime);
      // A failing attempt leaves the answer untouched and reports through the two codes alone.
      // With falhas at 2, attempts one and two fail and the third is answered.
      if (falhas > 0) {
        --falhas;
        http = 500;
        interno = 12;
        return;
      }
      resp = resposta;
      http = 200;
    };
  }
};

struct Cenario {
  // The component is declared first because ws is built from a reference to it; members are
  // destroyed in reverse order, so the service goes before its owner.
  TZEVeDFe dfe;
  Transporte transporte;
  std::vector<std::string> log;
  TServicoTeste ws{dfe};
  Cenario() {
    transporte.Ligar(dfe);
    // The handled flag is left alone, so errors still reach the caller as exceptions while the
    // list records the lines.
    dfe.OnGerarLog = [this](const std::string& l, bool&) { log.push_back(l); };
  }
};

} // namespace

TEST(TDFeWebService, RunsItsStepsAndSendsTheEnvelope) {
  Cenario c;
  ASSERT_TRUE(c.ws.Executar());
  ASSERT_EQ(c.transporte.envelopes.size(), 1u);
  // The text is compared whole, so a moved namespace or a stray blank fails the test. The state
  // code 35 is a default: nothing in the scenario sets it.
  EXPECT_EQ(c.transporte.envelopes[0],
            kDecl + "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                    "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                    "<soap12:Header><nfeCabecMsg xmlns=\"http://exemplo/servico\">"
                    "<cUF>35</cUF><versaoDados>1.00</versaoDados></nfeCabecMsg></soap12:Header>"
                    "<soap12:Body><nfeDadosMsg xmlns=\"http://exemplo/servico\">"
                    "<dados>ação</dados></nfeDadosMsg></soap12:Body></soap12:Envelope>");
  EXPECT_EQ(c.transporte.urls[0], "https://127.0.0.1:1/ws");
  EXPECT_EQ(c.transporte.acoes[0], "http://exemplo/acao");
  // With no MIME type configured the hook receives an empty one, not a default filled in for it.
  EXPECT_EQ(c.transporte.mimes[0], "");
  EXPECT_EQ(c.ws.RetornoWS(), "<ok/>");
  EXPECT_EQ(c.ws.RetWS(), "<ret><ok/></ret>");
  // The answer line is logged after TratarResposta, since its text is built from the processed
  // result and not from the raw answer.
  EXPECT_EQ(c.log,
            (std::vector<std::string>{"Inicio TServicoTeste", "Resposta: <ret><ok/></ret>"}));
  EXPECT_EQ(c.ws.encerrados, 1);
}

TEST(TDFeWebService, EnvelopeWithoutHeaderAndActionSentAsNone) {
  Cenario c;
  c.ws.Configurar("", "text/xml", "", "");
  // The asterisk says on purpose that there is no action. It is turned into an empty one before
  // sending, whereas an action left empty from the start is refused as not defined.
  c.ws.acao = "*";
  ASSERT_TRUE(c.ws.Executar());
  EXPECT_EQ(c.ws.SoapAction(), "");
  EXPECT_EQ(c.transporte.acoes[0], "");
  EXPECT_EQ(c.transporte.mimes[0], "text/xml");
  // The search is for the bare word, so an empty Header element would fail it as well as a filled
  // one.
  EXPECT_EQ(c.transporte.envelopes[0].find("Header"), std::string::npos);
  EXPECT_NE(c.transporte.envelopes[0].find("<soap12:Body>"), std::string::npos);
}

TEST(TDFeWebService, AnswerLogIsShownWhenAskedAndNotHandled) {
  std::vector<std::string> exibidas;
  // The display function is set outside any component and refers to the local list, so it has to
  // be taken away before this test returns; otherwise a later message would write to a destroyed
  // vector.
  DefinirExibicaoDeMensagens([&](const std::string& m) { exibidas.push_back(m); });
  for (bool visualizar : {false, true}) {
    Cenario c;
    c.dfe.Configuracoes().WebServices().SetVisualizar(visualizar);
    c.ws.Executar();
  }
  Cenario tratado;
  tratado.dfe.Configuracoes().WebServices().SetVisualizar(true);
  // Marking the line as handled keeps it from being shown although the setting asks for it. Of the
  // three runs, only the one with the setting on and no handling adds a message.
  tratado.dfe.OnGerarLog = [](const std::string&, bool& t) { t = true; };
  tratado.ws.Executar();
  DefinirExibicaoDeMensagens(nullptr);
  EXPECT_EQ(exibidas, std::vector<std::string>{"Resposta: <ret><ok/></ret>"});
}

TEST(TDFeWebService, MissingPreparationFailsBeforeAnyStep) {
  struct Case {
    const char* falta;
    std::string mensagem;
  } cases[] = {{"url", "URL não definida para: TServicoTeste"},
               {"servico", "Servico não definido para: TServicoTeste"},
               {"acao", "SoapAction não definido para: TServicoTeste"}};
  // One of the three fields is emptied in each round, and the other two stay valid so that they
  // cannot cause the error.
  for (const auto& k : cases) {
    Cenario c;
    if (std::string(k.falta) == "url")
      c.ws.url.clear();
    else if (std::string(k.falta) == "servico")
      c.ws.servico.clear();
    else
      c.ws.acao.clear();
    EXPECT_EQ(Mensagem([&] { c.ws.Executar(); }), k.mensagem);
    // The log gets the same text as the exception, with "ERRO: " in front; a handler can recognise
    // failures by that prefix.
    EXPECT_EQ(c.log.back(), "ERRO: " + k.mensagem);
    // Preparation comes before the part that EncerrarServico closes, so a failure there neither
    // closes the service nor calls the transport.
    EXPECT_EQ(c.ws.encerrados, 0) << k.falta;
    EXPECT_TRUE(c.transporte.envelopes.empty());
  }
}

TEST(TDFeWebService, BaseStepsMustBeSuppliedByADescendant) {
  TZEVeDFe dfe;
  TDFeWebService ws(dfe);
  // The base class can be created but not run: its first step raises, naming the class through
  // ClassName.
  EXPECT_EQ(Mensagem([&] { ws.Executar(); }), "DefinirURL não implementado para: TDFeWebService");
}

TEST(TDFeWebService, RetriesWhileTheErrorHandlerAsks) {
  Cenario c;
  // As many failures as the handler allows attempts, so the call has to end in an error and not in
  // a late success.
  c.transporte.falhas = 3;
  std::vector<std::pair<int, int>> codigos;
  c.dfe.OnTransmitError = [&](int http, int interno, const std::string& url,
                              const std::string& dados, const std::string& acao, bool& retentar,
                              bool&) {
    codigos.emplace_back(http, interno);
    EXPECT_EQ(url, "https://127.0.0.1:1/ws");
    EXPECT_EQ(dados, c.transporte.envelopes.back());
    EXPECT_EQ(acao, "http://exemplo/acao");
    // The list has just grown, so its size is the number of failures so far: 1 and 2 ask for
    // another attempt, 3 does not. Without such a bound, a lasting failure would be retried for
    // ever.
    retentar = codigos.size() < 3;
  };
  // The third failure reaches Executar, with no text of the service's own before it.
  EXPECT_EQ(Mensagem([&] { c.ws.Executar(); }), "\r\nErro ao Transmitir");
  EXPECT_EQ(c.transporte.envelopes.size(), 3u);
  // The vector is built as three copies of the pair 500 and 12, one for each failed attempt.
  EXPECT_EQ(codigos, (std::vector<std::pair<int, int>>(3, {500, 12})));
  // Retries repeat the sending alone; the service is closed once for the whole call.
  EXPECT_EQ(c.ws.encerrados, 1);

  Cenario d;
  d.transporte.falhas = 2;
  // This handler asks for a retry without counting, so the loop ends because the third attempt
  // succeeds: two failures and one answer make three envelopes.
  d.dfe.OnTransmitError = [](int, int, const std::string&, const std::string&, const std::string&,
                             bool& retentar, bool&) { retentar = true; };
  EXPECT_TRUE(d.ws.Executar());
  EXPECT_EQ(d.transporte.envelopes.size(), 3u);
  EXPECT_EQ(d.ws.RetornoWS(), "<ok/>");
}

TEST(TDFeWebService, HandledTransmissionErrorGoesOnWithAnEmptyAnswer) {
  Cenario c;
  c.transporte.falhas = 1;
  c.dfe.OnTransmitError = [](int, int, const std::string&, const std::string&, const std::string&,
                             bool&, bool& tratado) { tratado = true; };
  // The handler takes the error, so nothing is raised, but TratarResposta then receives an empty
  // answer and its false becomes the result.
  EXPECT_FALSE(c.ws.Executar());
  EXPECT_EQ(c.transporte.envelopes.size(), 1u);
  EXPECT_EQ(c.ws.respostasVistas, std::vector<std::string>{""});
}

TEST(TDFeWebService, FailureTakenByTheLogHandlerReturnsFalse) {
  Cenario c;
  c.transporte.falhas = 1;
  c.dfe.OnGerarLog = [&](const std::string& l, bool& tratado) {
    c.log.push_back(l);
    // Only the error line is taken as handled. Executar then returns false where it would
    // otherwise raise, so the caller has to look at the result and not just wait for an exception.
    tratado = l.rfind("ERRO: ", 0) == 0;
  };
  EXPECT_FALSE(c.ws.Executar());
  EXPECT_EQ(c.log.back(), "ERRO: \r\nErro ao Transmitir");
  // The service is closed even when the failure ends in the log handler.
  EXPECT_EQ(c.ws.encerrados, 1);
}

// The hook's HTTP status counts as the transport's: an error page is a failure, whatever the
// hook put in the answer.
TEST(TDFeWebService, HookStatusOutsideTheAcceptedOnesIsAFailure) {
  // Status 203 is in the list although it belongs to the 2xx group: acceptance goes by particular
  // codes and not by the range.
  for (int status : {500, 404, 302, 203}) {
    SCOPED_TRACE(status);
    Cenario c;
    c.dfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&,
                           const std::string&, std::string& resp, int& http, int&) {
      resp = "<soap:Fault>erro</soap:Fault>";
      http = status;
    };
    std::vector<std::pair<int, int>> codigos;
    c.dfe.OnTransmitError = [&](int http, int interno, const std::string&, const std::string&,
                                const std::string&, bool&,
                                bool&) { codigos.emplace_back(http, interno); };
    // The hook reports no internal code here, so the message is built from the status and the
    // address. With internal code 12, the tests above get the short "Erro ao Transmitir".
    EXPECT_EQ(Mensagem([&] { c.ws.Executar(); }),
              "\r\nErro Interno: 0\r\nErro HTTP: " + std::to_string(status) +
                  "\r\nURL: https://127.0.0.1:1/ws\r\n");
    // The error handler is asked once and leaves the retry flag alone, so no second attempt
    // follows.
    EXPECT_EQ(codigos, (std::vector<std::pair<int, int>>{{status, 0}}));
    EXPECT_TRUE(c.ws.respostasVistas.empty()) << "the error page is not read as an answer";
  }
  // Status 0 is what remains when a hook does not fill in the code, and it counts as success; a
  // hook has to set a status to report a failure this way.
  for (int status : {200, 202, 0}) {
    Cenario c;
    c.dfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&,
                           const std::string&, std::string& resp, int& http, int&) {
      resp = "<ok/>";
      http = status;
    };
    EXPECT_TRUE(c.ws.Executar()) << status;
  }
}

namespace {

// A certificate that expired at noon on 31 January 2020.
class TCryptVencido : public TDFeSSLCryptClass {
public:
  using TDFeSSLCryptClass::TDFeSSLCryptClass;
  // The data is filled in before the base's own loading step is called, so the expiry date is
  // already in place when the send checks it.
  void CarregarCertificado() override {
    DadosCertificado().SetNumeroSerie("01");
    DadosCertificado().SetDataVenc(platform::EncodeDateTime(2020, 1, 31, 12, 0, 0));
    TDFeSSLCryptClass::CarregarCertificado();
  }
};

} // namespace

TEST(TDFeWebService, ExpiredCertificateStopsTheSendBeforeAnyAttempt) {
  for (bool verificar : {true, false}) {
    Cenario c;
    // The path makes the component treat a certificate as configured; the data itself comes from
    // TCryptVencido.
    c.dfe.Configuracoes().Certificados().SetArquivoPFX("/certificados/empresa.pfx");
    c.dfe.Configuracoes().Certificados().SetVerificarValidade(verificar);
    // The facade takes ownership of the object, which in turn is built from a reference to that
    // same facade.
    c.dfe.SSL().UsarSSLCryptClass(std::make_unique<TCryptVencido>(c.dfe.SSL()));
    bool perguntado = false;
    c.dfe.OnTransmitError = [&](int, int, const std::string&, const std::string&,
                                const std::string&, bool&, bool&) { perguntado = true; };
    if (!verificar) {
      EXPECT_TRUE(c.ws.Executar()) << "without the check the certificate goes";
      continue;
    }
    // The date is written day first: 31 January 2020 becomes 31/01/2020.
    EXPECT_EQ(Mensagem([&] { c.ws.Executar(); }),
              "\r\nData de Validade do Certificado já expirou: 31/01/2020");
    EXPECT_TRUE(c.transporte.envelopes.empty());
    // An expired certificate would fail again on each retry, so the error handler is not asked and
    // the message counts as not sent.
    EXPECT_FALSE(perguntado);
    EXPECT_FALSE(c.ws.RequisicaoEnviada());
  }
}

// Whether a failed call may have reached the server: the hook and the integrator may have
// sent the message once called, whatever they report; an answer that came and could not be
// read was sent too.
TEST(TDFeWebService, AFailedCallTellsWhetherItsMessageMayHaveGoneOut) {
  struct Caso {
    const char* nome;
    // Each case changes one thing in a fresh scenario, after the scenario has set its own hook, so
    // a replaced hook takes the place of the recording one.
    std::function<void(Cenario&)> preparar;
    bool enviada;
  };
  const Caso casos[] = {
      {"the hook reports an internal error", [](Cenario& c) { c.transporte.falhas = 1; }, true},
      {"the hook raises",
       [](Cenario& c) {
         // The exception leaves from inside the hook. By then the hook has been called, so the
         // call has to count as possibly sent even though no status came back.
         c.dfe.OnTransmit = [](const std::string&, const std::string&, const std::string&,
                               const std::string&, std::string&, int&,
                               int&) { throw EZEVeDFeException("sem rede"); };
       },
       true},
      {"the answer cannot be read", [](Cenario& c) { c.ws.respostaIlegivel = true; }, true},
      {"no address", [](Cenario& c) { c.ws.url.clear(); }, false},
      {"the facade refuses before sending (no HTTP back-end)",
       [](Cenario& c) { c.dfe.OnTransmit = nullptr; }, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Cenario c;
    k.preparar(c);
    // Each case has to raise; if one succeeded, the flag checked next would say nothing about
    // failures.
    EXPECT_NE(Mensagem([&] { c.ws.Executar(); }), "");
    EXPECT_EQ(c.ws.RequisicaoEnviada(), k.enviada);
  }
  // The next call starts afresh.
  Cenario c;
  // The first call leaves the flag set, because the hook was called. The second stops at the
  // missing address, so the flag is false only if each run clears it first.
  c.transporte.falhas = 1;
  Mensagem([&] { c.ws.Executar(); });
  c.ws.url.clear();
  Mensagem([&] { c.ws.Executar(); });
  EXPECT_FALSE(c.ws.RequisicaoEnviada());
}

TEST(TDFeWebService, OnlyUnsignedXmlGainsTheDeclaration) {
  // The MIME type is matched without regard to case, and an empty one counts as XML. A signature
  // inside the data is enough to leave the declaration off the envelope.
  struct Case {
    std::string mime, dados;
    bool declarado;
  } cases[] = {{"text/xml", "<d/>", true},
               {"", "<d/>", true},
               {"application/soap+XML", "<d/>", true},
               {"text/xml", "<d><Signature xmlns=\"x\"/></d>", false},
               {"application/json", "<d/>", false}};
  for (const auto& k : cases) {
    Cenario c;
    c.ws.Configurar("", k.mime, "", "");
    c.ws.dados = k.dados;
    c.ws.Executar();
    // Searching backwards from position 0 can match at the start alone, so this tells whether the
    // envelope begins with the declaration.
    EXPECT_EQ(c.transporte.envelopes[0].rfind(kDecl, 0) == 0, k.declarado) << k.mime << k.dados;
  }
}

TEST(TDFeWebService, SavesTheExchangeAsTheSettingsSay) {
  // The general setting saves the bare message and the processed answer. The web-service setting
  // saves the envelope and the raw answer, with "-soap" added to the name so that both pairs fit
  // in one folder.
  struct Case {
    bool geral, webServices;
    std::vector<std::string> arquivos;
  } cases[] = {{true, false, {"P-env.xml", "P-resp.xml"}},
               {false, true, {"P-env-soap.xml", "P-resp-soap.xml"}},
               {true, true, {"P-env-soap.xml", "P-env.xml", "P-resp-soap.xml", "P-resp.xml"}},
               {false, false, {}}};
  for (const auto& k : cases) {
    // A new folder for each case, so files of an earlier case are not counted.
    TempDir dir;
    Cenario c;
    c.dfe.Configuracoes().Arquivos().SetPathSalvar(dir.path().string());
    c.dfe.Configuracoes().Geral().SetSalvar(k.geral);
    c.dfe.Configuracoes().WebServices().SetSalvar(k.webServices);
    c.ws.Configurar("", "text/xml", "env", "resp");
    ASSERT_TRUE(c.ws.Executar());
    std::vector<std::string> gravados;
    for (const auto& e : fs::directory_iterator(dir.path()))
      gravados.push_back(e.path().filename().string());
    // Directory order is not defined, so the names are sorted. The expected lists follow byte
    // order, where "-" comes before ".": P-env-soap.xml precedes P-env.xml.
    std::sort(gravados.begin(), gravados.end());
    EXPECT_EQ(gravados, k.arquivos);
    if (k.geral) {
      // The message has no declaration of its own and gains one when saved.
      EXPECT_EQ(readFile(dir / "P-env.xml"), kDecl + "<dados>ação</dados>");
      EXPECT_EQ(readFile(dir / "P-resp.xml"), kDecl + "<ret><ok/></ret>");
    }
    if (k.webServices) {
      // The envelope already begins with the declaration, so the file has to equal it exactly,
      // without a second one.
      EXPECT_EQ(readFile(dir / "P-env-soap.xml"), c.ws.EnvelopeSoap());
      EXPECT_EQ(readFile(dir / "P-resp-soap.xml"), kDecl + "<ok/>");
    }
  }
}

TEST(TDFeWebService, SavedNamesTakenFromAnswersStayInTheSaveFolder) {
  TempDir dir;
  Cenario c;
  // The save folder lies one level below the temporary one, so a name that climbed out of it would
  // still land where the listing can see it.
  c.dfe.Configuracoes().Arquivos().SetPathSalvar((dir / "docs").string());
  c.dfe.Configuracoes().Geral().SetSalvar(true);
  c.dfe.Configuracoes().WebServices().SetSalvar(false);
  // Each slash and the line feed become underscores: "../env" gives P-.._env.xml, and
  // "lote/../../resp" with its line feed gives P-lote_.._.._resp_.xml. The dots may stay, since
  // without a slash they no longer name a folder.
  c.ws.Configurar("", "text/xml", "../env", "lote/../../resp\n");
  ASSERT_TRUE(c.ws.Executar());
  std::vector<std::string> gravados;
  // The recursive listing also returns the folder itself, which is why "docs" is among the
  // expected names.
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    gravados.push_back(fs::relative(e.path(), dir.path()).string());
  std::sort(gravados.begin(), gravados.end());
  EXPECT_EQ(gravados,
            (std::vector<std::string>{"docs", "docs/P-.._env.xml", "docs/P-lote_.._.._resp_.xml"}));
}

TEST(TDFeWebService, EmptyAnswerCheck) {
  class TConferir : public TServicoTeste {
  public:
    using TServicoTeste::TServicoTeste;

  protected:
    bool TratarResposta() override {
      FPRetWS.clear();
      // With the result cleared this call raises, so the return below is not reached. The error
      // text ends with the raw answer, which shows what the server did send.
      ConferirRespostaVazia();
      return true;
    }
  };
  Cenario c;
  TConferir ws(c.dfe);
  EXPECT_EQ(Mensagem([&] { ws.Executar(); }), "\r\nErro ao obter resposta do webservice.\r\n<ok/>");
}

namespace {

class TIntegradorFalso : public TZEVeIntegrador {
public:
  std::vector<std::string> resposta;
  std::map<std::string, std::string> parametros;
  int limpezas = 0;
  // Parameters of an earlier message would otherwise go out with the next one.
  void Clear() override {
    ++limpezas;
    parametros.clear();
  }
  // A repeated name replaces the earlier value.
  void SetParametro(const std::string& n, const std::string& v) override { parametros[n] = v; }
  std::vector<std::string> Enviar() override { return resposta; }
};

} // namespace

TEST(TDFeWebService, IntegratorCarriesTheEnvelope) {
  struct Case {
    // The answer is read by position: the seventh item carries the reply in Base64, and in an
    // answer of three items the third is the error text. One, two or six items fit neither form.
    std::vector<std::string> resposta;
    std::string erro;
  } cases[] = {
      {{"1", "2", "3", "4", "5", "6", platform::Base64Encode("<resposta/>")}, ""},
      {{"1", "2", "Falha do integrador"}, "\r\nFalha do integrador"},
      {{"1"}, "\r\nResposta do Integrador inválida"},
      {{"1", "2"}, "\r\nResposta do Integrador inválida"},
      {{"1", "2", "3", "4", "5", "6"}, "\r\nResposta do Integrador inválida"},
  };
  for (const auto& k : cases) {
    TZEVeDFe dfe;
    TIntegradorFalso integrador;
    integrador.resposta = k.resposta;
    // The component keeps a plain pointer. The integrator is declared after it and so is destroyed
    // first, which is why the pointer is taken back at the end of each round.
    dfe.SetIntegrador(&integrador);
    TServicoTeste ws(dfe);
    if (k.erro.empty()) {
      EXPECT_TRUE(ws.Executar());
      EXPECT_EQ(ws.RetornoWS(), "<resposta/>");
      EXPECT_EQ(integrador.parametros["cUF"], "35");
      // The version is checked by presence alone; the count also avoids creating the entry, as the
      // bracket operator would.
      EXPECT_EQ(integrador.parametros.count("versaoDados"), 1u);
      // The whole envelope travels as one Base64 parameter, so its markup and accented letters
      // need no escaping.
      EXPECT_EQ(platform::Base64Decode(integrador.parametros["dados"]), ws.EnvelopeSoap());
    } else {
      EXPECT_EQ(Mensagem([&] { ws.Executar(); }), k.erro);
    }
    dfe.SetIntegrador(nullptr);
  }
}

// ---------------------------------------------------------------- over a real TLS server

namespace {

// A component set up as the application does: the real back-ends, the company certificate
// from its PFX and the test CA trusted besides the system's roots.
struct ComponenteReal {
  TZEVeDFe dfe;
  ComponenteReal() {
    const auto& certs = testenv::TestCertificates::Shared();
    TConfiguracoes& c = dfe.Configuracoes();
    c.Geral().SetSSLLib(TSSLLib::libWinCrypt);
    c.Certificados().SetArquivoPFX(certs.companyPfx.string());
    c.Certificados().SetSenha(certs.password);
    // The test server's certificate is issued by the test CA, which the system's roots do not
    // include; without this line its handshake would be refused as untrusted.
    c.WebServices().SetCABundle(certs.caCertPem.string());
    c.WebServices().SetTimeOut(10000);
  }
};

} // namespace

TEST(TDFeWebService, SoapCallOverTlsWithTheClientCertificate) {
  auto o = testenv::demandingClientCertificate();
  // The accented letters show that a UTF-8 body reaches RetornoWS byte for byte.
  o.body = "<resposta>ação</resposta>";
  testenv::TlsTestServer server(o);
  ComponenteReal r;
  TServicoTeste ws(r.dfe);
  ws.url = server.url("/servicos/envio");
  ws.Configurar("", "text/xml", "", "");
  ASSERT_TRUE(ws.Executar());
  EXPECT_EQ(ws.RetornoWS(), "<resposta>ação</resposta>");
  auto got = server.requests();
  ASSERT_EQ(got.size(), 1u);
  // The action goes out inside double quotes, as SOAP 1.1 writes this header. The server keeps
  // header names in lower case, so the lookups use lower case as well.
  EXPECT_EQ(got[0].headers["soapaction"], "\"http://exemplo/acao\"");
  // The character set is added to the configured "text/xml" on the way out.
  EXPECT_EQ(got[0].headers["content-type"], "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].body, ws.EnvelopeSoap());
  EXPECT_EQ(got[0].body.rfind(kDecl, 0), 0u);
}

TEST(TDFeWebService, SoapCallFailuresOverTls) {
  // Three servers for three kinds of failure: one refuses a client without a certificate, one
  // shows a certificate from outside the trusted roots, and one completes the handshake and
  // answers 500.
  auto recusa = testenv::demandingClientCertificate();
  testenv::TlsTestServer exigente(recusa);
  testenv::TlsServerOptions o;
  o.cert = testenv::untrustedServerCertificate().cert;
  o.key = testenv::untrustedServerCertificate().key;
  testenv::TlsTestServer desconhecido(o);
  auto erro = testenv::demandingClientCertificate();
  erro.status = 500;
  erro.body = "<soap:Fault/>";
  testenv::TlsTestServer interno(erro);

  struct Case {
    const char* nome;
    // The cases refer to the servers above, which must stay running until the loop ends.
    const testenv::TlsTestServer& server;
    bool certificado;
    int http;
    bool enviada;
  } cases[] = {{"sem certificado", exigente, false, 0, false},
               {"servidor não confiável", desconhecido, true, 0, false},
               {"erro 500", interno, true, 500, true}};
  for (const auto& k : cases) {
    ComponenteReal r;
    // With false the company certificate stays configured but is not offered in the handshake.
    r.dfe.SSL().SetUseCertificateHTTP(k.certificado);
    // The value -1 means the error handler was not called; 0 is a real outcome, a connection that
    // ended before any HTTP status.
    int httpVisto = -1;
    r.dfe.OnTransmitError = [&](int http, int, const std::string&, const std::string&,
                                const std::string&, bool&, bool&) { httpVisto = http; };
    TServicoTeste ws(r.dfe);
    ws.url = k.server.url();
    ws.Configurar("", "text/xml", "", "");
    const std::string msg = Mensagem([&] { ws.Executar(); });
    // The internal code depends on the TLS library, so the expected text takes it from the facade
    // after the call.
    const std::string esperado =
        "\r\nErro Interno: " + std::to_string(r.dfe.SSL().InternalErrorCode()) +
        "\r\nErro HTTP: " + std::to_string(k.http) + "\r\nURL: " + k.server.url() + "\r\n";
    // A TLS failure adds its own description after the URL, so only the start is compared; for
    // status 500 the whole message is fixed and is compared in full below.
    EXPECT_EQ(msg.substr(0, esperado.size()), esperado) << k.nome << ": " << msg;
    EXPECT_EQ(httpVisto, k.http) << k.nome;
    // The two handshake failures happen before the request is written, so the message counts as
    // not sent. A 500 comes from a server that received it.
    EXPECT_EQ(ws.RequisicaoEnviada(), k.enviada) << k.nome;
    if (k.http == 500)
      EXPECT_EQ(msg, esperado);
    else
      EXPECT_NE(r.dfe.SSL().InternalErrorCode(), 0) << k.nome;
  }
}

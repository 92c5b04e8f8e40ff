// The fixed steps of a web-service call and their base forms: the SOAP 1.2 envelope, transmission
// (refused with an expired certificate, repeated when the owner's handler asks), safe file names
// and logging.

#include "dfe/ZEVeDFeWebService.h"

#include "dfe/ZEVeDFe.h"
#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeHttpCurl.h"
#include "dfe/ZEVeDFeUtil.h"
#include "platform/Crypto.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <mutex>

namespace {

// FPSoapVersion holds the prefix that this text declares, "soap12". A descendant that changes one
// of them must change the other, or the envelope's tags use an undeclared prefix.
const char* const kSoap12Atributos = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                     "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";

// The display callback is shared by the whole process, whatever service object logs; mutex guards
// both its replacement and its reading.
struct Exibicao {
  std::mutex mutex;
  std::function<void(const std::string&)> exibir;
};

// Built on first use, so a caller running during static initialisation finds it ready, and C++
// makes that first construction thread-safe.
Exibicao& exibicao() {
  static Exibicao e;
  return e;
}

void Exibir(const std::string& msg) {
  std::function<void(const std::string&)> f;
  {
    // The callback is copied under the lock and called after its release. A slow display then
    // holds up no other thread, and a callback that calls DefinirExibicaoDeMensagens does not
    // deadlock on the non-recursive mutex.
    std::lock_guard<std::mutex> lock(exibicao().mutex);
    f = exibicao().exibir;
  }
  if (f)
    f(msg);
}

// The name of a saved file may carry values taken from an answer (a receipt or batch number):
// a folder separator or a control character in it becomes "_", so the file stays in the save
// folder.
std::string NomeDeArquivoSeguro(std::string nome) {
  // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
  // negative, compare below 0x20 and be replaced. For example, "12/34" becomes "12_34", while "ç"
  // stays.
  for (char& c : nome)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = '_';
  return nome;
}

// Text as XML content; bytes that are no UTF-8 become "?".
std::string TextoXml(const std::string& texto) {
  std::string valido;
  for (std::size_t i = 0; i < texto.size();) {
    char32_t c = 0;
    const std::size_t n = platform::Utf8Decode(texto, i, c);
    // A length of 0 means that no character could be decoded here. Exactly one byte is then
    // skipped, so the loop still advances and picks up at the next readable character. Control
    // characters other than tab, line feed and carriage return are replaced whole, as XML 1.0 does
    // not admit those below 0x20.
    if (n == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      valido += '?';
      i += n == 0 ? 1 : n;
      continue;
    }
    valido.append(texto, i, n);
    i += n;
  }
  // The ampersand must go first: replaced later, it would also escape the ampersands of the
  // entities written for the angle brackets.
  valido = platform::ReplaceAll(valido, "&", "&amp;");
  valido = platform::ReplaceAll(valido, "<", "&lt;");
  return platform::ReplaceAll(valido, ">", "&gt;");
}

} // namespace

// An empty function switches the display off, since Exibir tests the copy before calling it.
void DefinirExibicaoDeMensagens(std::function<void(const std::string&)> ExibirMsg) {
  std::lock_guard<std::mutex> lock(exibicao().mutex);
  exibicao().exibir = std::move(ExibirMsg);
}

TDFeWebService::TDFeWebService(TZEVeDFe& AOwner)
    : FPSoapVersion("soap12"), FPSoapEnvelopeAtributtes(kSoap12Atributos),
      FPHeaderElement("nfeCabecMsg"), FPBodyElement("nfeDadosMsg"),
      FPConfiguracoes(AOwner.Configuracoes()), FPDFeOwner(AOwner) {
  // No descendant part exists yet during construction, so only this class's Clear can run; the
  // qualified name says so. It reads FPDFeOwner, which the initialiser list has already set.
  TDFeWebService::Clear();
}

// URL, service, action and envelope are not emptied here. The envelope is rebuilt by
// MontarEnvelopeSoap, but DefinirURL must assign FPURL on each run, or the emptiness test in
// PrepararServico sees the previous address.
void TDFeWebService::Clear() {
  FPDadosMsg.clear();
  FPRetornoWS.clear();
  FPRetWS.clear();
  FPMsg.clear();
  if (TZEVeIntegrador* integrador = FPDFeOwner.Integrador())
    integrador->Clear();
}

// ----------------------------------------------------------------------------------- Executar

bool TDFeWebService::Executar() {
  // Reset here and not in TransmitirUmaVez, so that after a run with several attempts the flag
  // still tells whether one of them may have gone out.
  FRequisicaoEnviada = false;
  RegistrarLog("Inicio " + ClassName(), false);
  PrepararServico();

  bool resultado = false;
  try {
    // The order is fixed: the envelope embeds FPDadosMsg, and the request files are written before
    // transmission so that they exist even when the call fails.
    DefinirDadosMsg();
    if (FPDFeOwner.Integrador())
      DefinirParametrosIntegrador();
    MontarEnvelopeSoap();
    GravarArquivosEnvio();
    try {
      TransmitirEnvelope();
      // Nothing in the base class fills FPRetWS, so the descendant's TratarResposta has to take it
      // from FPRetornoWS before GravarArquivosResposta writes it.
      resultado = TratarResposta();
      RegistrarLog(MontarMsgLog(), true);
      GravarArquivosResposta();
    } catch (const std::exception& e) {
      // Logging or saving may fail after TratarResposta has already returned true, so the result
      // is taken back.
      resultado = false;
      // The transport library's own words go to the log, never to the clerk's message.
      if (const auto* falha = dynamic_cast<const EZEVeDFeFalhaTransporte*>(&e)) {
        RegistrarLog("Detalhe técnico da falha de comunicação: " + falha->Detalhe(), false);
        GravarArquivoFalha(falha->Detalhe());
      }
      DispararExcecao(MontarMsgErro(e), &e);
    }
  } catch (...) {
    // Covers errors from the preparation of the data as well as those raised again by the inner
    // handler, so EncerrarServico runs on either way out. A failure in PrepararServico happens
    // before this try and does not reach it.
    EncerrarServico();
    throw;
  }
  EncerrarServico();
  return resultado;
}

void TDFeWebService::PrepararServico() {
  Clear();
  DefinirURL();
  if (FPURL.empty())
    DispararExcecao("URL não definida para: " + ClassName());
  DefinirServicoEAction();
  if (FPServico.empty())
    DispararExcecao("Servico não definido para: " + ClassName());
  if (FPSoapAction.empty())
    DispararExcecao("SoapAction não definido para: " + ClassName());
  // An asterisk lets a descendant ask for an empty SOAP action on purpose: it passes the test
  // above, which takes an empty text as a forgotten definition, and is removed only afterwards.
  if (FPSoapAction == "*")
    FPSoapAction.clear();
}

// ---------------------------------------------------------------- steps for the descendants

void TDFeWebService::DefinirServicoEAction() {
  FPServico.clear();
  FPSoapAction.clear();
  DispararExcecao("DefinirServicoEAction não implementado para: " + ClassName());
}

// Like the other steps of this section, the base form only reports the missing override, naming
// the concrete class through ClassName.
void TDFeWebService::DefinirURL() {
  DispararExcecao("DefinirURL não implementado para: " + ClassName());
}

void TDFeWebService::DefinirDadosMsg() {
  FPDadosMsg.clear();
  DispararExcecao("DefinirDadosMsg não implementado para: " + ClassName());
}

bool TDFeWebService::TratarResposta() {
  DispararExcecao("TratarResposta não implementado para: " + ClassName());
  return false;
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
  DispararExcecao("GerarVersaoDadosSoap não implementado para: " + ClassName());
  return {};
}

void TDFeWebService::DefinirParametrosIntegrador() {
  TZEVeIntegrador* integrador = FPDFeOwner.Integrador();
  // Executar has already tested this; the guard serves a descendant that calls the step directly.
  if (!integrador)
    return;
  integrador->Clear();
  integrador->SetParametro("versaoDados", FPVersaoServico);
  integrador->SetParametro("cUF", std::to_string(FPConfiguracoes.WebServices().UFCodigo()));
}

// ------------------------------------------------------------------------------- envelope

void TDFeWebService::MontarEnvelopeSoap() {
  const std::string& v = FPSoapVersion;
  std::string e = "<" + v + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
  // An empty FPHeaderElement drops the whole Header, and MontarCabecalhoSoap is then not called. A
  // service without a header therefore need not implement GerarVersaoDadosSoap.
  if (!FPHeaderElement.empty())
    e += "<" + v + ":Header>" + "<" + FPHeaderElement + " xmlns=\"" + FPServico + "\">" +
         MontarCabecalhoSoap() + "</" + FPHeaderElement + ">" + "</" + v + ":Header>";
  // FPDadosMsg goes in as markup, unescaped. It must be a well-formed fragment without an XML
  // declaration, which is not allowed inside a document.
  e += "<" + v + ":Body>" + "<" + FPBodyElement + " xmlns=\"" + FPServico + "\">" + FPDadosMsg +
       "</" + FPBodyElement + ">" + "</" + v + ":Body>" + "</" + v + ":Envelope>";
  FPEnvelopeSoap = std::move(e);
}

std::string TDFeWebService::MontarCabecalhoSoap() {
  return MontarCUFSoap() + GerarVersaoDadosSoap();
}

std::string TDFeWebService::MontarCUFSoap() {
  return "<cUF>" + std::to_string(FPConfiguracoes.WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::MontarUrlWsdl() {
  return FPDFeOwner.GetNameSpaceURI() + "/wsdl/";
}

// Gives 14 digits down to the second, "nn" being the minutes: 5 March 2024, 14:07:09 becomes
// 20240305140709. Request and answer files call it separately, so their prefixes can differ by the
// duration of the call.
std::string TDFeWebService::MontarPrefixoArquivo() {
  return platform::FormatDateTime("yyyymmddhhnnss", platform::Now());
}

void TDFeWebService::AssinarDadosMsg(const std::string& ConteudoXML, const std::string& docElement,
                                     const std::string& infElement, const std::string& MsgErro,
                                     const std::string& SignatureNode,
                                     const std::string& SelectionNamespaces,
                                     const std::string& IdSignature) {
  try {
    FPDadosMsg = FPDFeOwner.SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                          SelectionNamespaces, IdSignature, "");
  } catch (const std::exception& e) {
    // FPDadosMsg is assigned only when Assinar returns, so a failed signature leaves its former
    // content. The reason follows MsgErro on a new line, or stands alone when MsgErro is empty.
    DispararExcecao(MsgErro + (MsgErro.empty() ? "" : "\r\n") + e.what());
  }
}

// ---------------------------------------------------------------------------- transmission

void TDFeWebService::TransmitirEnvelope() {
  FPRetWS.clear();
  FPRetornoWS.clear();

  const TCertificadosConf& cert = FPConfiguracoes.Certificados();
  // Checked once, ahead of the loop: a repeated attempt does not test the date again, and
  // OnTransmitError is not told of an expired certificate.
  if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
      cert.VerificarValidade()) {
    const platform::TDateTime vencimento = FPDFeOwner.SSL().CertDataVenc();
    if (platform::Now() > vencimento)
      throw EZEVeDFeException("Data de Validade do Certificado já expirou: " +
                              platform::FormatDateTime("dd\"/\"mm\"/\"yyyy", vencimento));
  }

  // An empty MIME type counts as XML. An envelope that holds a signature goes out exactly as
  // built. GravarArquivosEnvio has already run, so the saved envelope is the text from before this
  // step.
  if ((FPMimeType.empty() || platform::FindNoCaseAscii(FPMimeType, "xml") != std::string::npos) &&
      !XmlContemAssinatura(FPEnvelopeSoap))
    FPEnvelopeSoap = XmlComDeclaracaoUTF8(FPEnvelopeSoap);

  bool retentar = false;
  do {
    retentar = false;
    bool tratado = false;
    int http = 0, interno = 0;
    try {
      TransmitirUmaVez(http, interno);
    } catch (...) {
      if (FPDFeOwner.OnTransmitError)
        FPDFeOwner.OnTransmitError(http, interno, FPURL, FPEnvelopeSoap, FPSoapAction, retentar,
                                   tratado);
      // The handler has three ways out. Asking to retry wins over everything and repeats the
      // attempt, with no limit set here; marking the error as handled ends the loop; with neither,
      // the original exception goes on.
      if (!retentar && !tratado)
        throw;
      if (!retentar) {
        // After a handled failure Executar still calls TratarResposta, which must cope with an
        // empty answer; clearing keeps it from reading a partial one.
        FPRetWS.clear();
        FPRetornoWS.clear();
      }
    }
  } while (retentar);
}

// Makes one attempt by the first route available: the owner's OnTransmit, then the integrator,
// then the SSL transport. Both codes are references because TransmitirEnvelope needs them after an
// exception.
void TDFeWebService::TransmitirUmaVez(int& HTTPResultCode, int& InternalErrorCode) {
  FPRetWS.clear();
  FPRetornoWS.clear();
  HTTPResultCode = 0;
  InternalErrorCode = 0;
  if (FPDFeOwner.OnTransmit) {
    // What the hook did with the message is its own: once called, it may have sent it.
    FRequisicaoEnviada = true;
    FPDFeOwner.OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPRetornoWS,
                          HTTPResultCode, InternalErrorCode);
    if (InternalErrorCode != 0)
      throw EZEVeDFeException("Erro ao Transmitir");
    // A status the transport would refuse is a failure through the hook too; a hook that
    // reports no status (0) is taken at its answer.
    if (HTTPResultCode != 0 && (HTTPResultCode < 200 || HTTPResultCode > 202))
      throw EZEVeDFeException("Erro Interno: " + std::to_string(InternalErrorCode) +
                              "\r\nErro HTTP: " + std::to_string(HTTPResultCode) +
                              "\r\nURL: " + FPURL + "\r\n");
  } else if (FPDFeOwner.Integrador()) {
    // Set before the call, since the integrator may have passed the message on even if an error
    // follows.
    FRequisicaoEnviada = true;
    TransmitirPeloIntegrador();
  } else {
    TDFeSSL& ssl = FPDFeOwner.SSL();
    try {
      FPRetornoWS = ssl.Enviar(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType);
    } catch (...) {
      // Copied before the exception leaves, as OnTransmitError receives these values.
      HTTPResultCode = ssl.HTTPResultCode();
      InternalErrorCode = ssl.InternalErrorCode();
      // An earlier attempt that may have gone out still counts.
      FRequisicaoEnviada = FRequisicaoEnviada || ssl.RequisicaoEnviada();
      throw;
    }
    FRequisicaoEnviada = true;
    HTTPResultCode = ssl.HTTPResultCode();
    InternalErrorCode = ssl.InternalErrorCode();
  }
}

void TDFeWebService::TransmitirPeloIntegrador() {
  TZEVeIntegrador& integrador = *FPDFeOwner.Integrador();
  integrador.SetParametro("dados", platform::Base64Encode(FPEnvelopeSoap));
  const std::vector<std::string> resposta = integrador.Enviar();
  // The answer's seventh line is the server's answer; shorter ones carry an error in the
  // third. Six lines have neither.
  if (resposta.size() >= 7) {
    FPRetornoWS = platform::Base64Decode(resposta[6]);
    return;
  }
  // Answers of zero to two lines, like those of six, fall through to the general message below.
  if (resposta.size() >= 3 && resposta.size() <= 5)
    throw EZEVeDFeException(resposta[2]);
  throw EZEVeDFeException("Resposta do Integrador inválida");
}

void TDFeWebService::ConferirRespostaVazia() {
  // FPRetWS is the extracted answer and FPRetornoWS the raw one. When extraction gave nothing, the
  // raw text joins the message so that the server's own words are seen.
  if (!FPRetWS.empty())
    return;
  std::string msg = "Erro ao obter resposta do webservice.";
  if (!FPRetornoWS.empty())
    msg += "\r\n" + FPRetornoWS;
  throw EZEVeDFeException(msg);
}

// -------------------------------------------------------------------------------- saving

void TDFeWebService::GravarArquivosEnvio() {
  // An empty FPArqEnv turns off both request files, whatever the settings say; FPArqResp does the
  // same for the answer.
  if (FPArqEnv.empty())
    return;
  const std::string nome = NomeDeArquivoSeguro(MontarPrefixoArquivo() + "-" + FPArqEnv);
  if (FPConfiguracoes.Geral().Salvar())
    FPDFeOwner.Gravar(nome + ".xml", FPDadosMsg, "", XmlContemAssinatura(FPDadosMsg));
  if (FPConfiguracoes.WebServices().Salvar())
    FPDFeOwner.Gravar(nome + "-soap.xml", FPEnvelopeSoap, "", XmlContemAssinatura(FPEnvelopeSoap));
}

void TDFeWebService::GravarArquivosResposta() {
  if (FPArqResp.empty())
    return;
  const std::string nome = NomeDeArquivoSeguro(MontarPrefixoArquivo() + "-" + FPArqResp);
  if (FPConfiguracoes.Geral().Salvar())
    FPDFeOwner.Gravar(nome + ".xml", FPRetWS, "", true);
  if (FPConfiguracoes.WebServices().Salvar())
    FPDFeOwner.Gravar(nome + "-soap.xml", FPRetornoWS, "", true);
}

// The transport's text names the address, the proxy and the TLS library's reason; the
// credentials travel apart from it, and are masked should a library ever repeat one.
void TDFeWebService::GravarArquivoFalha(const std::string& Detalhe) {
  if (FPArqResp.empty() ||
      !(FPConfiguracoes.Geral().Salvar() || FPConfiguracoes.WebServices().Salvar()))
    return;
  std::string detalhe = Detalhe;
  // Masking comes before TextoXml: once escaped, a password containing an ampersand would no
  // longer match.
  for (const std::string& segredo : {FPDFeOwner.SSL().ProxyPass(), FPDFeOwner.SSL().Senha()})
    if (!segredo.empty())
      detalhe = platform::ReplaceAll(detalhe, segredo, "****");
  const std::string nome =
      NomeDeArquivoSeguro(MontarPrefixoArquivo() + "-" + FPArqResp + "-falha") + ".xml";
  try {
    FPDFeOwner.Gravar(nome,
                      "<falhaComunicacao><servico>" + TextoXml(ClassName()) + "</servico><url>" +
                          TextoXml(FPURL) + "</url><detalhe>" + TextoXml(detalhe) +
                          "</detalhe></falhaComunicacao>",
                      "", true);
  } catch (const std::exception&) {
    // The failure itself is what the caller must hear of.
  }
}

// ------------------------------------------------------------------------ logging and errors

void TDFeWebService::RegistrarLog(const std::string& Msg, bool ExibirMsg) {
  if (Msg.empty())
    return;
  // The owner's log comes first and may claim the message through tratado, which suppresses the
  // display. Otherwise it is shown only if both the caller and the Visualizar setting want it.
  bool tratado = false;
  FPDFeOwner.FazerLog(Msg, tratado);
  if (!tratado && ExibirMsg && FPConfiguracoes.WebServices().Visualizar())
    Exibir(Msg);
}

void TDFeWebService::DispararExcecao(const std::string& Msg, const std::exception* E) {
  // The owner's GerarException decides how the error is raised. Exceptions thrown directly during
  // transmission also arrive here, through the inner handler of Executar.
  FPDFeOwner.GerarException(Msg, E);
}

// Maps the facade's transport settings (TLS version, proxy, time-out, CA bundle, client
// certificate) onto one platform HttpClient request, and turns its failures into the framework's
// errors.

#include "dfe/ZEVeDFeHttpCurl.h"

#include "dfe/pcnLeitor.h"
#include "platform/HttpClient.h"
#include "platform/Utf8.h"

namespace {

platform::TlsVersion VersaoTls(TSSLType t) {
  switch (t) {
  case TSSLType::LT_all:
    return platform::TlsVersion::Any;
  case TSSLType::LT_SSLv2:
    return platform::TlsVersion::SSLv2;
  case TSSLType::LT_SSLv3:
  case TSSLType::LT_SSHv2: // no HTTPS version at all: refused like the obsolete ones
    return platform::TlsVersion::SSLv3;
  case TSSLType::LT_TLSv1:
    return platform::TlsVersion::TLSv1_0;
  case TSSLType::LT_TLSv1_1:
    return platform::TlsVersion::TLSv1_1;
  case TSSLType::LT_TLSv1_2:
    return platform::TlsVersion::TLSv1_2;
  }
  return platform::TlsVersion::Any;
}

// The MIME type with its character set; utf-8 unless the type names one.
std::string ContentType(const std::string& mime) {
  if (platform::FindNoCaseAscii(mime, "charset") != std::string::npos)
    return mime;
  return mime + "; charset=utf-8";
}

// A service's text shown in a message box: one line, within reason.
std::string TextoParaMensagem(const std::string& recebido) {
  constexpr std::size_t kMaximo = 500;
  std::string texto;
  for (const char c : recebido) {
    const bool branco = static_cast<unsigned char>(c) <= ' ';
    if (!branco)
      texto += c;
    else if (!texto.empty() && texto.back() != ' ')
      texto += ' ';
  }
  texto = platform::Trim(texto);
  if (platform::Utf8Length(texto) > kMaximo)
    texto = platform::Utf8Copy(texto, 0, kMaximo) + "...";
  return texto;
}

} // namespace

std::string TextoDaFalhaSoap(const std::string& resposta) {
  if (resposta.find("Fault") == std::string::npos)
    return {};
  TLeitor leitor;
  try {
    leitor.Arquivo(TextoXmlParaLeitura(resposta));
  } catch (const std::exception&) {
    return {};
  }
  if (!leitor.Localizar(1, "Fault"))
    return {};
  std::string texto = leitor.rCampo(tcStr, "faultstring").ComoTexto();
  if (texto.empty() && leitor.Localizar(2, "Reason"))
    texto = leitor.rCampo(tcStr, "Text").ComoTexto();
  return TextoParaMensagem(texto);
}

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ADFeSSL)
    : TDFeSSLHttpClass(ADFeSSL), FRequest(std::make_unique<platform::HttpRequest>()) {}

TDFeHttpCurl::~TDFeHttpCurl() = default;

int TDFeHttpCurl::HTTPResultCode() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FHTTPResultCode;
}

int TDFeHttpCurl::InternalErrorCode() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FInternalErrorCode;
}

bool TDFeHttpCurl::RequisicaoEnviada() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FRequisicaoEnviada;
}

void TDFeHttpCurl::ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                                  const std::string& AMimeType) {
  platform::HttpRequest& r = *FRequest;
  FIdentidade.reset();
  r.identity = nullptr;
  if (FpDFeSSL.UseCertificateHTTP())
    if (const platform::CertContext* ctx = FpDFeSSL.CertContextWinApi(); ctx && !ctx->IsNull()) {
      FIdentidade = std::make_unique<platform::TlsClientIdentity>(*ctx);
      r.identity = FIdentidade.get();
    }
  r.tlsVersion = VersaoTls(FpDFeSSL.SSLType());
  r.extraCaBundle = FpDFeSSL.CABundle();
  r.proxy = {FpDFeSSL.ProxyHost(), FpDFeSSL.ProxyPort(), FpDFeSSL.ProxyUser(),
             FpDFeSSL.ProxyPass()};
  r.timeoutMs = FpDFeSSL.TimeOut();
  r.url = AURL;
  r.headers = {"Content-Type: " + ContentType(AMimeType), "Accept-Charset: utf-8"};
  if (!ASoapAction.empty())
    r.headers.push_back("SOAPAction: \"" + ASoapAction + "\"");
}

std::string TDFeHttpCurl::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                 const std::string& ASoapAction, const std::string& AMimeType) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FHTTPResultCode = 0;
    FInternalErrorCode = 0;
    FRequisicaoEnviada = false;
  }
  ConfigurarHTTP(AURL, ASoapAction, AMimeType);
  FRequest->body = ConteudoXML;

  platform::HttpClient cliente;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FCliente = &cliente;
    if (FAbortar)
      cliente.Abort();
    // From here on only the transport can tell that nothing left.
    FRequisicaoEnviada = true;
  }
  struct Desliga {
    TDFeHttpCurl& self;
    ~Desliga() {
      std::lock_guard<std::mutex> lock(self.FMutex);
      self.FCliente = nullptr;
      self.FAbortar = false;
    }
  } desliga{*this};

  platform::HttpResponse resposta;
  try {
    resposta = cliente.Post(*FRequest);
  } catch (const platform::HttpTransportError& e) {
    std::lock_guard<std::mutex> lock(FMutex);
    FInternalErrorCode = e.code();
    FHTTPResultCode = static_cast<int>(e.status());
    FRequisicaoEnviada = e.requestSent();
    throw EZEVeDFeFalhaTransporte(
        MensagemErroEnvio(FInternalErrorCode, FHTTPResultCode, AURL, e.what()), e.detail());
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FHTTPResultCode = static_cast<int>(resposta.status);
  if (!StatusAceito(FHTTPResultCode)) {
    const std::string falha = TextoDaFalhaSoap(resposta.body);
    throw EZEVeDFeException(
        MensagemErroEnvio(FInternalErrorCode, FHTTPResultCode, AURL,
                          falha.empty() ? std::string() : "Mensagem do serviço: " + falha));
  }
  return std::move(resposta.body);
}

void TDFeHttpCurl::Abortar() {
  std::lock_guard<std::mutex> lock(FMutex);
  FAbortar = true;
  if (FCliente)
    FCliente->Abort();
}

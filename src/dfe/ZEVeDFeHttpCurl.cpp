// Maps the facade's transport settings (TLS version, proxy, time-out, CA bundle, client
// certificate) onto one platform HttpClient request, and turns its failures into the framework's
// errors.

#include "dfe/ZEVeDFeHttpCurl.h"

#include "dfe/pcnLeitor.h"
#include "platform/HttpClient.h"
#include "platform/Utf8.h"

#include <utility>

namespace {

// The switch has no default: a value without a case of its own reaches the last return and is
// treated like LT_all, which leaves the choice of version to the transport.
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
  // The test ignores case, so a type that already says "Charset=..." passes through unchanged,
  // while "text/xml" becomes "text/xml; charset=utf-8".
  if (platform::FindNoCaseAscii(mime, "charset") != std::string::npos)
    return mime;
  return mime + "; charset=utf-8";
}

bool Separador(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x85 || c == 0xA0 || c == 0x2028 ||
         c == 0x2029;
}

// Controls (C0, DEL, C1) and the invisible format characters (direction overrides and
// isolates, zero-width characters, the byte-order mark, tags...) would let a service's text
// show other than it reads; accented letters and other printable text stay.
bool Imprimivel(char32_t c) {
  // Both ends of each pair belong to the refused range, so a single character is written as a pair
  // of equal values.
  static constexpr std::pair<char32_t, char32_t> kInvisiveis[] = {
      {0x00, 0x1F},       {0x7F, 0x9F},       {0xAD, 0xAD},       {0x600, 0x605},
      {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0xD800, 0xDFFF},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE007F}, {0xF0000, 0x10FFFF}};
  for (const auto& [de, ate] : kInvisiveis)
    if (c >= de && c <= ate)
      return false;
  return true;
}

// A service's text shown in a message box: one line of printable characters, within reason.
// Bytes that are no UTF-8 are dropped.
std::string TextoParaMensagem(const std::string& recebido) {
  constexpr std::size_t kMaximo = 500;
  std::string texto;
  for (std::size_t i = 0; i < recebido.size();) {
    char32_t c = 0;
    const std::size_t n = platform::Utf8Decode(recebido, i, c);
    // A byte that does not decode still moves the index by one; without that the loop would never
    // end on malformed input.
    i += n == 0 ? 1 : n;
    if (n == 0)
      continue;
    // Separators are tested before Imprimivel because tab, line feed, carriage return and U+0085
    // also lie in its refused ranges. A run of them becomes one space: "a\r\n\tb" gives "a b".
    if (Separador(c)) {
      if (!texto.empty() && texto.back() != ' ')
        texto += ' ';
    } else if (Imprimivel(c)) {
      platform::Utf8Append(texto, c);
    }
  }
  texto = platform::Trim(texto);
  // The limit counts characters, not bytes, so an accented letter is never cut in half; a longer
  // text ends up as 500 characters plus the three dots.
  if (platform::Utf8Length(texto) > kMaximo)
    texto = platform::Utf8Copy(texto, 0, kMaximo) + "...";
  return texto;
}

} // namespace

// The plain search for "Fault" spares ordinary answers the XML parse. An answer that does not
// parse yields an empty text rather than an exception, because Enviar calls this while it is
// already building an error.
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

// Refills the one request object on each call, so a setting changed in the facade takes effect at
// the next send. The body is not touched here; Enviar sets it afterwards.
void TDFeHttpCurl::ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                                  const std::string& AMimeType) {
  platform::HttpRequest& r = *FRequest;
  // The request holds only a bare pointer to the identity, so both are dropped together before a
  // new one is made. If the certificate is no longer wanted or there is none, the request goes out
  // without a client identity.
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

// Resets the result fields, fills the request, registers a local client so that Abortar can reach
// it, then posts outside the lock. A transport failure and a refused HTTP status both become
// exceptions carrying MensagemErroEnvio's text; an accepted status returns the body.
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
    // Registering the client and looking at FAbortar happen under one lock, so an Abortar from
    // another thread either finds the client or is seen here; it cannot fall between the two.
    std::lock_guard<std::mutex> lock(FMutex);
    FCliente = &cliente;
    if (FAbortar)
      cliente.Abort();
    // From here on only the transport can tell that nothing left.
    FRequisicaoEnviada = true;
  }
  // Declared after the client, so it is destroyed before it: FCliente is null again by the time
  // the client dies, on return and on exception alike. It also clears FAbortar, so one
  // cancellation does not reach the next send.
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

// Abort is called with the lock held because Desliga needs the same lock before the client can be
// destroyed. Called before a client is registered, it only leaves the flag for Enviar to find.
void TDFeHttpCurl::Abortar() {
  std::lock_guard<std::mutex> lock(FMutex);
  FAbortar = true;
  if (FCliente)
    FCliente->Abort();
}

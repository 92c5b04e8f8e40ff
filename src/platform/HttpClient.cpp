// One POST on a libcurl multi handle polled in short steps, so that Abort, the silence time-out and
// the overall deadline are all honoured; TLS floor, roots and client key are set on the connection.

#include "platform/HttpClient.h"

#include "platform/Files.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

namespace platform {

namespace {

constexpr const char* kDebianCaBundle = "/etc/ssl/certs/ca-certificates.crt";
constexpr int kAbortedCode = CURLE_ABORTED_BY_CALLBACK;
constexpr int kPollStepMs = 50;

using Clock = std::chrono::steady_clock;

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string readWholeFile(const std::string& path) {
  return ReadFile(path).value_or("");
}

struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// State of one transfer: what the callbacks record (the body received, the last moment bytes
// moved) and how it ended.
struct Transfer {
  std::string body;
  curl_off_t lastDown = 0, lastUp = 0;
  Clock::time_point lastActivity = Clock::now();
  char error[CURL_ERROR_SIZE] = {0};
  enum class End { Normal, Silence, Deadline, TooLarge } end = End::Normal;
  bool refusedByServerTls = false; // a fatal certificate or handshake alert came from the server
};

// Refusing the bytes (a short count) ends the transfer: a huge answer is never held whole.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (size * count > kMaxResponseBytes - t->body.size()) {
    t->end = Transfer::End::TooLarge;
    return 0;
  }
  t->body.append(data, size * count);
  t->lastActivity = Clock::now();
  return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (dlnow != t->lastDown || ulnow != t->lastUp) {
    t->lastDown = dlnow;
    t->lastUp = ulnow;
    t->lastActivity = Clock::now();
  }
  return 0;
}

// Alerts by which a server refuses the TLS session over certificates or the handshake itself.
bool handshakeRefusal(int description) {
  switch (description) {
  case SSL_AD_HANDSHAKE_FAILURE:
  case SSL_AD_BAD_CERTIFICATE:
  case SSL_AD_UNSUPPORTED_CERTIFICATE:
  case SSL_AD_CERTIFICATE_REVOKED:
  case SSL_AD_CERTIFICATE_EXPIRED:
  case SSL_AD_CERTIFICATE_UNKNOWN:
  case SSL_AD_UNKNOWN_CA:
  case SSL_AD_ACCESS_DENIED:
  case SSL_AD_CERTIFICATE_REQUIRED:
    return true;
  default:
    return false;
  }
}

int transferIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

void onTlsInfo(const SSL* ssl, int where, int ret) {
  if (!(where & SSL_CB_READ_ALERT) || (ret >> 8) != SSL3_AL_FATAL || !handshakeRefusal(ret & 0xff))
    return;
  if (auto* t = static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), transferIndex())))
    t->refusedByServerTls = true;
}

// What the connection's TLS context is given before the handshake.
struct TlsHooks {
  const CertContext* context = nullptr; // the client certificate, when it is a loaded context
  Transfer* transfer = nullptr;
};

// The certificate context goes straight into the TLS library: a token key never leaves it.
CURLcode onSslContext(CURL*, void* sslCtx, void* user) {
  const auto* hooks = static_cast<const TlsHooks*>(user);
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  SSL_CTX_set_ex_data(ctx, transferIndex(), hooks->transfer);
  SSL_CTX_set_info_callback(ctx, onTlsInfo);
  if (hooks->context && !hooks->context->UseInSslCtx(sslCtx))
    return CURLE_SSL_CERTPROBLEM;
  return CURLE_OK;
}

// Whether the request may have reached the server. Over TLS no byte of it can leave before the
// handshake with the server completes (the library sends no early data), and once it completes
// the library writes the request at once: so a failure before the handshake counts as not
// sent, one after it as sent, with two exceptions. The request could not be written whole (a
// send error: nothing is written after the request, and an HTTP/1.1 server, the only version
// asked for, acts only on a whole one). Or
// the server sent a fatal certificate or handshake alert (TLS 1.3 refuses a client certificate
// after the client thinks the handshake done): it refused the session and acted on nothing
// sent over it. An answer begun (an HTTP status) always counts as sent.
bool requestMayHaveLeft(CURL* e, const Transfer& t, CURLcode result) {
  curl_off_t handshakeDone = 0;
  if (curl_easy_getinfo(e, CURLINFO_APPCONNECT_TIME_T, &handshakeDone) != CURLE_OK)
    return true;
  return handshakeDone > 0 && result != CURLE_SEND_ERROR && !t.refusedByServerTls;
}

struct TlsRange {
  long version;
  bool supported;
};

// The floor is set on the connection itself, so a permissive system configuration cannot
// lower it.
TlsRange tlsRange(TlsVersion v) {
  switch (v) {
  case TlsVersion::Any:
    return {CURL_SSLVERSION_TLSv1_2, true};
  case TlsVersion::TLSv1_2:
    return {long{CURL_SSLVERSION_TLSv1_2} | long{CURL_SSLVERSION_MAX_TLSv1_2}, true};
  case TlsVersion::SSLv2:
  case TlsVersion::SSLv3:
  case TlsVersion::TLSv1_0:
  case TlsVersion::TLSv1_1:
    break;
  }
  return {CURL_SSLVERSION_DEFAULT, false};
}

// A line break in a header value would let a services file add headers of its own.
void checkHeaders(const std::vector<std::string>& headers) {
  for (const std::string& h : headers)
    if (h.find_first_of("\r\n") != std::string::npos)
      throw HttpTransportError(CURLE_BAD_FUNCTION_ARGUMENT, 0,
                               "Cabeçalho HTTP com quebra de linha recusado: " +
                                   h.substr(0, h.find(':')));
}

// The system roots and the caller's extra bundle, as one PEM text: an in-memory bundle
// replaces the library's default file, so both must be in it.
std::string trustedRoots(const std::string& extra) {
  std::string pem = readWholeFile(SystemCaBundlePath());
  if (!extra.empty()) {
    std::string more = readWholeFile(extra);
    if (more.empty())
      throw HttpTransportError(CURLE_SSL_CACERT_BADFILE, 0,
                               "Arquivo de certificados de AC não encontrado ou vazio: " + extra);
    pem += "\n" + more;
  }
  return pem;
}

struct Blob {
  curl_blob blob{};
  explicit Blob(const std::string& s) {
    blob.data = const_cast<char*>(s.data());
    blob.len = s.size();
    blob.flags = CURL_BLOB_NOCOPY;
  }
};

class Options {
public:
  explicit Options(CURL* e) : e_(e) {}
  template <typename T> void set(CURLoption opt, T value) {
    CURLcode rc = curl_easy_setopt(e_, opt, value);
    if (rc != CURLE_OK)
      throw HttpTransportError(rc, 0, std::string(curl_easy_strerror(rc)));
  }

private:
  CURL* e_;
};

// What the transfer reads from memory while it runs (no copy is kept of these).
struct RequestMemory {
  SlistPtr headers;
  std::string roots;
  std::unique_ptr<Blob> rootsBlob, certBlob, keyBlob;
  TlsHooks tlsHooks;
};

void setRequest(Options& o, const HttpRequest& req, Transfer& t, RequestMemory& mem) {
  o.set(CURLOPT_ERRORBUFFER, t.error);
  o.set(CURLOPT_URL, req.url.c_str());
  // Payroll data never travels in clear, whatever address a services file gives.
  o.set(CURLOPT_PROTOCOLS_STR, "https");
  o.set(CURLOPT_POST, 1L);
  // HTTP/1.1 only, even where the server offers HTTP/2: there a send error may follow the whole
  // request (the stream's frames are gone before the connection fails), while over HTTP/1.1
  // a request is acted on only when whole, which is what requestMayHaveLeft counts on.
  o.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  o.set(CURLOPT_POSTFIELDS, req.body.data());
  o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
  o.set(CURLOPT_NOSIGNAL, 1L);
  o.set(CURLOPT_FOLLOWLOCATION, 0L);
  o.set(CURLOPT_WRITEFUNCTION, onWrite);
  o.set(CURLOPT_WRITEDATA, &t);
  o.set(CURLOPT_NOPROGRESS, 0L);
  o.set(CURLOPT_XFERINFOFUNCTION, onProgress);
  o.set(CURLOPT_XFERINFODATA, &t);

  curl_slist* list = curl_slist_append(nullptr, "Expect:");
  for (const auto& h : req.headers)
    list = curl_slist_append(list, h.c_str());
  mem.headers.reset(list);
  o.set(CURLOPT_HTTPHEADER, mem.headers.get());
}

// Verification of the server stays on whatever the caller asks.
void setTls(Options& o, const HttpRequest& req, const TlsRange& tls, Transfer& t,
            RequestMemory& mem) {
  o.set(CURLOPT_SSL_VERIFYPEER, 1L);
  o.set(CURLOPT_SSL_VERIFYHOST, 2L);
  o.set(CURLOPT_SSLVERSION, tls.version);
  mem.roots = trustedRoots(req.extraCaBundle);
  mem.rootsBlob = std::make_unique<Blob>(mem.roots);
  o.set(CURLOPT_CAINFO_BLOB, &mem.rootsBlob->blob);

  mem.tlsHooks.transfer = &t;
  o.set(CURLOPT_SSL_CTX_FUNCTION, onSslContext);
  o.set(CURLOPT_SSL_CTX_DATA, &mem.tlsHooks);
  if (req.identity && !req.identity->context().IsNull()) {
    mem.tlsHooks.context = &req.identity->context();
  } else if (req.identity && !req.identity->empty()) {
    mem.certBlob = std::make_unique<Blob>(req.identity->certPem());
    mem.keyBlob = std::make_unique<Blob>(req.identity->keyPem());
    o.set(CURLOPT_SSLCERTTYPE, "PEM");
    o.set(CURLOPT_SSLCERT_BLOB, &mem.certBlob->blob);
    o.set(CURLOPT_SSLKEYTYPE, "PEM");
    o.set(CURLOPT_SSLKEY_BLOB, &mem.keyBlob->blob);
  }
}

// An empty host also turns off the proxy variables of the environment.
void setProxy(Options& o, const HttpProxy& p) {
  const std::string address = p.host.empty()   ? std::string()
                              : p.port.empty() ? p.host
                                               : p.host + ":" + p.port;
  o.set(CURLOPT_PROXY, address.c_str());
  // Empty credentials would still go out, as an authorization for the user "".
  if (!address.empty() && !(p.user.empty() && p.pass.empty())) {
    o.set(CURLOPT_PROXYUSERNAME, p.user.c_str());
    o.set(CURLOPT_PROXYPASSWORD, p.pass.c_str());
  }
}

// Drives the transfer until it ends, the peer stays silent too long or Abort is called.
CURLcode run(CURLM* multi, CURL* e, Transfer& t, long timeoutMs, const std::atomic<bool>& aborted) {
  curl_multi_add_handle(multi, e);
  CURLcode result = CURLE_OK;
  t.lastActivity = Clock::now();
  const auto deadline = t.lastActivity + std::chrono::milliseconds(timeoutMs * kTotalTimeFactor);
  for (;;) {
    int running = 0;
    const CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      std::strncpy(t.error, curl_multi_strerror(mc), CURL_ERROR_SIZE - 1);
      break;
    }
    if (!running) {
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE)
          result = m->data.result;
      break;
    }
    if (aborted.load()) {
      result = static_cast<CURLcode>(kAbortedCode);
      std::strncpy(t.error, "Envio cancelado", CURL_ERROR_SIZE - 1);
      break;
    }
    // Every silence of the peer is bounded, during the handshake as while waiting for data,
    // and so is the whole request.
    const auto now = Clock::now();
    if (timeoutMs > 0 && now - t.lastActivity > std::chrono::milliseconds(timeoutMs)) {
      result = CURLE_OPERATION_TIMEDOUT;
      t.end = Transfer::End::Silence;
      break;
    }
    if (timeoutMs > 0 && now > deadline) {
      result = CURLE_OPERATION_TIMEDOUT;
      t.end = Transfer::End::Deadline;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kPollStepMs, nullptr);
  }
  curl_multi_remove_handle(multi, e);
  return result;
}

// What a failure means to the clerk, in Portuguese, by the library's code: the library's own
// text is only the technical detail, for a log.
const char* failureMeaning(CURLcode result) {
  switch (result) {
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_URL_MALFORMAT:
    return "Endereço do serviço inválido";
  case CURLE_COULDNT_RESOLVE_PROXY:
    return "Não foi possível encontrar o servidor proxy: verifique o endereço do proxy";
  case CURLE_COULDNT_RESOLVE_HOST:
    return "Não foi possível encontrar o servidor do serviço: verifique a conexão com a Internet "
           "e o endereço do serviço";
  case CURLE_COULDNT_CONNECT:
    return "Não foi possível conectar ao servidor: verifique a conexão com a Internet, o proxy e "
           "o firewall";
  case CURLE_OPERATION_TIMEDOUT:
    return "Tempo de espera esgotado na comunicação com o servidor";
  case CURLE_SSL_CONNECT_ERROR:
    return "Falha na conexão segura (TLS) com o servidor";
  case CURLE_PEER_FAILED_VERIFICATION:
    return "O certificado do servidor não é confiável (cadeia de certificação desconhecida ou "
           "nome diferente do endereço): verifique o arquivo de certificados de AC configurado";
  case CURLE_SSL_CERTPROBLEM:
    return "Problema com o certificado digital da empresa ao abrir a conexão segura";
  case CURLE_SSL_CIPHER:
    return "Nenhum algoritmo de criptografia em comum com o servidor";
  case CURLE_SSL_CACERT_BADFILE:
    return "Arquivo de certificados de AC inválido ou ilegível";
  case CURLE_GOT_NOTHING:
    return "O servidor fechou a conexão sem responder";
  case CURLE_SEND_ERROR:
    return "Falha ao enviar dados ao servidor";
  case CURLE_RECV_ERROR:
    return "Falha ao receber dados do servidor (a conexão caiu ou o servidor recusou o "
           "certificado da empresa)";
  case CURLE_PARTIAL_FILE:
    return "Resposta do servidor incompleta";
  case CURLE_TOO_MANY_REDIRECTS:
    return "O servidor redirecionou a requisição vezes demais";
  default:
    return "Falha na comunicação com o servidor";
  }
}

std::string failureMessage(const Transfer& t, CURLcode result, const HttpRequest& req) {
  if (t.end == Transfer::End::TooLarge || result == CURLE_FILESIZE_EXCEEDED)
    return "Resposta do servidor maior que o limite de " +
           std::to_string(kMaxResponseBytes / (1024 * 1024)) + " MB";
  if (t.end == Transfer::End::Silence)
    return "Tempo de espera esgotado (" + std::to_string(req.timeoutMs) + " ms)";
  if (t.end == Transfer::End::Deadline)
    return "Tempo total da requisição esgotado (" +
           std::to_string(req.timeoutMs * kTotalTimeFactor) + " ms)";
  if (result == kAbortedCode)
    return *t.error ? t.error : "Envio cancelado";
  return failureMeaning(result);
}

// libcurl's account of a failure: its text, its code, the peer and how far the exchange got.
// The credentials travel in options of their own and are never part of it.
std::string failureDetail(CURL* e, const Transfer& t, CURLcode result) {
  std::string d = *t.error ? t.error : curl_easy_strerror(result);
  d += " (código libcurl " + std::to_string(static_cast<int>(result));
  char* ip = nullptr;
  long port = 0;
  if (curl_easy_getinfo(e, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip) {
    d += "; servidor " + std::string(ip);
    if (curl_easy_getinfo(e, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0)
      d += " porta " + std::to_string(port);
  }
  curl_off_t enviados = 0, recebidos = 0;
  curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &enviados);
  curl_easy_getinfo(e, CURLINFO_SIZE_DOWNLOAD_T, &recebidos);
  d += "; enviados " + std::to_string(enviados) + " bytes, recebidos " + std::to_string(recebidos) +
       " bytes";
  if (t.end == Transfer::End::Silence)
    d += "; servidor em silêncio além do tempo de espera";
  else if (t.end == Transfer::End::Deadline)
    d += "; tempo total da requisição esgotado";
  return d + ")";
}

} // namespace

TlsClientIdentity::TlsClientIdentity(CertContext context) : context_(std::move(context)) {}

TlsClientIdentity::TlsClientIdentity(std::string certPem, std::string keyPem)
    : certPem_(std::move(certPem)), keyPem_(std::move(keyPem)) {}

TlsClientIdentity::~TlsClientIdentity() {
  if (!keyPem_.empty())
    OPENSSL_cleanse(keyPem_.data(), keyPem_.size());
}

std::string SystemCaBundlePath() {
  globalInit();
  EasyPtr e(curl_easy_init());
  char* path = nullptr;
  if (e && curl_easy_getinfo(e.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path && *path)
    return path;
  return kDebianCaBundle;
}

int HttpClient::AbortedCode() {
  return kAbortedCode;
}

HttpResponse HttpClient::Post(const HttpRequest& req) {
  globalInit();
  // Declared before the handles: the library may touch them until the handles go.
  Transfer t;
  RequestMemory mem;
  EasyPtr easy(curl_easy_init());
  MultiPtr multi(curl_multi_init());
  if (!easy || !multi)
    throw HttpTransportError(CURLE_FAILED_INIT, 0, "Falha ao iniciar o transporte HTTP");
  const TlsRange tls = tlsRange(req.tlsVersion);
  if (!tls.supported)
    throw HttpTransportError(CURLE_SSL_CONNECT_ERROR, 0,
                             "Versão de SSL/TLS não suportada por ser insegura: use TLS 1.2 ou "
                             "posterior");
  checkHeaders(req.headers);

  Options o(easy.get());
  setRequest(o, req, t, mem);
  setTls(o, req, tls, t, mem);
  setProxy(o, req.proxy);
  if (req.timeoutMs > 0)
    o.set(CURLOPT_CONNECTTIMEOUT_MS, req.timeoutMs);
  // An announced size above the cap is refused before any of the body is read.
  o.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxResponseBytes));

  const CURLcode result = run(multi.get(), easy.get(), t, req.timeoutMs, aborted_);
  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK)
    throw HttpTransportError(static_cast<int>(result), status, failureMessage(t, result, req),
                             requestMayHaveLeft(easy.get(), t, result),
                             failureDetail(easy.get(), t, result));
  return HttpResponse{status, std::move(t.body)};
}

} // namespace platform

// The HTTPS back-end of the signing facade (choices httpWinHttp and httpWinINet): a SOAP POST over
// libcurl with the facade's certificate as TLS client certificate, its proxy, time-out and TLS
// version.

#pragma once

// Server certificates are verified against the system's roots plus the facade's CA bundle.

#include "dfe/ZEVeDFeSSL.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {
class HttpClient;
class TlsClientIdentity;
struct HttpRequest;
} // namespace platform

class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
  explicit TDFeHttpCurl(TDFeSSL& ADFeSSL);
  ~TDFeHttpCurl() override;

  std::string ClassName() const override { return "TDFeHttpCurl"; }

  int HTTPResultCode() const override;
  int InternalErrorCode() const override;
  void ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                      const std::string& AMimeType) override;
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType) override;
  void Abortar() override;
  bool RequisicaoEnviada() const override;

private:
  std::unique_ptr<platform::HttpRequest> FRequest;
  std::unique_ptr<platform::TlsClientIdentity> FIdentidade;

  mutable std::mutex FMutex; // guards the fields below, read by Abortar from another thread
  platform::HttpClient* FCliente = nullptr;
  bool FAbortar = false;
  int FHTTPResultCode = 0;
  int FInternalErrorCode = 0;
  bool FRequisicaoEnviada = false;
};

// The HTTPS back-end of the signing facade (choices httpWinHttp and httpWinINet): a SOAP POST over
// libcurl with the facade's certificate as TLS client certificate, its proxy, time-out and TLS
// version.

#pragma once

// Server certificates are verified against the system's roots plus the facade's CA bundle.

#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeSSL.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {
class HttpClient;
class TlsClientIdentity;
struct HttpRequest;
} // namespace platform

// A transport failure: the message is the clerk's, in Portuguese; `Detalhe` the transport
// library's own text, for the log.
class EZEVeDFeFalhaTransporte : public EZEVeDFeException {
public:
  EZEVeDFeFalhaTransporte(const std::string& msg, std::string detalhe)
      : EZEVeDFeException(msg), FDetalhe(std::move(detalhe)) {}
  const std::string& Detalhe() const { return FDetalhe; }

private:
  std::string FDetalhe;
};

// The fault text (SOAP 1.1 faultstring, SOAP 1.2 Reason Text) of an answer, or empty when it
// has none or is no XML; read without network, DTD or entity expansion.
std::string TextoDaFalhaSoap(const std::string& resposta);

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

#pragma once

// A crypt back-end for transport tests: loads the company certificate of TestCertificates from
// its PFX, so the facade can present it as TLS client certificate.

#include "dfe/ZEVeDFeSSL.h"
#include "platform/Certificate.h"
#include "platform/Pkcs12.h"
#include "support/TestCertificates.h"

class TCryptPfxDeTeste : public TDFeSSLCryptClass {
public:
  using TDFeSSLCryptClass::TDFeSSLCryptClass;
  std::string ClassName() const override { return "TCryptPfxDeTeste"; }

  const platform::CertContext* CertContextWinApi() override { return &FContexto; }
  void CarregarCertificado() override {
    const auto& certs = testenv::TestCertificates::Shared();
    FContexto = platform::ImportPfx(testenv::readFile(certs.companyPfx), certs.password);
    DadosCertificado().SetNumeroSerie(FContexto.cert.SerialNumber());
    DadosCertificado().SetDataVenc(FContexto.cert.NotAfter());
    TDFeSSLCryptClass::CarregarCertificado();
    ++Carregamentos;
  }

  int Carregamentos = 0;

private:
  platform::CertContext FContexto;
};

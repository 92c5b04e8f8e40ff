// Crypt back-end over the platform's certificate layer: the employer's certificate from PFX bytes,
// a PFX file or the certificate store, and digests and RSA signatures with its key.

#pragma once

// The store is a folder of PFX files, plus PKCS#11 tokens when VARNELO_PKCS11_MODULE names a
// module; a certificate is found there by serial number, and a token is given its PIN once per
// process.
//
// The store's folder: StoreName itself when it holds a "/"; otherwise a folder named
// StoreName under /etc/varnelo/certificados (slLocalMachine) or, for the user,
// $XDG_DATA_HOME/varnelo/certificados (default ~/.local/share/varnelo/certificados).

#include "dfe/ZEVeDFeSSL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class CertStore;
class Certificate;
enum class DigestAlg;
} // namespace platform

class TDFeWinCrypt : public TDFeSSLCryptClass {
public:
  explicit TDFeWinCrypt(TDFeSSL& ADFeSSL);
  ~TDFeWinCrypt() override;

  std::string ClassName() const override { return "TDFeWinCrypt"; }

  const platform::CertContext* CertContextWinApi() override;
  std::string CertPFXData() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  std::string CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado) override;
  void CarregarCertificado() override;
  void DescarregarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(const std::string& DadosX509Base64) override;

  // The loaded context (null when none).
  const platform::CertContext* Certificado() const { return FpCertContext.get(); }

  std::filesystem::path PastaDaStore() const;

private:
  void AbrirStore();
  void PreencherDadosCertificado(TDadosCertificado& Dados, const platform::CertContext& Ctx,
                                 bool DetectarTipo) const;
  void ImportarPFX(const std::string& Dados);
  void DefinirPINSeNecessario();
  // The digest `digerir` takes, or with Assina its signature with the certificate's key.
  std::string DigestOuAssinatura(TSSLDgst Digest, bool Assina,
                                 const std::function<std::string(platform::DigestAlg)>& digerir);

  std::unique_ptr<platform::CertContext> FpCertContext;
  std::unique_ptr<platform::CertStore> FpStore;
  std::string FpPFXData;
};

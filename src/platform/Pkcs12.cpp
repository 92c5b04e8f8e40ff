#include "platform/Pkcs12.h"

namespace platform {

bool IsPfx(std::string_view) {
  return false;
}
CertContext ImportPfx(std::string_view, std::string_view) {
  throw CryptoError(CryptoError::Kind::NotPfx,
                    "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
}
std::vector<Certificate> ReadPfxCertificates(std::string_view, std::string_view) {
  return {};
}
std::string ExportPfx(const CertContext&, std::string_view, PfxEncryption) {
  throw CryptoError(CryptoError::Kind::KeyNotExportable,
                    "Certificado não permite Exportar Chave Privada.");
}

} // namespace platform

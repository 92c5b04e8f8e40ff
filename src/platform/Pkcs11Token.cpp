#include "platform/Pkcs11Token.h"

namespace platform {

class Pkcs11Session {};

std::shared_ptr<Pkcs11Module> Pkcs11Module::Load(const std::string&) {
  throw CryptoError(CryptoError::Kind::TokenUnavailable, "PKCS#11 não suportado");
}
std::vector<Certificate> Pkcs11Module::Certificates() const {
  return {};
}
std::optional<CertContext> Pkcs11Module::Find(std::string_view) const {
  return std::nullopt;
}

} // namespace platform

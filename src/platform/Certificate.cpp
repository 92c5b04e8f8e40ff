#include "platform/Certificate.h"

namespace platform {

namespace {
[[noreturn]] void NotYet() {
  throw CryptoError(CryptoError::Kind::General, "Certificados ainda não disponíveis");
}
} // namespace

Certificate Certificate::FromDer(std::string_view) {
  NotYet();
}
Certificate Certificate::FromPem(std::string_view) {
  NotYet();
}
Certificate Certificate::FromBase64(std::string_view) {
  return {};
}
std::string Certificate::SerialNumber() const {
  return {};
}
std::string Certificate::ThumbPrint() const {
  return {};
}
std::string Certificate::SubjectName() const {
  return {};
}
std::string Certificate::IssuerName() const {
  return {};
}
TDateTime Certificate::NotBefore() const {
  return 0;
}
TDateTime Certificate::NotAfter() const {
  return 0;
}
std::string Certificate::CnpjFromExtension() const {
  return {};
}
std::string Certificate::OtherNameValue(std::string_view) const {
  return {};
}
std::string Certificate::Der() const {
  return {};
}
std::string Certificate::DerBase64() const {
  return {};
}
std::string Certificate::Pem() const {
  return {};
}
bool Certificate::VerifyDigest(DigestAlg, std::string_view, std::string_view) const {
  return false;
}
Certificate Certificate::FromNative(void*) {
  return {};
}

std::string PrivateKey::SignDigest(DigestAlg, std::string_view) const {
  NotYet();
}
std::string PrivateKey::Sign(DigestAlg, std::string_view) const {
  NotYet();
}
void PrivateKey::SetPin(std::string_view, bool) const {}
PrivateKey PrivateKey::FromNative(void*, std::shared_ptr<Pkcs11Session>) {
  return {};
}

bool CertContext::UseInSslCtx(void*) const {
  return false;
}

} // namespace platform

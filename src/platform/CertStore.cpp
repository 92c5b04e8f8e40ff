#include "platform/CertStore.h"

#include "platform/Pkcs11Token.h"

namespace platform {

CertStore::CertStore(std::filesystem::path folder, std::shared_ptr<Pkcs11Module> tokens)
    : folder_(std::move(folder)), tokens_(std::move(tokens)) {}
std::vector<StoreEntry> CertStore::List(std::string_view) const {
  return {};
}
std::optional<CertContext> CertStore::Find(std::string_view, std::string_view) const {
  return std::nullopt;
}
std::filesystem::path CertStore::Add(std::string_view, std::string_view) const {
  return {};
}

} // namespace platform

// The certificate store: a folder of PFX files (one per certificate, "*.pfx" or "*.p12"),
// optionally joined by the certificates of PKCS#11 tokens: the operator's personal store on
// Linux; the document layer chooses the folder (a setting).

#pragma once

#include "platform/Certificate.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Pkcs11Module;

struct StoreEntry {
  std::filesystem::path file; // the PFX file; empty for a token certificate
  Certificate cert;           // null when the file could not be read
  std::string error;          // why the file could not be read (never holds the password)
  bool onToken = false;       // certificate of a PKCS#11 token
};

class CertStore {
public:
  // Throws CryptoError(StoreUnavailable) when the folder does not exist or cannot be read.
  explicit CertStore(std::filesystem::path folder, std::shared_ptr<Pkcs11Module> tokens = nullptr);

  const std::filesystem::path& Folder() const { return folder_; }

  // Every certificate, in store order: PFX files sorted by name, then token certificates in
  // slot order. A PFX whose certificates are encrypted is opened with `password` (also tried:
  // the empty password); one that still does not open is an entry with a null cert and error.
  std::vector<StoreEntry> List(std::string_view password) const;

  // The certificate whose SerialNumber() equals `serial` (upper-case hex, no blanks), with its
  // private key. A file named "<serial>.pfx" is tried first, so a wrong password there reports
  // WrongPassword; other files that do not open are passed over. nullopt when not found.
  std::optional<CertContext> Find(std::string_view serial, std::string_view password) const;

  // Copies PFX bytes into the store as "<serial>.pfx", readable by its owner only; returns the
  // file. Throws like ImportPfx when the bytes or password are wrong.
  std::filesystem::path Add(std::string_view pfx, std::string_view password) const;

private:
  std::filesystem::path folder_;
  std::shared_ptr<Pkcs11Module> tokens_;
};

} // namespace platform

// PFX (PKCS#12) import and export.

#pragma once

#include "platform/Certificate.h"

#include <string>
#include <string_view>

namespace platform {

// Whether the bytes parse as a PKCS#12 structure.
bool IsPfx(std::string_view bytes);

// Certificate with its private key from PFX bytes; the password is UTF-8 text. Errors (with
// the CryptoError kind): NotPfx, WrongPassword, PfxImportFailed, NoKeyInPfx (texts in
// Crypto.h). The result's chain holds the PFX's other certificates.
CertContext ImportPfx(std::string_view pfx, std::string_view password);

// Only the certificates of a PFX, for store listings: the one that pairs with the key first,
// then the others in file order. Reads unencrypted bags and the ones the password opens; does
// not decrypt the key. Throws like ImportPfx.
std::vector<Certificate> ReadPfxCertificates(std::string_view pfx, std::string_view password);

enum class PfxEncryption {
  Modern, // PBKDF2 + AES-256-CBC, HMAC-SHA256 (OpenSSL 3 default)
  Legacy, // PBE-SHA1-3DES keys, PBE-SHA1-RC2-40 certificates, HMAC-SHA1
};

// PFX bytes with the certificate, its key and chain, protected by the password. A context
// without a key or with a token key throws KeyNotExportable.
std::string ExportPfx(const CertContext& ctx, std::string_view password,
                      PfxEncryption enc = PfxEncryption::Modern);

} // namespace platform

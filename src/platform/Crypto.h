// Digests, Base64 and the error type of the certificate layer (OpenSSL 3 underneath; no OpenSSL
// type appears in these headers).

#pragma once

// Errors: every failure of this layer throws platform::CryptoError. Where the document layer
// shows a fixed Portuguese text, what() already is that text, so the caller may rethrow it
// unchanged as its own exception type; kind() tells which case it is when the caller needs its
// own wording (an unsupported digest, a store that does not open) or another exception class
// (a key that may not be exported).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class CryptoError : public std::runtime_error {
public:
  enum class Kind {
    General,         // any other failure; what() ends with the OpenSSL error code
    NotPfx,          // "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"
    WrongPassword,   // "PFXDataToCertContextWinApi: Senha informada está errada"
    PfxImportFailed, // "PFXDataToCertContextWinApi: Falha em \"PFXImportCertStore\" Erro: XXXXXXXX"
    NoKeyInPfx,      // "PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave
                     // Privada."
    KeyNotExportable,  // "Certificado não permite Exportar Chave Privada."
    UnsupportedDigest, // "O Provedor de Criptografia não suporta o algoritmo: " + DigestName
    NotCertificate,    // bytes that are no X.509 certificate
    StoreUnavailable,  // the store folder cannot be opened (caller words its own message)
    WrongPin,          // "O cartão não pode ser acessado porque o PIN errado foi apresentado."
    PinBlocked, // "O cartão não pode ser acessado porque o número máximo de tentativas de entrada
                // de PIN foi atingido"
    PinFailed,        // "Falha ao Definir PIN do Certificado. Erro: XXXXXXXX"
    TokenUnavailable, // PKCS#11 module missing or unusable
  };
  CryptoError(Kind kind, const std::string& msg) : std::runtime_error(msg), kind_(kind) {}
  Kind kind() const { return kind_; }
  // The error code carried in the message (OpenSSL's last error or a PKCS#11 return value).
  std::uint32_t code() const { return code_; }
  CryptoError& withCode(std::uint32_t c) {
    code_ = c;
    return *this;
  }

private:
  Kind kind_;
  std::uint32_t code_ = 0;
};

// Digest algorithms the layer knows; MD2 does not exist in OpenSSL 3 and MD4 needs the legacy
// provider, so both may raise UnsupportedDigest.
enum class DigestAlg { MD2, MD4, MD5, SHA1, SHA256, SHA512 };
std::string DigestName(DigestAlg alg); // "MD5", "SHA1", ...

// Code as 8 upper-case hexadecimal digits ("0000000A").
std::string HexCode(std::uint32_t code);
// Two upper-case hexadecimal digits per byte, no separator.
std::string HexUpper(std::string_view bytes);

// Incremental digest: feed blocks, then take the raw digest bytes once.
class Hasher {
public:
  explicit Hasher(DigestAlg alg); // throws UnsupportedDigest
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;
  void Update(std::string_view bytes);
  std::string Final();

private:
  DigestAlg alg_;
  void* ctx_; // EVP_MD_CTX
};

// Raw digest of the bytes.
std::string Digest(DigestAlg alg, std::string_view bytes);

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
// Characters outside the Base64 alphabet (line breaks, blanks, anything else) are skipped.
std::string Base64Decode(std::string_view text);

// Loads OpenSSL's default and legacy providers once per process (old PFX files use RC2/3DES);
// every entry point of this layer calls it, so callers never need to.
void EnsureCryptoProviders();

} // namespace platform

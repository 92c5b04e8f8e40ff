// Digests and Base64 over OpenSSL 3's EVP, with the legacy provider loaded beside the default one
// so that old digests and old PFX files still work.

#include "platform/Crypto.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

// Turns bytes into digests, hexadecimal text and Base64. A Hasher is built first, which makes sure
// the providers are loaded and then fetches its algorithm by name; blocks go in through Update,
// and Final takes the result, the sequence Digest runs for one block. The once flag makes loading
// happen a single time, with concurrent first callers waiting until it is done. The text
// conversions keep no state between calls.
void EnsureCryptoProviders() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading "legacy" explicitly switches off the implicit default provider, so load both.
    // They are unloaded at exit, so a leak checker reports only real leaks.
    static OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* legado = OSSL_PROVIDER_load(nullptr, "legacy");
    // The provider handles are static, so this lambda captures nothing and can convert to the
    // plain function pointer that atexit takes.
    std::atexit([] {
      if (legado)
        OSSL_PROVIDER_unload(legado);
      if (padrao)
        OSSL_PROVIDER_unload(padrao);
    });
  });
}

std::string DigestName(DigestAlg alg) {
  switch (alg) {
  case DigestAlg::MD2:
    return "MD2";
  case DigestAlg::MD4:
    return "MD4";
  case DigestAlg::MD5:
    return "MD5";
  case DigestAlg::SHA1:
    return "SHA1";
  case DigestAlg::SHA256:
    return "SHA256";
  case DigestAlg::SHA512:
    return "SHA512";
  }
  return {};
}

std::string HexCode(std::uint32_t code) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(code));
  return buf;
}

std::string HexUpper(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps bytes from 0x80 up from becoming negative indexes; 0xAF gives 10 and
  // 15, hence "AF".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0x0F];
  }
  return out;
}

namespace {

EVP_MD_CTX* Ctx(void* p) {
  return static_cast<EVP_MD_CTX*>(p);
}

} // namespace

Hasher::Hasher(DigestAlg alg) : alg_(alg), ctx_(nullptr) {
  EnsureCryptoProviders();
  // The fetch returns null when no loaded provider implements the digest.
  EVP_MD* md = EVP_MD_fetch(nullptr, DigestName(alg).c_str(), nullptr);
  if (!md)
    throw CryptoError(CryptoError::Kind::UnsupportedDigest,
                      "O Provedor de Criptografia não suporta o algoritmo: " + DigestName(alg));
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1;
  // An initialised context holds its own reference to the digest, so ours is released here for
  // success and failure alike.
  EVP_MD_free(md);
  if (!ok) {
    // A constructor that throws gets no destructor call, so the context is freed here; a null one
    // is accepted.
    EVP_MD_CTX_free(ctx);
    throw CryptoError(CryptoError::Kind::UnsupportedDigest,
                      "O Provedor de Criptografia não suporta o algoritmo: " + DigestName(alg));
  }
  ctx_ = ctx;
}

Hasher::~Hasher() {
  EVP_MD_CTX_free(Ctx(ctx_));
}

void Hasher::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(Ctx(ctx_), bytes.data(), bytes.size()) != 1)
    throw CryptoError(CryptoError::Kind::General, "Falha ao calcular o digest " + DigestName(alg_));
}

std::string Hasher::Final() {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(Ctx(ctx_), out, &len) != 1)
    throw CryptoError(CryptoError::Kind::General, "Falha ao calcular o digest " + DigestName(alg_));
  // The length is passed explicitly because a raw digest may contain zero bytes.
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string Digest(DigestAlg alg, std::string_view bytes) {
  Hasher h(alg);
  h.Update(bytes);
  return h.Final();
}

std::string Base64Encode(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus the terminating zero
  // EVP_EncodeBlock writes. Four bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize
  // drops the zero.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : n);
  return out;
}

std::string Base64Decode(std::string_view text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    std::size_t v = alphabet.find(c);
    if (c == '\0' || v == std::string::npos)
      continue; // '=' padding and stray characters are skipped alike
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already written stay in the buffer until shifted out, so the mask removes them. For
      // "TQ==", the values 19 and 16 make 12 bits; the upper eight give "M" and the last four are
      // dropped.
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

} // namespace platform

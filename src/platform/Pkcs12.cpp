// PFX parsing and writing with OpenSSL, the MAC checked first so that a wrong password is told
// apart from a damaged file; export in modern or legacy encryption.

#include "platform/Pkcs12.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace platform {

namespace {

using P12Ptr = std::unique_ptr<PKCS12, decltype(&PKCS12_free)>;

// Starts the message of each error thrown while reading a PFX; ExportPfx words its own.
const char* kPrefix = "PFXDataToCertContextWinApi: ";

// Null for empty or undecodable input, without throwing. The OpenSSL error queue is cleared either
// way, so a failed probe leaves nothing for a later ERR_peek_last_error to report as its own.
P12Ptr Parse(std::string_view bytes) {
  EnsureCryptoProviders();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  PKCS12* p12 = bytes.empty() ? nullptr : d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size()));
  ERR_clear_error();
  return P12Ptr(p12, &PKCS12_free);
}

P12Ptr ParseOrThrow(std::string_view bytes) {
  P12Ptr p12 = Parse(bytes);
  if (!p12)
    throw CryptoError(CryptoError::Kind::NotPfx,
                      std::string(kPrefix) + "DadosPFX informado não são válidos");
  return p12;
}

[[noreturn]] void ThrowWrongPassword() {
  ERR_clear_error();
  throw CryptoError(CryptoError::Kind::WrongPassword,
                    std::string(kPrefix) + "Senha informada está errada");
}

// The password form the MAC accepts: as given, or for an empty one also "no password". False
// when the MAC rejects it. A PFX without MAC accepts anything here.
bool CheckPassword(PKCS12* p12, std::string_view password, const char*& pass) {
  // Callers use pass only as a flag: null means "no password", which PKCS#12 derives keys from
  // differently than from an empty one. They pass their own zero-terminated copy to OpenSSL
  // otherwise.
  pass = password.data();
  if (!PKCS12_mac_present(p12))
    return true;
  bool ok = PKCS12_verify_mac(p12, password.data(), static_cast<int>(password.size())) == 1;
  if (!ok && password.empty()) {
    ok = PKCS12_verify_mac(p12, nullptr, 0) == 1;
    if (ok)
      pass = nullptr;
  }
  ERR_clear_error();
  return ok;
}

// Owns the stack and one reference to each certificate in it, so the throws below release them
// too. A null stack is fine.
struct Stack {
  STACK_OF(X509) * sk = nullptr;
  ~Stack() { sk_X509_pop_free(sk, X509_free); }
};

} // namespace

// Needs no password: only the outer structure is decoded, so true says nothing about the MAC or
// the bags inside.
bool IsPfx(std::string_view bytes) {
  return static_cast<bool>(Parse(bytes));
}

CertContext ImportPfx(std::string_view pfx, std::string_view password) {
  P12Ptr p12 = ParseOrThrow(pfx);
  std::string pw(password); // zero-terminated for OpenSSL
  const char* pass = nullptr;
  if (!CheckPassword(p12.get(), pw, pass))
    ThrowWrongPassword();
  EVP_PKEY* pkey = nullptr;
  X509* cert = nullptr;
  Stack ca;
  if (PKCS12_parse(p12.get(), pass ? pw.c_str() : nullptr, &pkey, &cert, &ca.sk) != 1) {
    // The code must be read before the queue is cleared, or the message would carry zero.
    std::uint32_t code = static_cast<std::uint32_t>(ERR_peek_last_error());
    ERR_clear_error();
    if (!PKCS12_mac_present(p12.get()))
      ThrowWrongPassword(); // without a MAC a bad password shows only as undecryptable bags
    throw CryptoError(CryptoError::Kind::PfxImportFailed,
                      std::string(kPrefix) +
                          "Falha em \"PFXImportCertStore\" Erro: " + HexCode(code))
        .withCode(code);
  }
  // PKCS12_parse hands over one reference to the certificate and one to the key; they are released
  // here once wrapped, and those of the chain by Stack.
  CertContext ctx;
  ctx.cert = Certificate::FromNative(cert);
  ctx.key = PrivateKey::FromNative(pkey);
  X509_free(cert);
  EVP_PKEY_free(pkey);
  for (int i = 0; i < sk_X509_num(ca.sk); ++i)
    ctx.chain.push_back(Certificate::FromNative(sk_X509_value(ca.sk, i)));
  // PKCS12_parse also succeeds when the PFX has no key or no certificate matching it, leaving that
  // pointer null.
  if (ctx.cert.IsNull() || ctx.key.IsNull())
    throw CryptoError(CryptoError::Kind::NoKeyInPfx,
                      std::string(kPrefix) +
                          "Falha ao localizar o Certificado com a Chave Privada.");
  return ctx;
}

std::vector<Certificate> ReadPfxCertificates(std::string_view pfx, std::string_view password) {
  P12Ptr p12 = ParseOrThrow(pfx);
  std::string pw(password);
  const char* pass = nullptr;
  if (!CheckPassword(p12.get(), pw, pass))
    ThrowWrongPassword();
  std::vector<Certificate> out;
  // Counts the keyed certificates already at the front, and so is the insert position of the next
  // one. File order A, K1, B, K2 with K1 and K2 keyed ends as K1, K2, A, B.
  std::ptrdiff_t keyedCount = 0;
  STACK_OF(PKCS7)* safes = PKCS12_unpack_authsafes(p12.get());
  // A safe of another type, or one that cannot be opened, leaves bags null and is skipped; the
  // other safes are still read. In the encrypted case, length -1 lets OpenSSL measure the
  // password, while null with 0 means no password.
  for (int i = 0; safes && i < sk_PKCS7_num(safes); ++i) {
    PKCS7* p7 = sk_PKCS7_value(safes, i);
    STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
    int nid = OBJ_obj2nid(p7->type);
    if (nid == NID_pkcs7_data)
      bags = PKCS12_unpack_p7data(p7);
    else if (nid == NID_pkcs7_encrypted)
      bags = PKCS12_unpack_p7encdata(p7, pass ? pw.c_str() : nullptr, pass ? -1 : 0);
    for (int j = 0; bags && j < sk_PKCS12_SAFEBAG_num(bags); ++j) {
      const PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags, j);
      if (PKCS12_SAFEBAG_get_nid(bag) != NID_certBag ||
          PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate)
        continue;
      // get1 returns a reference of our own, hence the X509_free after wrapping.
      if (X509* x = PKCS12_SAFEBAG_get1_cert(bag)) {
        // The certificate that pairs with the key carries a local key identifier.
        bool keyed = PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID) != nullptr;
        out.insert(keyed ? out.begin() + keyedCount++ : out.end(), Certificate::FromNative(x));
        X509_free(x);
      }
    }
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
  }
  sk_PKCS7_pop_free(safes, PKCS7_free);
  ERR_clear_error();
  return out;
}

std::string ExportPfx(const CertContext& ctx, std::string_view password, PfxEncryption enc) {
  EnsureCryptoProviders();
  // A token key is never asked for its native object, so it takes the same null path as a missing
  // key. The shared pointer keeps the key alive while PKCS12_create uses the raw one.
  const std::shared_ptr<void> held = ctx.key.IsHardware() ? nullptr : ctx.key.Native();
  auto* pkey = static_cast<EVP_PKEY*>(held.get());
  if (ctx.IsNull() || !pkey)
    throw CryptoError(CryptoError::Kind::KeyNotExportable,
                      "Certificado não permite Exportar Chave Privada.");
  Stack ca;
  ca.sk = sk_X509_new_null();
  for (const Certificate& c : ctx.chain) {
    auto* x = static_cast<X509*>(c.Native());
    // PKCS12_create adds the main certificate itself, so a copy in the chain would be written
    // twice. The extra reference is the one Stack releases at the end.
    if (X509_cmp(x, static_cast<X509*>(ctx.cert.Native())) != 0 && X509_up_ref(x) == 1)
      sk_X509_push(ca.sk, x);
  }
  std::string pw(password);
  bool legacy = enc == PfxEncryption::Legacy;
  // A PBE identifier names the whole scheme; a plain cipher identifier makes OpenSSL use PBES2
  // with that cipher.
  int nidKey = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc;
  int nidCert = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc;
  // The MAC iteration count of -1 makes PKCS12_create write no MAC. PKCS12_set_mac then adds one
  // with the digest chosen here and a random salt, as no salt is given.
  PKCS12* p12 = PKCS12_create(pw.c_str(), nullptr, pkey, static_cast<X509*>(ctx.cert.Native()),
                              ca.sk, nidKey, nidCert, PKCS12_DEFAULT_ITER, -1, 0);
  bool ok = p12 && PKCS12_set_mac(p12, pw.c_str(), -1, nullptr, 0, PKCS12_DEFAULT_ITER,
                                  legacy ? EVP_sha1() : EVP_sha256()) == 1;
  unsigned char* der = nullptr;
  // With der null, i2d_PKCS12 allocates the buffer, which is why OPENSSL_free releases it. A
  // failure of any of the three steps ends with n at zero or below.
  int n = ok ? i2d_PKCS12(p12, &der) : 0;
  PKCS12_free(p12);
  if (n <= 0) {
    std::uint32_t code = static_cast<std::uint32_t>(ERR_peek_last_error());
    ERR_clear_error();
    throw CryptoError(CryptoError::Kind::General,
                      "ExportCertStoreToPFXData: Falha em \"PFXExportCertStoreEx\" Erro: " +
                          HexCode(code))
        .withCode(code);
  }
  std::string out(reinterpret_cast<char*>(der), n);
  OPENSSL_free(der);
  return out;
}

} // namespace platform

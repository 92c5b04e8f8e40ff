// libp11 behind the token keys: one locked session per module, certificates found by serial, and
// the token's PIN errors (wrong, blocked) turned into the operator's messages.

#include "platform/Pkcs11Token.h"

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

// PKCS#11 return values the PIN step tells apart.
constexpr unsigned long kPinIncorrect = 0xA0, kPinInvalid = 0xA1, kPinLenRange = 0xA2,
                        kPinLocked = 0xA4, kTokenNotPresent = 0xE0, kUserAlreadyLoggedIn = 0x100,
                        kUserNotLoggedIn = 0x101;

unsigned long LastCkr() {
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  return e ? ERR_GET_REASON(e) : 0;
}

void ClassifyPin(unsigned long rv, bool raiseAll) {
  switch (rv) {
  case 0:
  case kTokenNotPresent:
  case kUserAlreadyLoggedIn:
  case kUserNotLoggedIn: // logging out of a token that was not logged in
    return;
  case kPinIncorrect:
  case kPinInvalid:
  case kPinLenRange:
    throw CryptoError(CryptoError::Kind::WrongPin,
                      "O cartão não pode ser acessado porque o PIN errado foi apresentado.")
        .withCode(static_cast<std::uint32_t>(rv));
  case kPinLocked:
    throw CryptoError(CryptoError::Kind::PinBlocked,
                      "O cartão não pode ser acessado porque o número máximo de tentativas de "
                      "entrada de PIN foi atingido")
        .withCode(static_cast<std::uint32_t>(rv));
  default:
    if (raiseAll)
      throw CryptoError(CryptoError::Kind::PinFailed,
                        "Falha ao Definir PIN do Certificado. Erro: " +
                            HexCode(static_cast<std::uint32_t>(rv)))
          .withCode(static_cast<std::uint32_t>(rv));
  }
}

std::string Id(const unsigned char* id, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(id), len);
}

} // namespace

// The loaded module with its slots. libp11 is not thread-safe per context: one lock.
class Pkcs11Session {
public:
  std::mutex lock;
  PKCS11_CTX* ctx = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int nslots = 0;
  bool moduleLoaded = false;

  ~Pkcs11Session() {
    if (slots)
      PKCS11_release_all_slots(ctx, slots, nslots);
    if (moduleLoaded)
      PKCS11_CTX_unload(ctx);
    if (ctx)
      PKCS11_CTX_free(ctx);
  }

  template <typename F> void ForEachCert(F&& f) {
    for (unsigned int i = 0; i < nslots; ++i) {
      PKCS11_SLOT* slot = &slots[i];
      if (!slot->token || !slot->token->initialized)
        continue;
      PKCS11_CERT* certs = nullptr;
      unsigned int n = 0;
      if (PKCS11_enumerate_certs(slot->token, &certs, &n) != 0)
        continue;
      for (unsigned int j = 0; j < n; ++j)
        if (certs[j].x509 && f(slot, certs[j]))
          return;
    }
  }
};

namespace {

class TokenKey : public Pkcs11KeyRef {
public:
  TokenKey(std::shared_ptr<Pkcs11Session> s, PKCS11_SLOT* slot, std::string id)
      : session_(std::move(s)), slot_(slot), id_(std::move(id)) {}
  std::shared_ptr<void> Pkey() override {
    std::lock_guard<std::mutex> g(session_->lock);
    return LoadedKey();
  }

  std::string WithKey(const std::function<std::string(void* pkey)>& sign) override {
    std::lock_guard<std::mutex> g(session_->lock);
    return sign(LoadedKey().get());
  }

  void SetPin(std::string_view pin, bool raiseAll) override {
    std::lock_guard<std::mutex> g(session_->lock);
    pkey_.reset(); // a key object read before the PIN may lack its private part
    ERR_clear_error();
    if (pin.empty()) {
      if (PKCS11_logout(slot_) != 0)
        ClassifyPin(LastCkr(), raiseAll);
      return;
    }
    int logged = 0;
    if (PKCS11_is_logged_in(slot_, 0, &logged) == 0 && logged)
      PKCS11_logout(slot_); // a new PIN replaces the one given before
    std::string p(pin);
    if (PKCS11_login(slot_, 0, p.c_str()) != 0)
      ClassifyPin(LastCkr(), raiseAll);
  }

private:
  // Called with the session lock held.
  const std::shared_ptr<void>& LoadedKey() {
    if (!pkey_)
      if (EVP_PKEY* k = FindKey())
        pkey_.reset(k, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
    return pkey_;
  }

  EVP_PKEY* FindKey() {
    PKCS11_KEY* keys = nullptr;
    unsigned int n = 0;
    if (!slot_->token || PKCS11_enumerate_keys(slot_->token, &keys, &n) != 0) {
      ERR_clear_error();
      return nullptr;
    }
    for (unsigned int i = 0; i < n; ++i)
      if (Id(keys[i].id, keys[i].id_len) == id_) {
        EVP_PKEY* k = PKCS11_get_private_key(&keys[i]);
        ERR_clear_error();
        return k;
      }
    return nullptr;
  }

  std::shared_ptr<Pkcs11Session> session_;
  PKCS11_SLOT* slot_;
  std::string id_;
  std::shared_ptr<void> pkey_;
};

} // namespace

std::shared_ptr<Pkcs11Module> Pkcs11Module::Load(const std::string& modulePath) {
  // A module stays loaded for the whole process: a token keeps the PIN it was given. The
  // table is never destroyed: finalising a module from an exit handler, after OpenSSL and the
  // module's own statics may be gone, crashes (SoftHSM2 does).
  static std::mutex lock;
  static auto& loaded = *new std::map<std::string, std::shared_ptr<Pkcs11Module>>;
  std::lock_guard<std::mutex> g(lock);
  if (auto it = loaded.find(modulePath); it != loaded.end())
    return it->second;
  EnsureCryptoProviders();
  auto s = std::make_shared<Pkcs11Session>();
  s->ctx = PKCS11_CTX_new();
  s->moduleLoaded = s->ctx && PKCS11_CTX_load(s->ctx, modulePath.c_str()) == 0;
  if (!s->moduleLoaded || PKCS11_enumerate_slots(s->ctx, &s->slots, &s->nslots) != 0) {
    ERR_clear_error();
    throw CryptoError(CryptoError::Kind::TokenUnavailable,
                      "Módulo PKCS#11 não pode ser carregado: " + modulePath);
  }
  auto m = std::make_shared<Pkcs11Module>(std::move(s));
  loaded[modulePath] = m;
  return m;
}

std::vector<Certificate> Pkcs11Module::Certificates() const {
  std::vector<Certificate> out;
  std::lock_guard<std::mutex> g(session_->lock);
  session_->ForEachCert([&](PKCS11_SLOT*, const PKCS11_CERT& c) {
    out.push_back(Certificate::FromNative(c.x509));
    return false;
  });
  ERR_clear_error();
  return out;
}

std::optional<CertContext> Pkcs11Module::Find(std::string_view serial) const {
  std::optional<CertContext> found;
  std::lock_guard<std::mutex> g(session_->lock);
  session_->ForEachCert([&](PKCS11_SLOT* slot, const PKCS11_CERT& c) {
    Certificate cert = Certificate::FromNative(c.x509);
    if (cert.SerialNumber() != serial)
      return false;
    found.emplace();
    found->cert = cert;
    found->key =
        PrivateKey::FromToken(std::make_shared<TokenKey>(session_, slot, Id(c.id, c.id_len)));
    return true;
  });
  ERR_clear_error();
  return found;
}

} // namespace platform

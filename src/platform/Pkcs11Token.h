// Hardware keys (A3 tokens and smart cards) through a PKCS#11 module, with libp11. A token's
// key signs once the token was given its PIN (PrivateKey::SetPin); the PIN stays given for the
// life of the process or until SetPin with an empty PIN.

#pragma once

#include "platform/Certificate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Pkcs11Session; // the loaded module and its slots, shared by keys made from it

// A private key object on a token, as PrivateKey holds it.
class Pkcs11KeyRef {
public:
  virtual ~Pkcs11KeyRef() = default;
  // EVP_PKEY* once the token was given its PIN; null before. Shared: a holder keeps its key
  // object even when SetPin drops the token's own reference meanwhile.
  virtual std::shared_ptr<void> Pkey() = 0;
  // Runs `sign` with the EVP_PKEY* (null before the PIN) while nobody else uses the token: a
  // new PIN given meanwhile waits until the signature is done.
  virtual std::string WithKey(const std::function<std::string(void* pkey)>& sign) = 0;
  // Logs the token in with the PIN (empty: logs it out). Errors: WrongPin, PinBlocked, and with
  // raiseAll PinFailed.
  virtual void SetPin(std::string_view pin, bool raiseAll) = 0;
};

class Pkcs11Module {
public:
  // Loads the module (e.g. "/usr/lib/softhsm/libsofthsm2.so") once per process and path, so a
  // token keeps its PIN across callers; throws TokenUnavailable.
  static std::shared_ptr<Pkcs11Module> Load(const std::string& modulePath);

  // Certificates of every token present, in slot order.
  std::vector<Certificate> Certificates() const;
  // The certificate with this serial and a handle to its key on the token (the key object is
  // looked up by the certificate's id once the PIN was given); nullopt when no token holds it.
  // The chain stays empty: tokens seldom carry it.
  std::optional<CertContext> Find(std::string_view serial) const;

  explicit Pkcs11Module(std::shared_ptr<Pkcs11Session> s) : session_(std::move(s)) {}

private:
  std::shared_ptr<Pkcs11Session> session_;
};

} // namespace platform

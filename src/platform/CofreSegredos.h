// The desktop's secret store (the Secret Service of the user's session, through libsecret), where
// passwords are kept better than in a settings file.

#pragma once

// Without a session bus or without a running service every call answers "not kept" at once and
// nothing is reported: the caller then keeps the secret in its own file.

#include <optional>
#include <string>

namespace platform {

class CofreSegredos {
public:
  virtual ~CofreSegredos() = default;
  // The secret kept under `chave`; nothing when none is kept or the store cannot be reached.
  virtual std::optional<std::string> Le(const std::string& chave) = 0;
  // True when the store kept it; `rotulo` is what the desktop's key manager shows.
  virtual bool Grava(const std::string& chave, const std::string& rotulo,
                     const std::string& segredo) = 0;
  // Forgets what is kept under `chave`, if anything.
  virtual void Apaga(const std::string& chave) = 0;

  // The store of the user's session (one per process).
  static CofreSegredos& DaSessao();
};

} // namespace platform

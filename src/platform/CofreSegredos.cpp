// The libsecret side of the secret store, and the check for a session bus that keeps a run without
// a desktop from waiting on one.

#include "platform/CofreSegredos.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace platform {

namespace {

// Every secret of the program under one schema, told apart by its key.
const SecretSchema* Esquema() {
  static const SecretSchema esquema = {
      "br.com.varnelo.Senha",
      SECRET_SCHEMA_NONE,
      {{"chave", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &esquema;
}

// Without a session bus libsecret would try to start one; a program run from a terminal
// without a desktop, or a test, has none, and then the file holds the secret.
bool HaSessao() {
  const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return barramento && *barramento;
}

// The error of a call, dropped: an unreachable store is the normal case without a desktop.
struct Erro {
  GError* e = nullptr;
  ~Erro() {
    if (e)
      g_error_free(e);
  }
  bool houve() const { return e != nullptr; }
};

class CofreLibsecret : public CofreSegredos {
public:
  std::optional<std::string> Le(const std::string& chave) override {
    if (!HaSessao())
      return std::nullopt;
    Erro erro;
    gchar* segredo =
        secret_password_lookup_sync(Esquema(), nullptr, &erro.e, "chave", chave.c_str(), nullptr);
    if (erro.houve() || !segredo)
      return std::nullopt;
    std::string valor(segredo);
    secret_password_free(segredo);
    return valor;
  }

  bool Grava(const std::string& chave, const std::string& rotulo,
             const std::string& segredo) override {
    if (!HaSessao())
      return false;
    Erro erro;
    const gboolean ok = secret_password_store_sync(Esquema(), SECRET_COLLECTION_DEFAULT,
                                                   rotulo.c_str(), segredo.c_str(), nullptr,
                                                   &erro.e, "chave", chave.c_str(), nullptr);
    return ok && !erro.houve();
  }

  void Apaga(const std::string& chave) override {
    if (!HaSessao())
      return;
    Erro erro;
    secret_password_clear_sync(Esquema(), nullptr, &erro.e, "chave", chave.c_str(), nullptr);
  }
};

} // namespace

CofreSegredos& CofreSegredos::DaSessao() {
  static CofreLibsecret cofre;
  return cofre;
}

} // namespace platform

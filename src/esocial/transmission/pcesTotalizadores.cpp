#include "esocial/transmission/pcesTotalizadores.h"

// The readers of the four kinds are not built yet: every kind is still unknown.
std::shared_ptr<IEventoeSocial> CriarTotalizador(const std::string& /*tipo*/) {
  return nullptr;
}

#pragma once

#include "esocial/core/pcesEventoeSocial.h"

#include <memory>
#include <string>

// The totalizer object for the `tipo` of a returned "tot" ("S5001", "S5002", "S5011",
// "S5012", letter case counts); null for any other kind.
std::shared_ptr<IEventoeSocial> CriarTotalizador(const std::string& tipo);

#pragma once

// The head that every periodic payroll event reads from INI text: the event section,
// ideEvento with the rectification and the period of calculation, and ideEmpregador.

#include "esocial/core/pcesLeitorIni.h"

void LerCabecalhoPeriodico(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                           TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                           TEmpregador TipoEmpregador);

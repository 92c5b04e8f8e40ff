// The company tab's values that every employer-table builder reads. Columns are read through
// the one column reader (uLeituraColuna.h).

#pragma once

#include "app/builders/uContextoBuilder.h"
#include "app/builders/uLeituraColuna.h"

class TDMeSocial;

namespace leitura {

// The company tab as it stands: the window's when the context has it (the operator may have
// changed it, or an individual S-1000 put its row's name there), else as the window fills it
// from DADOS when the company opens.
TAbaEmpresa LeAbaEmpresa(TContextoBuilder& ctx);
// The tab as the window fills it from DADOS.
TAbaEmpresa LeAbaEmpresaDeDados(TDMeSocial& dm);

} // namespace leitura

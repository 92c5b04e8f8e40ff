// Installations whose payroll tables lack a column the demo company has.

#pragma once

#include "app/builders/FolhaTeste.h"

#include <string>

namespace folhateste {

// The table written again without `campo`, same rows.
void SemColuna(Empresa& e, const std::string& tabela, const std::string& campo);

} // namespace folhateste

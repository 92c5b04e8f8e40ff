#pragma once

// The one shape of every builder: it fills one event from the payroll row located for it
// (by the dispatcher, the batch mode or the individual mode), registers its staging row and
// adds the event to the component's container through the context. Data problems become
// validation entries of the context; a value that cannot be converted raises.

#include "platform/DbfQuery.h"
#include "platform/DbfRecord.h"

#include <string>

class TContextoBuilder;

struct TEntradaBuilder {
  // The located row: the employee, rubric, section, leave... the builder sends.
  const platform::DbfRecord* Registro = nullptr;
  // The rows a builder consumes after it (the payroll rows of one CPF), when there are any.
  const platform::DbfRowSet* Linhas = nullptr;
  // A key the caller passes besides the row (the CODTRAB of an S-1200).
  std::string Chave;
};

using TBuilder = void (*)(TContextoBuilder& ctx, const TEntradaBuilder& entrada);

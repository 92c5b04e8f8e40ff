// A DBF table as the payroll product may leave it: header, fields and records read whole, each
// value as text; a damaged file must end in EDbfError, never in a crash.

#include "FuzzSupport.h"
#include "platform/DbfTable.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  try {
    const std::string caminho = fuzz::Grava("T.dbf", dados, tamanho);
    auto tabela = platform::DbfTable::Open(caminho, platform::DbfTable::Mode::ReadOnly);
    for (const platform::DbfRecord& r : tabela->ReadAll())
      for (std::size_t i = 0; i < tabela->fields().size(); ++i)
        (void)r.Get(i).asText();
  } catch (const std::exception&) {
  }
  return 0;
}

// A payroll table rewritten without one column, as installations that lack it keep it.

#include "app/builders/BuildersFolhaColunas.h"

#include "platform/CdxTableIndex.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;

namespace folhateste {

void SemColuna(Empresa& e, const std::string& tabela, const std::string& campo) {
  const std::string caminho = e.Caminho(tabela);
  std::vector<DbfRecord> linhas;
  std::vector<platform::DbfFieldSpec> campos;
  {
    auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
    linhas = t->ReadAll();
    for (const auto& f : t->fields())
      if (platform::AsciiUpper(f.name) != platform::AsciiUpper(campo))
        campos.push_back(platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
  }
  fs::remove(caminho);
  auto nova = DbfTable::Create(caminho, campos, platform::DbfFlavor::FoxPro);
  for (const DbfRecord& r : linhas) {
    DbfRecord n = nova->NewRecord();
    for (const platform::DbfFieldSpec& f : campos)
      n.Set(f.name, r.Get(f.name));
    nova->Append(n);
  }
  // The product's index files of the table, made again from its rows.
  platform::WriteProductIndexFiles(*nova);
}

} // namespace folhateste

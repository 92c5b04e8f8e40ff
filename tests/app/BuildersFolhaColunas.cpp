/*
 * Rewrites one table of a test company without a given column. Rows and column specs are first
 * read into memory, then the table and its index files are deleted, and a new table is created,
 * indexed and refilled.
 */
#include "BuildersFolhaColunas.h"

#include "platform/CdxCatalog.h"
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
    // The table object ends with this inner scope, before its files are removed below; the two
    // vectors outlive it.
    auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
    linhas = t->ReadAll();
    for (const auto& f : t->fields())
      if (platform::AsciiUpper(f.name) != platform::AsciiUpper(campo))
        campos.push_back(platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
  }
  const std::string nome = platform::AsciiUpper(fs::path(caminho).stem().string());
  for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
    if (t.table == nome)
      for (const std::string& f : t.files)
        fs::remove(fs::path(caminho).parent_path() / f);
  fs::remove(caminho);
  auto nova = DbfTable::Create(caminho, campos, platform::DbfFlavor::FoxPro);
  platform::WriteProductIndexFiles(*nova);
  for (const DbfRecord& r : linhas) {
    DbfRecord n = nova->NewRecord();
    // Walks the kept columns only, so the dropped one is never asked of the new record.
    for (const platform::DbfFieldSpec& f : campos)
      n.Set(f.name, r.Get(f.name));
    nova->Append(n);
  }
}

} // namespace folhateste

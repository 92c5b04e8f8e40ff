// The demo company of the payroll and periodic builders' tests, and the changes of its tables
// (values, column types) those tests make.

#include "app/builders/FolhaTeste.h"

#include "platform/CdxTableIndex.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;
using platform::DbfValue;

namespace folhateste {

// Opens a demo company in a temporary folder, ties the component to the builder context with a
// fixed employer and month, and lets tests rewrite its tables on disk. Reading and changing both
// go through Caminho, which turns a table's name into its file. Altera changes values within the
// existing columns, while MudaTipos rebuilds the file with other columns and puts the same rows
// back.
Empresa::Empresa(TVersaoeSocial versao) : comp(versao) {
  firma1 = buildertest::AbreDemo(dm, dir.path().string());
  ctx.Componente = &comp.comp;
  ctx.IdEmpregador = testenv::kCnpjEmpregador;
  ctx.MesFolha = "07/2018";
}

std::string Empresa::Caminho(const std::string& tabela) const {
  // True just when the name starts with the prefix; its 7 characters are then cut, so
  // "FIRMA0/EVENTOS" becomes EVENTOS in the shared folder.
  const bool compartilhada = tabela.rfind("FIRMA0/", 0) == 0;
  const std::string nome = compartilhada ? tabela.substr(7) : tabela;
  const fs::path pasta = compartilhada ? dir.path() / "FIRMA0" : fs::path(firma1);
  // The folder is searched ignoring case, because a file's name on disk may differ in case from
  // the one asked for.
  for (const auto& f : fs::directory_iterator(pasta))
    if (platform::AsciiUpper(f.path().stem().string()) == platform::AsciiUpper(nome) &&
        platform::AsciiUpper(f.path().extension().string()) == ".DBF")
      return f.path().string();
  // Marks the test as failed without stopping it; the caller receives an empty path.
  ADD_FAILURE() << "sem tabela " << tabela;
  return {};
}

std::vector<DbfRecord> Empresa::Linhas(const std::string& tabela) const {
  return DbfTable::Open(Caminho(tabela), DbfTable::Mode::ReadOnly)->ReadAll();
}

void Empresa::Altera(const std::string& tabela, const std::string& chave,
                     const std::string& valorChave, const std::string& campo,
                     const std::string& valor) {
  auto t = DbfTable::Open(Caminho(tabela));
  int alteradas = 0;
  for (DbfRecord& r : t->ReadAll())
    if (platform::Trim(r.GetText(chave)) == valorChave) {
      // An empty text clears the column to null instead of storing an empty string.
      r.Set(campo, valor.empty() ? DbfValue() : DbfValue::Text(valor));
      t->Update(r);
      ++alteradas;
    }
  // A key that matches no row fails here, so a test cannot go on with data it believes it changed.
  EXPECT_GT(alteradas, 0) << tabela << " " << chave << "=" << valorChave;
}

void Empresa::MudaTipos(const std::string& tabela,
                        const std::map<std::string, platform::DbfFieldSpec>& tipos) {
  const std::string caminho = Caminho(tabela);
  std::vector<DbfRecord> linhas;
  std::vector<platform::DbfFieldSpec> campos;
  {
    // The inner block closes the table before its file is removed; by then rows and columns are in
    // memory.
    auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
    linhas = t->ReadAll();
    for (const auto& f : t->fields()) {
      // Looked up in upper case, so the map's keys must be upper case too. The replacement must
      // keep the column's name, as rows are copied back by name.
      const auto outro = tipos.find(platform::AsciiUpper(f.name));
      campos.push_back(outro != tipos.end()
                           ? outro->second
                           : platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
    }
  }
  // The product's index files of the table are made again for the new columns.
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
    for (const auto& f : r.fields()) {
      const DbfValue v = r.Get(f.name);
      if (v.isNull())
        continue;
      // Values travel as text so that the new type can take them in: a date becomes, for example,
      // "15/03/2011", which fits a text column of width 10. Nulls are skipped above and stay
      // blank.
      const bool data = v.kind() == DbfValue::Kind::Date;
      n.Set(f.name, DbfValue::Text(data ? platform::FormatDateTime("dd/mm/yyyy", v.asDate())
                                        : platform::Trim(v.asText())));
    }
    nova->Append(n);
  }
}

// The value is not escaped, so it must be given as the XML holds it.
std::string Xml(const std::string& tag, const std::string& valor) {
  return "<" + tag + ">" + valor + "</" + tag + ">";
}

} // namespace folhateste

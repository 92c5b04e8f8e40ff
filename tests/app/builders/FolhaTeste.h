// The demo company opened as the builders see it, a component that signs what they build, and
// the changes of the payroll tables the builders' tests make (values, column types).

#pragma once

#include "app/builders/BuildersTabelasFixture.h"
#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "platform/DbfTable.h"
#include "support/ComponenteeSocial.h"
#include "support/TestEnv.h"

#include <map>
#include <string>
#include <vector>

namespace folhateste {

class Empresa {
public:
  explicit Empresa(TVersaoeSocial versao);

  // Folder of a table: the company's, or the shared one ("FIRMA0/EVENTOS").
  std::string Caminho(const std::string& tabela) const;
  // Sets `campo` := `valor` (text, stored by the column's type) in every row whose `chave`
  // holds `valorChave`.
  void Altera(const std::string& tabela, const std::string& chave, const std::string& valorChave,
              const std::string& campo, const std::string& valor);
  // The table written again with other types or widths for some columns, same rows.
  void MudaTipos(const std::string& tabela,
                 const std::map<std::string, platform::DbfFieldSpec>& tipos);
  std::vector<platform::DbfRecord> Linhas(const std::string& tabela) const;

  // Signs and validates what the builders added, checks every file with xmllint and xmlsec1,
  // and keeps the files under the build's artifacts.
  void GeraEVerifica() { buildertest::GeraVerificaEGuarda(comp); }

  testenv::TempDir dir;
  std::string firma1;
  TDMeSocial dm;
  testenv::ComponenteeSocial comp;
  TContextoBuilder ctx{dm};
};

// The record's value of a field as written in the XML of the event.
std::string Xml(const std::string& tag, const std::string& valor);

} // namespace folhateste

// The demo company opened as the main window opens it, a builder context over it with the
// component set up for one layout version, and the checks every built event must pass: signed,
// valid against its official schema, accepted by xmlsec1, and left under the artifacts folder.

#pragma once

#include "app/builders/BuildersTabelasFixture.h"
#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "support/ComponenteeSocial.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace builderteste {

class EmpresaBuilders {
public:
  // `antes` may change the company's tables before the data module opens them.
  explicit EmpresaBuilders(TVersaoeSocial versao,
                           const std::function<void(const std::string& firma1)>& antes = {});

  // The row of a demo table whose column holds the value (EXPECTs that there is one).
  platform::DbfRecord Linha(const std::string& tabela, const std::string& campo,
                            const std::string& valor, const std::string& flag = "");
  // Changes one column of the rows whose `campo` is `valor`.
  void Altera(const std::string& tabela, const std::string& campo, const std::string& valor,
              const std::string& coluna, const std::string& novo, const std::string& flag = "");
  // Runs a builder on a row.
  void Constroi(TBuilder builder, const platform::DbfRecord& registro);

  // Writes, signs, validates and saves every event built; each file passes xmllint against
  // its schema and xmlsec1. Returns the XML of each, in the order saved.
  std::vector<std::string> GeraEVerifica();

  // Whether the validation list holds an entry with this text (label and detail).
  bool TemEntrada(const std::string& texto) const;

  std::string Caminho(const std::string& tabela) const;

  TVersaoeSocial versao;
  TDMeSocial dm; // first: the demo is written with the index upkeep on
  testenv::TempDir dir;
  std::string firma1;
  testenv::ComponenteeSocial comp;
  TContextoBuilder ctx{dm};
  std::string cnpj; // the employer's, from DADOS
};

// One builder run on one demo row: its staging row, and the key values of the event against
// the rows they come from.
struct CasoBuilder {
  const char* nome;
  TBuilder builder;
  const char* tabela;
  const char* campo;
  const char* valor;
  int tipoReg;
  const char* evento;
  const char* tipo;
  const char* registro;
  std::function<void(EmpresaBuilders&, const platform::DbfRecord&, const std::string&)> confere;
  // The one entry the case gives in layout 02_04_01, when it gives one there.
  const char* entradaV01 = nullptr;
};

struct CasoVersao {
  CasoBuilder caso;
  TVersaoeSocial versao;
};
void PrintTo(const CasoVersao& c, std::ostream* os);
std::vector<CasoVersao> EmAmbasVersoes(const std::vector<CasoBuilder>& casos);
std::string NomeDoCaso(const testing::TestParamInfo<CasoVersao>& info);

// Builds the case from the demo with no validation entry, checks its staging row, signs and
// validates it, and runs its comparisons.
void ExecutaCaso(const CasoVersao& c);

// The suite that runs a file's demo cases, each in both layouts.
#define BUILDERS_CASOS_DO_DEMO(Suite, casos)                                                       \
  class Suite : public testing::TestWithParam<builderteste::CasoVersao> {};                        \
  TEST_P(Suite, BuiltFromTheDemoSignedAndValid) {                                                  \
    builderteste::ExecutaCaso(GetParam());                                                         \
  }                                                                                                \
  INSTANTIATE_TEST_SUITE_P(Demo, Suite, testing::ValuesIn(builderteste::EmAmbasVersoes(casos)),    \
                           builderteste::NomeDoCaso)

// Whether the builders write the later layout, 02_04_02.
inline bool V02(const EmpresaBuilders& e) {
  return e.versao == TVersaoeSocial::ve02_04_02;
}

// The first text between <tag> and </tag>, and every one.
std::string Tag(const std::string& xml, const std::string& tag);
std::vector<std::string> Tags(const std::string& xml, const std::string& tag);
// The text as the XML writer writes names: without accents.
std::string SemAcento(const std::string& texto);
// "yyyy-mm-dd" of a column's date, as the XML writes it.
std::string DataXml(const platform::DbfRecord& r, const std::string& campo);

} // namespace builderteste

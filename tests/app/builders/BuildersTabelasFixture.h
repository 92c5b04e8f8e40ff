// The demo company with its data module open, and a builder context whose component signs
// with the test company's certificate: what the builder tests share.

#pragma once

#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "support/ComponenteeSocial.h"
#include "support/TestEnv.h"

#include <string>

namespace buildertest {

class EmpresaDemo {
public:
  EmpresaDemo();

  TDMeSocial dm; // made first: the demo's tables are written with the index upkeep on
  testenv::TempDir dir;
  std::string firma1;

  // The rows of a payroll table (from where the DADOS flag says).
  platform::DbfRowSet Linhas(const std::string& tabela, const std::string& flag = "");
  // The row whose `campo` holds `valor`; fails the test when there is none.
  platform::DbfRecord Linha(const std::string& tabela, const std::string& campo,
                            const std::string& valor, const std::string& flag = "");
};

class Construcao {
public:
  Construcao(EmpresaDemo& demo, TVersaoeSocial versao);

  testenv::ComponenteeSocial comp;
  TContextoBuilder ctx;

  void Constroi(TBuilder builder, const platform::DbfRecord& registro);
  // Writes, signs and validates every event built; each file passes the schema and xmlsec1
  // and is kept under artifacts/events/<test>.
  void GeraEVerifica();
};

// "<tag>valor</tag>" in the text.
bool TemTag(const std::string& xml, const std::string& tag, const std::string& valor);

// The validation text holds exactly these entries, in this order.
void EsperaEntradas(const std::string& msg, const std::vector<std::string>& entradas);

} // namespace buildertest

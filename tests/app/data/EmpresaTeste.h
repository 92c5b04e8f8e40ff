// A small company for the data-module tests: the company folder FIRMA1 and the shared tables
// in FIRMA0, each table holding a few rows out of key order and rows the queries must leave
// out. Tables are checked afterwards with python3-dbf.

#pragma once

#include "support/TestEnv.h"

#include <string>
#include <vector>

namespace empresateste {

// "NOME C(10); NUM N(6,0); DATA D; VALOR Y" and rows of texts in field order.
void CriaTabela(const std::string& caminho, const std::string& campos,
                const std::vector<std::vector<std::string>>& linhas);

struct Empresa {
  testenv::TempDir raiz;
  std::string firma1; // the company folder
  std::string firma0; // the shared-tables folder

  // ES_HIST starts with the given rows: COD_REG, EVENTO, TIPO_REG, REGISTRO, OPCAO, PROTOCOLO,
  // PERAPUR, NR_RECIBO.
  explicit Empresa(const std::vector<std::vector<std::string>>& historico = {});
  std::string Caminho(const std::string& tabela) const { return firma1 + "/" + tabela; }
};

// Both history tags of the folder's ES_HIST, read by an independent reader, hold every row.
void EsperaTagsDoHistorico(const std::string& pasta);

} // namespace empresateste

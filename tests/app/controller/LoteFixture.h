// The send fixture with the program's own builders: every line of the dispatcher's table whose
// builder has joined the program builds with it, so these tests grow as builders arrive.
#pragma once

#include "app/controller/EnvioFixture.h"

#include <string>
#include <vector>

class LoteFixture : public EnvioFixture {
public:
  LoteFixture();

  // Whether the box's builder is part of the program.
  bool TemBuilder(const char* caixa) const;
  // The history rows as python3-dbf reads them.
  std::vector<std::map<std::string, std::string>> Historico();
  // Every event of the batches posted to the service, in order.
  std::vector<std::string> Postados();
  // Sets a column of the rows of a company table whose `chave` is `valor`.
  // `pasta`: the DADOS flag naming the table's folder, for tables kept elsewhere.
  void Altera(const std::string& tabela, const std::string& chave, const std::string& valor,
              const std::string& coluna, const std::string& novo, const std::string& pasta = "");
};

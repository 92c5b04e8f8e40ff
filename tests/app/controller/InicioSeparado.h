// The batch fixture for tests that stop the program part-way and start it again in a process of
// its own (proximo_inicio), each time on the company as it was kept.
#pragma once

#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

#include <string>

class InicioSeparado : public LoteFixture {
public:
  // `primeiroMinuto`: the first start's clock, in minutes after the fixture's.
  explicit InicioSeparado(int primeiroMinuto = 0);

  // The company as it is now becomes what each point starts from.
  void GuardaEmpresa();
  // The company as it was kept, and no settings of the user's data folder.
  void Recomeca();
  // A start of the program; `extra` is the mode of proximo_inicio. Each start's clock is a
  // minute after the last one's: an event built again has an identifier of its own, and the
  // service would record it again.
  std::string Inicio(const std::string& extra, int* status = nullptr);

private:
  testenv::TempDir FCopia;
  int FMinuto;
};

// Whether a start ended as `acao` stopped it: killed for "mata", at exit 0 for any other.
testing::AssertionResult ParouComo(const std::string& acao, int status);

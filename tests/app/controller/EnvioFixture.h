// The controller on the demo company, its component set up as the application sets it and
// pointed at the local eSocial test service, with employer-table builders made here. What
// each test sends and receives is left under the artifacts' "exchange" folder.
#pragma once

#include "app/dispatch/uTabelaEventos.h"
#include "support/ComponenteeSocial.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"
#include "support/eSocialTestService.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EnvioFixture {
public:
  // `todaADemo` false: the demo's establishments and lotações after the first two count as
  // sent, so tests that read the history back do not depend on how many the demo has.
  explicit EnvioFixture(bool todaADemo = false);
  ~EnvioFixture();

  // One field of every history row, in file order, as python3-dbf reads them.
  std::vector<std::map<std::string, std::string>> LeTabela(const std::string& tabela,
                                                           const std::vector<std::string>& campos);
  // Ends the run of this process and writes the settings the operator keeps for the next start
  // (the user's settings under `dados`/config).
  void SalvaConfiguracao();
  // Copies the company's exchange files into the test's artifacts folder.
  void GuardaTrocas();
  std::string Pasta(const std::string& sub = "") const;
  // artifacts/exchange/<test>: the company's filed exchange, every message of the component
  // ("mensagens") and every answer the service wrote ("servico-...").
  std::filesystem::path Trocas() const;

  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::TempDir raiz, dados;
  std::string firma1;
  testenv::ServicoeSocialDeTeste servico;
  TPortaTeste porta;
  TRelogioTeste relogio{43295.5}; // 14/07/2018 12:00
  std::vector<TLinhaEvento> tabela;
  std::unique_ptr<TControladorTeste> c;

private:
  int FMensagens = 0;
};

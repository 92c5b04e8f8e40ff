// The batch fixture for tests that close the program and start it again on the company: every
// batch posted by the running controller is kept, as it went, across restarts.
#pragma once

#include "app/controller/LoteFixture.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class ReinicioFixture : public LoteFixture {
public:
  ReinicioFixture();
  virtual ~ReinicioFixture() = default;

  // Every batch posted by this controller goes to `Lotes`, after it was kept: a batch that
  // could not be kept is never posted.
  void Captura(TControladorTeste& controlador);
  // The program closed and started again on the company, as `main` starts it, from the
  // settings the operator keeps.
  void Reinicia(const std::string& atalho = "0", const std::string& chave = "");
  void EnviaLote(const std::vector<std::string>& grupos);
  // `envia` posts and the answer comes after the client's time-out: the batch stays kept
  // without a protocol, though the service recorded its events.
  void SemResposta(const std::function<void()>& envia);

  std::vector<std::string> Lotes;
  // The event identifiers of a posted batch.
  static std::set<std::string> Ids(const std::string& lote);

protected:
  // Each exchange of the component, before the controller handles it.
  virtual void AntesDaTransmissao(TeSocialEventos) {}
  // What the operator saw before a restart and the next start should not show again.
  virtual void LimpaPorta();
};

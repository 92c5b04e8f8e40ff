// A TCP port on 127.0.0.1 that never answers a connect, standing in for an unreachable host so
// that connect time-outs are tested without traffic leaving the machine.

#pragma once

#include <vector>

namespace testenv {

// Listens with a backlog of 0, never accepts, and fills its accept queue with its own
// connections: Linux then drops every further SYN, so a client's connect hangs until the
// client's own time-out, as with a host that does not answer (not a refusal). The constructor
// proves it with a connect of its own that must not complete within a second, and throws if one
// does.
class PortaSemResposta {
public:
  PortaSemResposta();
  ~PortaSemResposta();
  PortaSemResposta(const PortaSemResposta&) = delete;
  PortaSemResposta& operator=(const PortaSemResposta&) = delete;

  unsigned Porta() const { return porta_; }

private:
  void Escuta();
  void EncheAFila();
  void Fecha();

  int escuta_ = -1;
  std::vector<int> fila_; // the connections that fill the accept queue
  unsigned porta_ = 0;
};

} // namespace testenv

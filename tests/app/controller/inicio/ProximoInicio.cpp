// The program's start on a company, without its window and in a process of its own: a test
// runs it after another process has left the company, so nothing in memory carries over. It
// opens the company as the window's first showing does, from the user's settings (the XDG
// folders of its environment), reports what the start found, answers the pending protocol as
// the operator would (the batch query), and closes the company.
//
//   proximo_inicio <company folder> <schemas folder> [conta | mata <n>]
//
// Prints "pendente 0" or "pendente 1", then each message shown to the operator as
// "mensagem <text>" (line breaks as "|"). Ends with 1 when the company did not open. With
// "conta" it also prints "alteracoes <n>", the changes the recording of the answer made to
// table and index files; with "mata <n>" it kills itself (SIGKILL) just before the n-th.

#include "app/controller/uInicio.h"
#include "platform/DbfChangeHook.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Mostra(const std::vector<std::string>& mensagens) {
  for (std::string m : mensagens) {
    std::replace(m.begin(), m.end(), '\r', '|');
    std::replace(m.begin(), m.end(), '\n', '|');
    std::printf("mensagem %s\n", m.c_str());
  }
}

} // namespace

int main(int argc, char** argv) {
  const bool conta = argc == 4 && std::string(argv[3]) == "conta";
  const bool mata = argc == 5 && std::string(argv[3]) == "mata";
  if (argc != 3 && !conta && !mata) {
    std::fprintf(stderr, "uso: proximo_inicio <pasta da empresa> <pasta dos schemas> "
                         "[conta | mata <n>]\n");
    return 2;
  }
  const long limite = mata ? std::atol(argv[4]) : 0;
  long alteracoes = 0;
  const TPastas pastas =
      PastasDoUsuario(std::filesystem::path(argv[0]).parent_path().string(), argv[2]);
  TPortaTeste porta;
  TRelogioTeste relogio{43295.5}; // 13/07/2018 12:00, as the run that was interrupted
  TControladorTeste c(porta, relogio, pastas);

  c.FormCreate(*LeLinhaComando({argv[1], "ana", "0"}));
  if (!c.FormShow()) {
    Mostra(porta.Mensagens);
    return 1;
  }
  c.FormActivate();
  std::printf("pendente %d\n", c.bConsultaProtocoloPendente ? 1 : 0);
  if (c.bConsultaProtocoloPendente) {
    platform::SetDbfChangeHook([&] {
      if (++alteracoes == limite)
        std::raise(SIGKILL);
    });
    c.btn_Consulta_Protocolo_loteClick();
    platform::SetDbfChangeHook(nullptr);
  }
  if (conta)
    std::printf("alteracoes %ld\n", alteracoes);
  c.FormClose();
  Mostra(porta.Mensagens);
  return 0;
}

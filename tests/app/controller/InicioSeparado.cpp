/*
 * Keeps one copy of the company folder, puts it back over the working one and runs proximo_inicio
 * on it through a shell. GuardaEmpresa must come before Recomeca, which deletes the working folder
 * first, and works once per fixture, since fs::copy without an overwrite option fails on files
 * already there. Recomeca leaves the minute counter alone.
 */
#include "app/controller/InicioSeparado.h"

#include "support/TestEnv.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

InicioSeparado::InicioSeparado(int primeiroMinuto) : FMinuto(primeiroMinuto) {}

void InicioSeparado::GuardaEmpresa() {
  SalvaConfiguracao();
  fs::copy(firma1, FCopia / "FIRMA1", fs::copy_options::recursive);
}

void InicioSeparado::Recomeca() {
  fs::remove_all(firma1);
  fs::copy(FCopia / "FIRMA1", firma1, fs::copy_options::recursive);
  fs::remove_all(dados / "data");
}

std::string InicioSeparado::Inicio(const std::string& extra, int* status) {
  const std::string em = "em " + std::to_string(FMinuto++) + " ";
  return testenv::shellOutput("XDG_CONFIG_HOME='" + (dados / "config").string() +
                                  "' XDG_DATA_HOME='" + (dados / "data").string() + "' '" +
                                  testenv::FerramentaDaBuild("tests/proximo_inicio").string() +
                                  "' '" + firma1 + "' '" + testenv::schemasDir() + "' " + em +
                                  extra + " 2>&1",
                              status);
}

testing::AssertionResult ParouComo(const std::string& acao, int status) {
  // A shell that waits for a killed child exits with 128 + 9 = 137; one that replaced itself with
  // the program shows the signal itself.
  const bool morto = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                     (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
  if (acao == "mata" ? morto : status == 0)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "status " << status << " after \"" << acao << "\"";
}

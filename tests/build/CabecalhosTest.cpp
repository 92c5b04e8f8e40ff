// Build health: every header under src/ parsed in one unit stays cheap, so that fifty event
// units build fast and within memory. A code table or a heavy template defined in a header is
// compiled again by every unit that includes it; it belongs in a .cpp. Memory is checked, not
// time: it is the same from machine to machine.

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long kLimiteMB = 600;

struct TMedida {
  bool ok = false;
  double segundos = 0;
  long picoMB = 0;
  std::string erros;
};

std::vector<std::string> Separar(const std::string& texto, char separador) {
  std::vector<std::string> partes;
  std::stringstream ss(texto);
  for (std::string p; std::getline(ss, p, separador);)
    if (!p.empty())
      partes.push_back(p);
  return partes;
}

// Runs the build's compiler on `unidade` for syntax only, with the peak memory of the
// compiler proper (the driver waits for it, so its usage counts in the driver's).
TMedida Analisar(const fs::path& unidade, const fs::path& saidaDeErros) {
  std::vector<std::string> args = {VARNELO_CXX, "-std=c++" VARNELO_CXX_STANDARD, "-fsyntax-only"};
  for (const auto& f : Separar(VARNELO_CXX_FLAGS, ' '))
    args.push_back(f);
  for (const auto& d : Separar(VARNELO_CXX_INCLUDES, '|'))
    args.push_back("-I" + d);
  args.push_back(unidade.string());
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 2, saidaDeErros.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  TMedida m;
  const auto inicio = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (erro != 0) {
    m.erros = "não foi possível executar " + args[0];
    return m;
  }
  int status = 0;
  rusage uso{};
  wait4(pid, &status, 0, &uso);
  m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  m.picoMB = uso.ru_maxrss / 1024; // kilobytes on Linux
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  m.erros = testenv::readFile(saidaDeErros);
  return m;
}

// The headers the program is built from; the Qt window's need Qt and are left out.
std::vector<fs::path> Cabecalhos() {
  const fs::path src = fs::path(VARNELO_SOURCE_DIR) / "src";
  std::vector<fs::path> hs;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const fs::path rel = fs::relative(e.path(), src);
    if (e.is_regular_file() && e.path().extension() == ".h" && *rel.begin() != "gui")
      hs.push_back(rel);
  }
  std::sort(hs.begin(), hs.end());
  return hs;
}

TEST(Cabecalhos, AllHeadersTogetherParseWithinMemory) {
  testenv::TempDir dir;
  std::string todos;
  for (const auto& h : Cabecalhos())
    todos += "#include \"" + h.generic_string() + "\"\n";
  ASSERT_FALSE(todos.empty());
  testenv::writeFile(dir / "todos.cpp", todos);
  testenv::writeFile(dir / "padrao.cpp", "#include <string>\n#include <vector>\n#include <map>\n"
                                         "#include <memory>\n#include <functional>\n"
                                         "#include <filesystem>\n#include <ranges>\n"
                                         "#include <algorithm>\n");

  const TMedida padrao = Analisar(dir / "padrao.cpp", dir / "padrao.err");
  const TMedida medida = Analisar(dir / "todos.cpp", dir / "todos.err");
  ASSERT_TRUE(padrao.ok) << padrao.erros;
  ASSERT_TRUE(medida.ok) << "the headers do not compile together:\n" << medida.erros;

  std::cout << "all headers: " << medida.segundos << " s, " << medida.picoMB
            << " MB; standard headers: " << padrao.segundos << " s, " << padrao.picoMB
            << " MB; time ratio " << medida.segundos / padrao.segundos << "\n";
  EXPECT_LE(medida.picoMB, kLimiteMB)
      << "a code table or heavy template is defined in a header and compiled by every unit "
         "that includes it; move it into a .cpp";
}

} // namespace

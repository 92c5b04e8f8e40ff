// A helper program a test starts: its standard input stays open for as long as the test holds
// the object (the tools end when it closes), and its standard output is read line by line.

#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testenv {

class ProcessoDeTeste {
public:
  // args[0] is the program; throws std::runtime_error when it cannot start.
  explicit ProcessoDeTeste(std::vector<std::string> args);
  // Closes its input, waits a moment for it to end, then kills it.
  ~ProcessoDeTeste();
  ProcessoDeTeste(const ProcessoDeTeste&) = delete;
  ProcessoDeTeste& operator=(const ProcessoDeTeste&) = delete;

  // The next line of its output; throws when none comes within the time.
  std::string LerLinha(int timeoutMs = 10000);
  void EscreverLinha(const std::string& linha);
  // Asks it to end (SIGTERM), for a program that does not end with its input.
  void Terminar();

private:
  int pid_ = -1;
  int entrada_ = -1; // our end of its standard input
  int saida_ = -1;   // our end of its standard output
};

// The port a tool announces with its first line, "PORT <n>".
int LerPorta(ProcessoDeTeste& p, const std::string& nome);

// Runs the body of a forked child and ends the child with the status it returns. Whatever it
// throws is told on standard error and ends the child with status 125: an exception that
// returned into the child's copy of the test runner would run the remaining tests a second
// time, beside the parent, which waits for the child all that while.
[[noreturn]] void CorpoDoFilho(const std::function<int()>& corpo);

// A tool of the build (path relative to the build folder); throws when it was not built.
std::filesystem::path FerramentaDaBuild(const std::string& caminho);

} // namespace testenv

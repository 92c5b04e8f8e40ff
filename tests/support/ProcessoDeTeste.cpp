// fork and exec of a helper program with pipes on its standard input and output, a line read with a
// time-out, the body of a forked child, and the path of a tool the build made.

#include "support/ProcessoDeTeste.h"

#include <cstdio>
#include <exception>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testenv {

ProcessoDeTeste::ProcessoDeTeste(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int in[2], out[2];
  if (pipe(in) != 0)
    throw std::runtime_error("pipe failed");
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  // The child must not keep our ends of the pipes: holding a copy of in[1], it would never see its
  // input close.
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  // With our copy of the writing end closed, a read reports the end of output once the tool has
  // gone.
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  entrada_ = in[1];
  saida_ = out[0];
}

ProcessoDeTeste::~ProcessoDeTeste() {
  // Closing the input comes first, as it is what tells the tool to end.
  if (entrada_ >= 0)
    close(entrada_);
  if (saida_ >= 0)
    close(saida_);
  if (pid_ <= 0)
    return;
  // It ends when its input closes; a stuck one gets a signal after a grace period.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
      return;
    // 100 pauses of 20 ms make a grace period of about 2 seconds.
    usleep(20000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

// Reads one byte at a time, so nothing after the line break is taken from the pipe and lost to the
// next call. The time-out applies to each byte, not to the whole line.
std::string ProcessoDeTeste::LerLinha(int timeoutMs) {
  std::string linha;
  char c;
  while (true) {
    pollfd pfd{saida_, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0)
      throw std::runtime_error("test tool did not answer in time");
    if (read(saida_, &c, 1) != 1)
      throw std::runtime_error("test tool ended");
    if (c == '\n')
      return linha;
    linha += c;
  }
}

void ProcessoDeTeste::EscreverLinha(const std::string& linha) {
  const std::string l = linha + "\n";
  if (write(entrada_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
    throw std::runtime_error("cannot write to the test tool");
}

// Only sends the signal; the destructor still waits for the process and reaps it.
void ProcessoDeTeste::Terminar() {
  if (pid_ > 0)
    kill(pid_, SIGTERM);
}

int LerPorta(ProcessoDeTeste& p, const std::string& nome) {
  const std::string linha = p.LerLinha();
  if (linha.rfind("PORT ", 0) != 0)
    throw std::runtime_error("unexpected output of " + nome + ": " + linha);
  // The number starts after the five characters of the prefix: "PORT 8443" gives 8443.
  return std::stoi(linha.substr(5));
}

void CorpoDoFilho(const std::function<int()>& corpo) {
  // Stays 125 when the body throws, since the assignment below is then never made.
  int status = 125;
  try {
    status = corpo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child process: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "child process: unknown exception\n");
  }
  std::fflush(stderr);
  // Unlike exit, this runs no exit handlers and flushes no buffers, so output the parent had
  // pending at the fork is not written a second time.
  _exit(status);
}

std::filesystem::path FerramentaDaBuild(const std::string& caminho) {
  const std::filesystem::path tool = std::filesystem::path(VARNELO_BINARY_DIR) / caminho;
  if (!std::filesystem::exists(tool))
    throw std::runtime_error("test tool not built: " + tool.string());
  return tool;
}

} // namespace testenv

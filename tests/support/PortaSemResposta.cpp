// The listening socket and the connections that keep its accept queue full; each is closed by
// the destructor, the listener last.

#include "support/PortaSemResposta.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testenv {

namespace {

// The kernel admits backlog + 1 connections; a few more allow for other rules without looping
// for long if the queue never fills.
constexpr int kMaximoNaFila = 8;
constexpr int kEsperaMs = 1000;

[[noreturn]] void Erro(const std::string& oque) {
  throw std::runtime_error("PortaSemResposta: " + oque + ": " + std::strerror(errno));
}

sockaddr_in Endereco(unsigned porta) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(porta));
  return a;
}

// Starts a connect to the port without waiting for it.
int IniciaConexao(unsigned porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    Erro("socket");
  const sockaddr_in a = Endereco(porta);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
    const int e = errno;
    ::close(fd);
    errno = e;
    Erro("connect");
  }
  return fd;
}

// True when the connect completed within the wait; false when it is still pending.
bool Completou(int fd) {
  pollfd p{fd, POLLOUT, 0};
  const int n = ::poll(&p, 1, kEsperaMs);
  if (n < 0)
    Erro("poll");
  if (n == 0)
    return false;
  int erro = 0;
  socklen_t tam = sizeof erro;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam) != 0)
    Erro("getsockopt");
  if (erro != 0) {
    errno = erro;
    Erro("a connection to fill the queue failed");
  }
  return true;
}

} // namespace

PortaSemResposta::PortaSemResposta() {
  try {
    Escuta();
    EncheAFila();
  } catch (...) {
    Fecha();
    throw;
  }
}

PortaSemResposta::~PortaSemResposta() {
  Fecha();
}

void PortaSemResposta::Escuta() {
  escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (escuta_ < 0)
    Erro("socket");
  sockaddr_in a = Endereco(0);
  socklen_t tam = sizeof a;
  if (::bind(escuta_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
    Erro("bind");
  if (::listen(escuta_, 0) != 0)
    Erro("listen");
  if (::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tam) != 0)
    Erro("getsockname");
  porta_ = ntohs(a.sin_port);
}

// Connects until one connect hangs: that one is the proof that the queue is full, and is
// dropped.
void PortaSemResposta::EncheAFila() {
  for (int i = 0; i < kMaximoNaFila; ++i) {
    const int fd = IniciaConexao(porta_);
    fila_.push_back(fd);
    if (!Completou(fd)) {
      fila_.pop_back();
      ::close(fd);
      return;
    }
  }
  throw std::runtime_error("PortaSemResposta: the accept queue took " +
                           std::to_string(kMaximoNaFila) +
                           " connections without filling; a connect would not hang");
}

void PortaSemResposta::Fecha() {
  for (const int fd : fila_)
    ::close(fd);
  fila_.clear();
  if (escuta_ >= 0)
    ::close(escuta_);
  escuta_ = -1;
}

} // namespace testenv

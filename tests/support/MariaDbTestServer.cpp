// Starts a private mariadbd per test from a data folder made once per build folder under a lock,
// waits until it answers, and clears what dead test processes left behind.

#include "support/MariaDbTestServer.h"

#include "support/TestEnv.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace testenv {

namespace {

fs::path PastaBase() {
  return fs::path(VARNELO_BINARY_DIR) / "mariadb";
}

// Small settings that keep a server quick to start and light on memory.
const std::vector<std::string> kInnoDb = {
    "--innodb-log-file-size=4M", "--innodb-buffer-pool-size=16M", "--innodb-use-native-aio=0"};

// Binds to port 0 on the loopback address so that the kernel picks a free port, reads the number
// back, and closes the socket so that mariadbd can bind to it.
int PortaLivre() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    if (s >= 0)
      close(s);
    throw std::runtime_error("no free TCP port for the MariaDB test server");
  }
  close(s);
  return ntohs(a.sin_port);
}

// Quotes a text for the shell. A quote inside it closes the string, adds an escaped quote and
// opens the string again: a'b becomes 'a'\''b'.
std::string Aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s)
    r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// The data folder every server copies: `mariadb-install-db` runs once per build folder, under
// a lock so that tests started together make it only once.
fs::path Modelo() {
  const fs::path base = PastaBase();
  fs::create_directories(base);
  const fs::path modelo = base / "modelo";
  const int trava = open((base / "modelo.lock").c_str(), O_RDWR | O_CREAT, 0600);
  if (trava < 0 || flock(trava, LOCK_EX) != 0)
    throw std::runtime_error("cannot lock the MariaDB model folder");
  try {
    // Looked at only once the lock is held: a process that waited for it finds the folder already
    // made and skips the install.
    if (!fs::exists(modelo / "mysql")) {
      // The install works in a folder of its own and is renamed at the end, so a failed or
      // interrupted one never leaves a half-made `modelo`.
      const fs::path tmp = base / ("modelo.tmp" + std::to_string(getpid()));
      fs::remove_all(tmp);
      std::string cmd = "mariadb-install-db --no-defaults --datadir=" + Aspas(tmp.string()) +
                        " --auth-root-authentication-method=normal --skip-test-db";
      if (geteuid() == 0)
        cmd += " --user=root";
      for (const auto& o : kInnoDb)
        cmd += " " + o;
      int status = 0;
      const std::string saida = shellOutput(cmd + " 2>&1", &status);
      if (status != 0)
        throw std::runtime_error("mariadb-install-db failed:\n" + saida);
      // A rename cannot replace a folder that has content, so a `modelo` without `mysql` in it
      // goes first.
      fs::remove_all(modelo);
      fs::rename(tmp, modelo);
    }
  } catch (...) {
    close(trava);
    throw;
  }
  close(trava);
  return modelo;
}

// Folders of test processes that died without cleaning up ("<pid>-<n>").
void RemovePastasOrfas() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(PastaBase(), ec)) {
    const std::string nome = e.path().filename().string();
    const auto traco = nome.find('-');
    // Only names with digits up to the first dash go on, such as 4711-0; modelo, modelo.lock and
    // modelo.tmp4711 have no dash and stay.
    if (traco == std::string::npos || nome.find_first_not_of("0123456789") != traco)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(nome.substr(0, traco)));
    // Signal 0 sends nothing and only checks the process. ESRCH means it is gone; another error,
    // such as EPERM, means it exists, and its folder is kept.
    if (kill(pid, 0) != 0 && errno == ESRCH)
      fs::remove_all(e.path(), ec);
  }
}

// A completed connect shows that the server is listening; the connection is closed without logging
// in.
bool SocketAceita(const std::string& caminho) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0)
    return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", caminho.c_str());
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

} // namespace

MariaDbTestServer::MariaDbTestServer(const Opcoes& opcoes) : opcoes_(opcoes) {
  // Tells apart the servers of one process; the process id in the folder name tells apart tests
  // that run at the same time.
  static std::atomic<int> contador{0};
  const fs::path modelo = Modelo();
  RemovePastasOrfas();
  pasta_ = PastaBase() / (std::to_string(getpid()) + "-" + std::to_string(contador++));
  socket_ = (pasta_ / "s.sock").string();
  // On Linux sun_path has 108 bytes including the final zero, so 107 characters is the longest
  // path that fits. Checked before anything is created, since SocketAceita would cut a longer one
  // short.
  if (socket_.size() >= sizeof(sockaddr_un::sun_path))
    throw std::runtime_error("build folder too deep for a socket path: " + socket_);
  try {
    // An earlier process with the same id may have left this folder; RemovePastasOrfas keeps it
    // because that id is now alive.
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    fs::copy(modelo, pasta_ / "d", fs::copy_options::recursive);
    porta_ = PortaLivre();
    Inicia();
    // The account over TCP and over the socket ('localhost').
    std::string sql = "CREATE DATABASE web CHARACTER SET utf8mb4;";
    // MariaDB treats the same user from two origins as two accounts, so each needs its own
    // password and grant.
    for (const char* origem : {"127.0.0.1", "localhost"})
      sql += std::string("CREATE USER '") + kUsuario + "'@'" + origem + "' IDENTIFIED BY '" +
             kSenha + "';" + "GRANT ALL ON web.* TO '" + kUsuario + "'@'" + origem + "';";
    Sql(sql);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the process and the folder are
    // cleared here.
    Para();
    std::error_code ec;
    fs::remove_all(pasta_, ec);
    throw;
  }
}

MariaDbTestServer::~MariaDbTestServer() {
  Para();
  std::error_code ec;
  fs::remove_all(pasta_, ec);
}

void MariaDbTestServer::Inicia() {
  // A server killed by Mata cannot remove its socket file, so it is cleared before the next start.
  fs::remove(socket_);
  std::vector<std::string> args = {"/usr/sbin/mariadbd",
                                   "--no-defaults",
                                   "--datadir=" + (pasta_ / "d").string(),
                                   "--socket=" + socket_,
                                   "--port=" + std::to_string(porta_),
                                   "--bind-address=127.0.0.1",
                                   "--pid-file=" + (pasta_ / "m.pid").string(),
                                   "--log-error=" + (pasta_ / "erro.log").string(),
                                   "--tmpdir=" + pasta_.string(),
                                   "--skip-log-bin",
                                   "--skip-name-resolve",
                                   "--innodb-flush-log-at-trx-commit=2"};
  args.insert(args.end(), kInnoDb.begin(), kInnoDb.end());
  if (geteuid() == 0)
    args.push_back("--user=root");
  if (!opcoes_.CertificadoPem.empty()) {
    args.push_back("--ssl-cert=" + opcoes_.CertificadoPem);
    args.push_back("--ssl-key=" + opcoes_.ChavePem);
  }
  // These pointers lead into the strings of `args`, which must not change from here until execv.
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pai = getpid();
  // Linux ties the death signal set below to the thread that forks, not to the whole process: that
  // thread must live as long as the server is needed.
  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("cannot fork the MariaDB test server");
  if (pid == 0) {
    // The server must not outlive the test, even one that crashes.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect would send no signal; a changed parent id
    // reveals that case.
    if (getppid() != pai)
      _exit(127);
    const int nulo = open("/dev/null", O_RDWR);
    dup2(nulo, 0);
    dup2(nulo, 1);
    dup2(nulo, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails. EsperaPronto then sees the child end and throws.
    _exit(127);
  }
  pid_ = pid;
  EsperaPronto();
}

// Tries the socket about every 50 ms for up to 60 seconds, looking first at whether the process
// has ended, so that a failed start is told at once with the server's log.
void MariaDbTestServer::EsperaPronto() {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limite) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process is already reaped, so its id may pass to another one; clearing it keeps Para
      // and Mata from signalling that one.
      pid_ = -1;
      throw std::runtime_error("MariaDB test server ended at start:\n" +
                               readFile(pasta_ / "erro.log"));
    }
    if (SocketAceita(socket_))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("MariaDB test server did not start in time");
}

// Asks for an orderly stop, waits up to 400 times 25 ms (10 seconds), then kills. Does nothing
// when no server is running.
void MariaDbTestServer::Para() {
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 400; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  Mata();
}

void MariaDbTestServer::Mata() {
  if (pid_ <= 0)
    return;
  kill(pid_, SIGKILL);
  // Waits for the real end, so that Reinicia never starts a second server on data files still in
  // use.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void MariaDbTestServer::Reinicia() {
  Mata();
  Inicia();
}

std::string MariaDbTestServer::Sql(const std::string& sql) const {
  static std::atomic<int> contador{0};
  const fs::path arquivo = pasta_ / ("c" + std::to_string(contador++) + ".sql");
  const fs::path erro = arquivo.string() + ".err";
  // The SQL reaches the client through a file, so the shell never interprets it and only the paths
  // need quoting.
  writeFile(arquivo, sql);
  // The constructor's first call creates `web`; naming it with -D before it exists would make the
  // client fail.
  const bool temBanco = fs::exists(pasta_ / "d" / "web");
  int status = 0;
  const std::string saida =
      shellOutput("mariadb --no-defaults --default-character-set=utf8mb4 -uroot -N -B -r -S " +
                      Aspas(socket_) + (temBanco ? " -D web" : "") + " < " +
                      Aspas(arquivo.string()) + " 2> " + Aspas(erro.string()),
                  &status);
  if (status != 0)
    throw std::runtime_error("mariadb: " + readFile(erro));
  return saida;
}

} // namespace testenv

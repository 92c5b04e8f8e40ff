#include "support/TlsTestServer.h"

#include "support/TestCertificates.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testenv {

namespace {

void run(const std::string& cmd) {
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("command failed: " + cmd);
}

void makeUntrusted(const fs::path& d) {
  const std::string q = "'" + d.string() + "/";
  writeFile(d / "server.ext", "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
  run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Unknown Test CA'"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
      " -keyout " +
      q + "ca.key' -out " + q + "ca.pem'");
  run("openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout " + q +
      "server.key' -out " + q + "server.csr'");
  run("openssl x509 -req -days 2 -in " + q + "server.csr' -CA " + q + "ca.pem' -CAkey " + q +
      "ca.key' -CAcreateserial -extfile " + q + "server.ext' -out " + q + "server.pem'");
}

std::string readLine(int fd, int timeoutMs) {
  std::string line;
  char c;
  while (true) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0)
      throw std::runtime_error("tls_test_server did not start in time");
    if (read(fd, &c, 1) != 1)
      throw std::runtime_error("tls_test_server ended before listening");
    if (c == '\n')
      return line;
    line += c;
  }
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::vector<std::string> serverArguments(const fs::path& tool, const TlsServerOptions& o,
                                         const fs::path& dir) {
  std::vector<std::string> args = {tool.string(),
                                   "--cert",
                                   o.cert.string(),
                                   "--key",
                                   o.key.string(),
                                   "--status",
                                   std::to_string(o.status),
                                   "--body-file",
                                   (dir / "answer.xml").string(),
                                   "--record",
                                   (dir / "requests").string(),
                                   "--delay-ms",
                                   std::to_string(o.delayMs),
                                   "--drip-ms",
                                   std::to_string(o.dripMs),
                                   "--answer-bytes",
                                   std::to_string(o.answerBytes)};
  if (!o.clientCa.empty()) {
    args.push_back("--client-ca");
    args.push_back(o.clientCa.string());
  }
  return args;
}

} // namespace

const UntrustedServerCertificate& untrustedServerCertificate() {
  static TempDir dir;
  static UntrustedServerCertificate c = [] {
    makeUntrusted(dir.path());
    return UntrustedServerCertificate{dir / "server.pem", dir / "server.key"};
  }();
  return c;
}

TlsServerOptions demandingClientCertificate() {
  const auto& certs = TestCertificates::Shared();
  TlsServerOptions o;
  o.cert = certs.serverCertPem;
  o.key = certs.serverKeyPem;
  o.clientCa = certs.caCertPem;
  return o;
}

TlsTestServer::TlsTestServer(const TlsServerOptions& o) {
  if (o.tls10Only) {
    tls10_ = true;
    const int output =
        start("/usr/bin/openssl",
              {"openssl", "s_server", "-accept", "127.0.0.1:0", "-tls1", "-cipher",
               "DEFAULT:@SECLEVEL=0", "-cert", o.cert.string(), "-key", o.key.string(), "-www"});
    // Its output stays open: s_server would die writing to a closed pipe.
    keptOutput_ = dup(output);
    waitForPort(output, "ACCEPT 127.0.0.1:");
    return;
  }
  const fs::path tool = fs::path(VARNELO_BINARY_DIR) / "tools/tlsserver/tls_test_server";
  if (!fs::exists(tool))
    throw std::runtime_error("test server not built: " + tool.string());
  fs::create_directories(dir_ / "requests");
  writeFile(dir_ / "answer.xml", o.body);
  waitForPort(start(tool, serverArguments(tool, o, dir_.path())), "PORT ");
}

// Reads the server's output up to the line that gives its port.
void TlsTestServer::waitForPort(int output, const std::string& prefix) {
  try {
    std::string line = readLine(output, 10000);
    while (line.rfind(prefix, 0) != 0 && line.rfind("Using default temp", 0) == 0)
      line = readLine(output, 10000);
    if (line.rfind(prefix, 0) != 0)
      throw std::runtime_error("unexpected test server output: " + line);
    port_ = std::stoi(line.substr(prefix.size()));
  } catch (...) {
    close(output);
    close(stdinFd_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw;
  }
  close(output);
}

// Starts the tool with a pipe on its standard input (kept in stdinFd_) and returns the reading
// end of its standard output.
int TlsTestServer::start(const fs::path& tool, std::vector<std::string> args) {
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
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  int rc = posix_spawn(&pid_, tool.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    throw std::runtime_error("cannot start the test server");
  }
  stdinFd_ = in[1];
  return out[0];
}

TlsTestServer::~TlsTestServer() {
  if (stdinFd_ >= 0)
    close(stdinFd_);
  if (pid_ > 0 && tls10_)
    kill(pid_, SIGTERM); // s_server does not end with its input
  if (keptOutput_ >= 0)
    close(keptOutput_);
  if (pid_ > 0) {
    // It ends when its input closes; a stuck server gets a signal after a grace period.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        return;
      usleep(20000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> TlsTestServer::requests() const {
  std::vector<ReceivedRequest> result;
  for (int n = 1;; ++n) {
    const fs::path h = dir_ / "requests" / (std::to_string(n) + ".headers");
    const fs::path b = dir_ / "requests" / (std::to_string(n) + ".body");
    if (!fs::exists(h) || !fs::exists(b))
      break;
    ReceivedRequest r;
    const std::string text = readFile(h);
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos)
        end = text.size();
      const std::string line = text.substr(pos, end - pos);
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos)
        r.headers[lower(line.substr(0, colon))] = line.substr(colon + 2);
      pos = end + 1;
    }
    r.body = readFile(b);
    result.push_back(std::move(r));
  }
  return result;
}

} // namespace testenv

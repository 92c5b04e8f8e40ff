// Starts the tls_test_server tool with the options of a test, waits for the port it prints, and
// reads back the requests it recorded; also makes the certificate nobody trusts.

#include "support/TlsTestServer.h"

#include "support/TestCertificates.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testenv {

namespace {

// Runs an HTTPS server as a child process and trades files with it through a scratch folder: the
// answer's body goes in before the start, and recorded requests come back as numbered files. The
// constructor chooses between the tool and openssl s_server, then blocks in waitForPort, so the
// port is known once construction ends. requests() reads the folder afresh on each call.
void run(const std::string& cmd) {
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("command failed: " + cmd);
}

void makeUntrusted(const fs::path& d) {
  // Opens a shell quote that every use closes after the file name: for folder /tmp/x, q +
  // "ca.key'" gives '/tmp/x/ca.key'.
  const std::string q = "'" + d.string() + "/";
  // The address in subjectAltName matches the one url() uses, so the name check can pass and the
  // unknown issuer remains the reason to refuse.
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

std::string lower(std::string s) {
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The body and the recordings travel as paths inside dir, so the constructor must create both
// before it starts the tool with these arguments.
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
  // Built once per process, after dir, so the folder outlives it until exit. If openssl fails, the
  // exception leaves c uninitialised and the next call tries again.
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
    // Port 0 lets the system pick a free port, which s_server then prints. This branch creates no
    // requests folder, so requests() returns an empty list.
    process_ = std::make_unique<ProcessoDeTeste>(std::vector<std::string>{
        "/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-tls1", "-cipher",
        "DEFAULT:@SECLEVEL=0", "-cert", o.cert.string(), "-key", o.key.string(), "-www"});
    waitForPort("ACCEPT 127.0.0.1:");
    return;
  }
  const fs::path tool = FerramentaDaBuild("tools/tlsserver/tls_test_server");
  fs::create_directories(dir_ / "requests");
  writeFile(dir_ / "answer.xml", o.body);
  process_ = std::make_unique<ProcessoDeTeste>(serverArguments(tool, o, dir_.path()));
  waitForPort("PORT ");
}

// Reads the server's output up to the line that gives its port.
void TlsTestServer::waitForPort(const std::string& prefix) {
  std::string line = process_->LerLinha();
  while (line.rfind(prefix, 0) != 0 && line.rfind("Using default temp", 0) == 0)
    line = process_->LerLinha();
  if (line.rfind(prefix, 0) != 0)
    throw std::runtime_error("unexpected test server output: " + line);
  port_ = std::stoi(line.substr(prefix.size()));
}

// Members are destroyed after this body in reverse order of declaration, so process_ goes before
// dir_ and the folder is removed last.
TlsTestServer::~TlsTestServer() {
  if (process_ && tls10_)
    process_->Terminar(); // s_server does not end with its input
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> TlsTestServer::requests() const {
  std::vector<ReceivedRequest> result;
  // Files are numbered from 1, and the first number lacking either its headers or its body ends
  // the list.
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
      // Lines without ": " are skipped, and a repeated header keeps its last value. "Content-Type:
      // text/xml" has its colon at 12, so the value starts at 14 under the key "content-type".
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

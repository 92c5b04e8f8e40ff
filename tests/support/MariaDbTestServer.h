// A real MariaDB server for the web-export tests: `mariadbd` on a socket and a free TCP port under
// the build folder, with a database "web" and an account that may use it.

#pragma once

// It starts from a data folder made once by `mariadb-install-db`. No system service is involved.
// The server dies with the test process (also when it crashes) and is stopped by the destructor.

#include <filesystem>
#include <string>

namespace testenv {

class MariaDbTestServer {
public:
  struct Opcoes {
    // PEM files of the server's certificate and key: the server then offers TLS.
    std::string CertificadoPem;
    std::string ChavePem;
  };

  MariaDbTestServer() : MariaDbTestServer(Opcoes{}) {}
  explicit MariaDbTestServer(const Opcoes& opcoes);
  ~MariaDbTestServer();
  MariaDbTestServer(const MariaDbTestServer&) = delete;
  MariaDbTestServer& operator=(const MariaDbTestServer&) = delete;

  int Porta() const { return porta_; }
  const std::string& Socket() const { return socket_; }
  static constexpr const char* kBanco = "web";
  static constexpr const char* kUsuario = "varnelo";
  static constexpr const char* kSenha = "s3nh@-web";

  // Runs SQL as the server's administrator through the `mariadb` client, in database "web",
  // and returns its output: one line per row, columns separated by tabs, no headings, values
  // raw. Throws with the client's error text when the SQL fails.
  std::string Sql(const std::string& sql) const;

  // Kills the server at once (SIGKILL), as a crash or a lost line would; Reinicia starts it
  // again on the same data and port.
  void Mata();
  void Reinicia();

private:
  void Inicia();
  void Para();
  void EsperaPronto();

  Opcoes opcoes_;
  std::filesystem::path pasta_;
  std::string socket_;
  int porta_ = 0;
  int pid_ = -1;
};

} // namespace testenv

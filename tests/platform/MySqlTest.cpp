// The export's connection against a real MariaDB server: bound values travel intact, strict mode
// refuses, transactions hold, TLS is demanded over TCP, and no password reaches an impostor.

#include "platform/MySql.h"
#include "platform/DateTime.h"
#include "support/MariaDbTestServer.h"
#include "support/PortaSemResposta.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

using platform::EMySqlError;
using platform::MySqlConexao;
using platform::MySqlParametros;
using platform::MySqlValor;
using testenv::MariaDbTestServer;
using testenv::PortaSemResposta;

// Over the server's socket: no TLS needed.
MySqlParametros Parametros(const MariaDbTestServer& s) {
  MySqlParametros p;
  p.Socket = s.Socket();
  p.Banco = MariaDbTestServer::kBanco;
  p.Usuario = MariaDbTestServer::kUsuario;
  p.Senha = MariaDbTestServer::kSenha;
  p.TempoConexao = 3;
  return p;
}

// Over TCP, trusting the test authority.
MySqlParametros ParametrosTcp(const MariaDbTestServer& s) {
  MySqlParametros p = Parametros(s);
  p.Socket.clear();
  p.Host = "127.0.0.1";
  p.Porta = static_cast<unsigned>(s.Porta());
  p.ArquivoCA = testenv::Certs().caCertPem.string();
  return p;
}

MariaDbTestServer::Opcoes ComTls() {
  return {testenv::Certs().serverCertPem.string(), testenv::Certs().serverKeyPem.string()};
}

std::string Status(MySqlConexao& c, const std::string& nome) {
  const auto linhas = c.Consulta(
      "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = ?",
      {MySqlValor::Texto(nome)});
  return linhas.empty() ? "" : linhas[0][0].value_or("");
}

// Texts that SQL quoting gets wrong travel as bound values, byte for byte, and the mariadb
// client reads back what we wrote.
TEST(MySql, BoundValuesTravelIntactAndTheClientReadsThemBack) {
  MariaDbTestServer servidor;
  MySqlConexao c;
  c.Conecta(Parametros(servidor));
  c.Executa("CREATE TABLE t (n INT, texto VARCHAR(40), quando DATE, nada VARCHAR(5))");
  const std::string textos[] = {"D'ÁVILA & FILHOS", "barra \\ e aspas \" '' `",
                                "'; DROP TABLE t; --", "Conceição çãõé ñ €", "linha\tcom\ttabs"};
  auto inserir = c.Prepara("INSERT INTO t VALUES (?, ?, ?, ?)");
  int n = 0;
  for (const auto& t : textos)
    inserir.Executa({MySqlValor::Inteiro(++n), MySqlValor::Texto(t),
                     MySqlValor::Data(platform::EncodeDate(2018, 7, n)), MySqlValor::Nulo()});

  const auto linhas = c.Consulta("SELECT n, texto, quando, nada FROM t ORDER BY n");
  ASSERT_EQ(linhas.size(), std::size(textos));
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(linhas[i][1], textos[i]);
    EXPECT_EQ(linhas[i][2], "2018-07-0" + std::to_string(i + 1));
    EXPECT_FALSE(linhas[i][3].has_value());
  }
  EXPECT_EQ(servidor.Sql("SELECT texto FROM t WHERE n = 4"), "Conceição çãõé ñ €\n");
  EXPECT_EQ(servidor.Sql("SELECT COUNT(*) FROM t"), "5\n");
}

TEST(MySql, StrictModeRefusesWhatDoesNotFitInsteadOfCuttingIt) {
  MariaDbTestServer servidor;
  MySqlConexao c;
  c.Conecta(Parametros(servidor));
  c.Executa("CREATE TABLE t (texto VARCHAR(3) NOT NULL, quando DATE)");
  auto inserir = c.Prepara("INSERT INTO t VALUES (?, ?)");
  try {
    inserir.Executa({MySqlValor::Texto("abcd"), MySqlValor::Nulo()});
    FAIL() << "a long text was accepted";
  } catch (const EMySqlError& e) {
    EXPECT_EQ(e.Codigo(), 1406u) << e.what(); // data too long
  }
  // Columns count characters: three accented letters fit three places.
  inserir.Executa({MySqlValor::Texto("ção"), MySqlValor::Nulo()});
  EXPECT_EQ(servidor.Sql("SELECT texto FROM t"), "ção\n");
  EXPECT_THROW(MySqlValor::Data(0), std::invalid_argument);
}

TEST(MySql, RolledBackRowsAreGoneAndCommittedOnesStay) {
  MariaDbTestServer servidor;
  MySqlConexao c;
  c.Conecta(Parametros(servidor));
  c.Executa("CREATE TABLE t (n INT) ENGINE=InnoDB");
  auto inserir = c.Prepara("INSERT INTO t VALUES (?)");
  c.IniciaTransacao();
  inserir.Executa({MySqlValor::Inteiro(1)});
  c.Desfaz();
  c.IniciaTransacao();
  inserir.Executa({MySqlValor::Inteiro(2)});
  c.Confirma();
  EXPECT_EQ(servidor.Sql("SELECT n FROM t"), "2\n");
}

TEST(MySql, TcpNeedsAVerifiedTlsServerWhileTheSocketNeedsNone) {
  struct Caso {
    bool tls;
  };
  for (const Caso caso : {Caso{false}, Caso{true}}) {
    SCOPED_TRACE(caso.tls ? "server with TLS" : "server without TLS");
    MariaDbTestServer servidor(caso.tls ? ComTls() : MariaDbTestServer::Opcoes{});
    MySqlConexao c;
    if (caso.tls) {
      c.Conecta(ParametrosTcp(servidor));
      EXPECT_FALSE(c.Cifra().empty());
      const std::string versao = Status(c, "Ssl_version");
      EXPECT_TRUE(versao == "TLSv1.2" || versao == "TLSv1.3") << versao;
      EXPECT_EQ(Status(c, "Compression"), "ON");
      EXPECT_NE(
          c.Consulta("SELECT @@SESSION.sql_mode")[0][0].value_or("").find("STRICT_ALL_TABLES"),
          std::string::npos);
    } else {
      try {
        c.Conecta(ParametrosTcp(servidor));
        ADD_FAILURE() << "connected without TLS";
      } catch (const EMySqlError& e) {
        EXPECT_TRUE(e.Inseguro()) << e.Codigo() << " " << e.what();
        EXPECT_NE(std::string(e.what()).find("A senha não foi enviada"), std::string::npos);
      }
    }
    // The socket is the local server itself: no TLS asked for.
    c.Conecta(Parametros(servidor));
    EXPECT_EQ(Status(c, "Compression"), "ON");
    EXPECT_EQ(c.Consulta("SELECT CURRENT_USER()")[0][0], "varnelo@localhost");
  }
}

// The test authority is not the system's: without the CA file, or with a missing one, the
// server is not trusted.
TEST(MySql, AServerOutsideTheGivenAuthoritiesIsRefused) {
  MariaDbTestServer servidor(ComTls());
  for (const std::string& ca : {std::string(), std::string("/nao/existe/ca.pem")}) {
    SCOPED_TRACE(ca);
    MySqlParametros p = ParametrosTcp(servidor);
    p.ArquivoCA = ca;
    MySqlConexao c;
    try {
      c.Conecta(p);
      ADD_FAILURE() << "connected";
    } catch (const EMySqlError& e) {
      EXPECT_TRUE(e.Inseguro()) << e.what();
      EXPECT_FALSE(e.SemConexao());
    }
    EXPECT_FALSE(c.Conectado());
  }
}

// Which failures mean "the server was not reached", each within the connect time-out, and a
// refused login whose text does not carry the password.
TEST(MySql, ConnectionFailuresAreToldApartWithinTheTimeOut) {
  MariaDbTestServer servidor(ComTls());
  const PortaSemResposta semResposta;
  struct Caso {
    const char* nome;
    std::string host;
    unsigned porta;
    std::string senha;
    bool semConexao;
  };
  const Caso casos[] = {
      {"wrong password", "127.0.0.1", static_cast<unsigned>(servidor.Porta()), "errada-XYZ", false},
      {"closed port", "127.0.0.1", 1, MariaDbTestServer::kSenha, true},
      {"unknown host", "servidor.invalid", 3306, MariaDbTestServer::kSenha, true},
      {"unreachable address", "127.0.0.1", semResposta.Porta(), MariaDbTestServer::kSenha, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    MySqlParametros p = ParametrosTcp(servidor);
    p.Host = caso.host;
    p.Porta = caso.porta;
    p.Senha = caso.senha;
    p.TempoConexao = 2;
    MySqlConexao c;
    const auto inicio = std::chrono::steady_clock::now();
    try {
      c.Conecta(p);
      ADD_FAILURE() << "connected";
    } catch (const EMySqlError& e) {
      EXPECT_EQ(e.SemConexao(), caso.semConexao) << e.Codigo() << " " << e.what();
      EXPECT_EQ(std::string(e.what()).find(caso.senha), std::string::npos);
    }
    // Without the time-out an unreachable address waits for the system's two minutes; the
    // bound leaves room for a loaded machine and a slow name resolver.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(12));
    EXPECT_FALSE(c.Conectado());
  }
}

TEST(MySql, BuiltNamesEnterSqlOnlyAsQuotedIdentifiers) {
  EXPECT_EQ(MySqlConexao::Identificador("ES_HIST_AB123"), "`ES_HIST_AB123`");
  EXPECT_EQ(MySqlConexao::Identificador("a`b"), "`a``b`");
  EXPECT_THROW(MySqlConexao::Identificador(""), EMySqlError);
  EXPECT_THROW(MySqlConexao::Identificador(std::string(65, 'x')), EMySqlError);

  MariaDbTestServer servidor;
  MySqlConexao c;
  c.Conecta(Parametros(servidor));
  c.Executa("CREATE TABLE " + MySqlConexao::Identificador("x`; DROP DATABASE web; --") +
            " (n INT)");
  EXPECT_EQ(servidor.Sql("SHOW TABLES"), "x`; DROP DATABASE web; --\n");
}

// An impostor on the configured address (tests/support/impostor_mysql.py) serving one client:
// what the client sent it, after TLS when there was TLS.
class Impostor {
public:
  Impostor(const std::string& modo, const std::string& certificado = "",
           const std::string& chave = "")
      : recebido_(dir_ / "recebido.bin") {
    const std::string cmd = "/usr/bin/python3 " + std::string(VARNELO_SOURCE_DIR) +
                            "/tests/support/impostor_mysql.py " + modo + " " + recebido_.string() +
                            " " + certificado + " " + chave;
    saida_ = popen(cmd.c_str(), "r");
    char linha[32] = {};
    if (!saida_ || !fgets(linha, sizeof linha, saida_))
      throw std::runtime_error("impostor did not start");
    porta_ = static_cast<unsigned>(std::stoul(linha));
  }
  ~Impostor() { Termina(); }
  unsigned Porta() const { return porta_; }
  // Everything the client sent, once the impostor has ended.
  std::string Recebido() {
    Termina();
    return testenv::readFile(recebido_);
  }

private:
  void Termina() {
    if (saida_)
      pclose(saida_);
    saida_ = nullptr;
  }
  testenv::TempDir dir_;
  std::filesystem::path recebido_;
  FILE* saida_ = nullptr;
  unsigned porta_ = 0;
};

// The impostor must be able to catch a password: an unguarded client (the mariadb command-line
// client) hands it over in clear.
TEST(MySql, ImpostorCatchesThePasswordOfAnUnguardedClient) {
  Impostor impostor("plain");
  const std::string senha = "Segredo-Do-Cliente-42";
  testenv::shellOutput("mariadb --no-defaults --connect-timeout=3 -h 127.0.0.1 -P " +
                       std::to_string(impostor.Porta()) + " -u varnelo -p" + senha +
                       " -e 'SELECT 1' >/dev/null 2>&1");
  EXPECT_NE(impostor.Recebido().find(senha), std::string::npos);
}

// No password reaches an impostor: over plain TCP, to a certificate that does not verify, or
// through the clear-password method asked for at once or after a verified TLS handshake.
TEST(MySql, NoPasswordReachesAnImpostor) {
  const auto& certs = testenv::Certs();
  testenv::TempDir pasta;
  const std::string autoCert = (pasta / "auto.pem").string(),
                    autoChave = (pasta / "auto.key").string();
  int status = 0;
  testenv::shellOutput("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                           autoChave + " -out " + autoCert + " 2>&1",
                       &status);
  ASSERT_EQ(status, 0);
  struct Caso {
    const char* nome;
    const char* modo;
    std::string certificado, chave;
    bool tlsAceito; // the handshake got through, so the impostor got more than a TLS request
                    // (a clear-password greeting is refused before anything is sent)
  };
  const Caso casos[] = {
      {"plain TCP", "plain", "", "", false},
      {"self-signed certificate", "tls", autoCert, autoChave, false},
      {"clear password after a verified TLS", "tls", certs.serverCertPem.string(),
       certs.serverKeyPem.string(), true},
      {"clear password as the first method", "tls-clear", certs.serverCertPem.string(),
       certs.serverKeyPem.string(), false},
  };
  const std::string senha = "Senha-Que-Nao-Sai-77";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Impostor impostor(caso.modo, caso.certificado, caso.chave);
    MySqlParametros p;
    p.Host = "127.0.0.1";
    p.Porta = impostor.Porta();
    p.Usuario = "varnelo";
    p.Senha = senha;
    p.ArquivoCA = certs.caCertPem.string();
    p.TempoConexao = 3;
    p.TempoLeitura = 3;
    MySqlConexao c;
    try {
      c.Conecta(p);
      ADD_FAILURE() << "connected to the impostor";
    } catch (const EMySqlError& e) {
      EXPECT_TRUE(e.Inseguro()) << e.Codigo() << " " << e.what();
      EXPECT_NE(std::string(e.what()).find("senha não foi enviada"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(senha), std::string::npos);
    }
    const std::string recebido = impostor.Recebido();
    EXPECT_EQ(recebido.find(senha), std::string::npos);
    // Past the TLS request (4 + 32 bytes) the impostor read the client's login.
    EXPECT_EQ(recebido.size() > 36, caso.tlsAceito) << recebido.size();
  }
}

} // namespace

#include "platform/MySql.h"
#include "platform/DateTime.h"
#include "support/MariaDbTestServer.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::EMySqlError;
using platform::MySqlConexao;
using platform::MySqlParametros;
using platform::MySqlValor;
using testenv::MariaDbTestServer;

MySqlParametros Parametros(const MariaDbTestServer& s) {
  MySqlParametros p;
  p.Host = "127.0.0.1";
  p.Porta = static_cast<unsigned>(s.Porta());
  p.Banco = MariaDbTestServer::kBanco;
  p.Usuario = MariaDbTestServer::kUsuario;
  p.Senha = MariaDbTestServer::kSenha;
  p.TempoConexao = 3;
  return p;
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

TEST(MySql, ConnectionIsCompressedAndUsesTlsWhenTheServerOffersIt) {
  const auto& certs = testenv::Certs();
  struct Caso {
    bool tls;
  };
  for (const Caso caso : {Caso{false}, Caso{true}}) {
    SCOPED_TRACE(caso.tls ? "server with TLS" : "server without TLS");
    MariaDbTestServer::Opcoes opcoes;
    if (caso.tls) {
      opcoes.CertificadoPem = certs.serverCertPem.string();
      opcoes.ChavePem = certs.serverKeyPem.string();
    }
    MariaDbTestServer servidor(opcoes);
    MySqlConexao c;
    c.Conecta(Parametros(servidor));
    EXPECT_EQ(Status(c, "Compression"), "ON");
    if (caso.tls) {
      EXPECT_FALSE(c.Cifra().empty());
      const std::string versao = Status(c, "Ssl_version");
      EXPECT_TRUE(versao == "TLSv1.2" || versao == "TLSv1.3") << versao;
    } else {
      EXPECT_EQ(c.Cifra(), "");
    }
    EXPECT_NE(c.Consulta("SELECT @@SESSION.sql_mode")[0][0].value_or("").find("STRICT_ALL_TABLES"),
              std::string::npos);
  }
}

// Which failures mean "the server was not reached", each within the connect time-out, and a
// refused login whose text does not carry the password.
TEST(MySql, ConnectionFailuresAreToldApartWithinTheTimeOut) {
  MariaDbTestServer servidor;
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
      {"unreachable address", "10.255.255.1", 3306, MariaDbTestServer::kSenha, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    MySqlParametros p = Parametros(servidor);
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
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(6));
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

} // namespace

// A connection to a MySQL or MariaDB server over MariaDB Connector/C: compressed, strict SQL mode,
// UTF-8 text.

#pragma once

// Over TCP the connection is TLS 1.2 or later with the server's certificate verified (name and
// chain), or none at all: the password never goes to a server that has not proved who it is. A
// local socket needs no TLS. No authentication that sends the password as it is
// (mysql_clear_password, dialog) is ever agreed to. Every value travels as a bound parameter of a
// prepared statement, never inside the SQL text.

#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace platform {

// A failure of the client or the server, with the server's or client's error number.
class EMySqlError : public std::runtime_error {
public:
  EMySqlError(unsigned codigo, const std::string& mensagem)
      : std::runtime_error(mensagem), codigo_(codigo) {}
  unsigned Codigo() const { return codigo_; }
  // The server was never reached or went away: unknown host, refused, no answer in time.
  bool SemConexao() const;
  // The server was reached but could not be trusted: no TLS, a certificate that does not
  // verify, or an authentication that would send the password as it is.
  bool Inseguro() const;

private:
  unsigned codigo_;
};

struct MySqlParametros {
  std::string Host; // name or address; ignored when Socket is given
  unsigned Porta = 3306;
  std::string Socket; // a local socket instead of TCP
  std::string Banco;
  std::string Usuario;
  std::string Senha;
  // PEM file of the authorities the server's certificate must chain to; empty: the system's.
  std::string ArquivoCA;
  unsigned TempoConexao = 5;  // seconds to reach the server and finish the handshake
  unsigned TempoLeitura = 60; // seconds one read or write may wait on a silent server
};

// A value bound to a "?" of a statement.
class MySqlValor {
public:
  enum class Tipo { Nulo, Texto, Inteiro, Data };
  static MySqlValor Nulo() { return MySqlValor(); }
  static MySqlValor Texto(std::string utf8);
  static MySqlValor Inteiro(int64_t v);
  // A date without time; a zero date (no date) is refused, as the server's strict mode would.
  static MySqlValor Data(TDateTime d);

  Tipo tipo() const { return tipo_; }
  const std::string& texto() const { return texto_; }
  int64_t inteiro() const { return inteiro_; }
  const DateParts& data() const { return data_; }

private:
  Tipo tipo_ = Tipo::Nulo;
  std::string texto_;
  int64_t inteiro_ = 0;
  DateParts data_;
};

// Rows of a query; each value as text, nothing for NULL.
using MySqlLinha = std::vector<std::optional<std::string>>;

class MySqlConexao;

// A statement prepared once and run with new values each time.
class MySqlComando {
public:
  ~MySqlComando();
  MySqlComando(const MySqlComando&) = delete;
  MySqlComando& operator=(const MySqlComando&) = delete;
  MySqlComando(MySqlComando&& o) noexcept;

  // Runs with one value per "?"; returns the rows it changed.
  uint64_t Executa(const std::vector<MySqlValor>& valores = {});
  // Runs and returns every row of its result.
  std::vector<MySqlLinha> Consulta(const std::vector<MySqlValor>& valores = {});

private:
  friend class MySqlConexao;
  explicit MySqlComando(st_mysql_stmt* stmt) : stmt_(stmt) {}
  void Liga(const std::vector<MySqlValor>& valores);
  [[noreturn]] void Falha() const;
  st_mysql_stmt* stmt_;
};

class MySqlConexao {
public:
  MySqlConexao();
  ~MySqlConexao();
  MySqlConexao(const MySqlConexao&) = delete;
  MySqlConexao& operator=(const MySqlConexao&) = delete;

  // Throws EMySqlError; the password never appears in its text.
  void Conecta(const MySqlParametros& p);
  void Desconecta();
  bool Conectado() const { return mysql_ != nullptr; }

  MySqlComando Prepara(const std::string& sql);
  // A statement without values, such as a table creation.
  void Executa(const std::string& sql);
  std::vector<MySqlLinha> Consulta(const std::string& sql,
                                   const std::vector<MySqlValor>& valores = {});

  void IniciaTransacao();
  void Confirma();
  // Never throws: it runs while another error is on its way.
  void Desfaz() noexcept;

  // The TLS cipher of the connection; empty when it is not encrypted.
  std::string Cifra() const;

  // A name of a table or column between backquotes (any backquote doubled); names are never
  // bound values, so this is the only way a built name enters SQL text. Refuses an empty name,
  // one over 64 characters and one holding a NUL.
  static std::string Identificador(std::string_view nome);

private:
  st_mysql& Mysql() const;
  [[noreturn]] void Falha() const;
  st_mysql* mysql_ = nullptr;
};

} // namespace platform

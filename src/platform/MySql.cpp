// MariaDB Connector/C behind the export's connection: TLS demanded over TCP, no clear-text
// authentication, strict SQL mode, and refusals worded for the operator.

#include "platform/MySql.h"

#include "platform/Utf8.h"

#include <errmsg.h>
#include <mysql.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Strict mode: a value that does not fit its column is an error, never cut or zeroed.
constexpr const char* kModoSql = "SET SESSION sql_mode = 'TRADITIONAL'";

// Turns a refused option into an exception, so a connection is never attempted with a requirement
// such as TLS silently dropped. Conecta() catches it, closes the handle and passes it on.
void Opcao(MYSQL* m, mysql_option opcao, const void* valor) {
  if (mysql_options(m, opcao, valor) != 0)
    throw EMySqlError(CR_UNKNOWN_ERROR, "Opção do cliente MySQL recusada");
}

// Methods that never put the password on the wire as it is. mysql_clear_password and dialog
// (PAM) would hand it to whoever answers.
constexpr const char* kAutenticacoes =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password";

// Over TCP: TLS or nothing, the server's name and chain verified, never older than 1.2.
void ExigeTls(MYSQL* m, const MySqlParametros& p) {
  // Without a file of its own, the option is left unset and the client's default authorities
  // apply. The file is checked beforehand so that the operator sees its path instead of a general
  // TLS error.
  if (!p.ArquivoCA.empty()) {
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined is reported as not found,
    // like a missing one.
    if (!std::filesystem::is_regular_file(p.ArquivoCA, ec))
      throw EMySqlError(
          CR_SSL_CONNECTION_ERROR,
          "Arquivo das autoridades certificadoras do banco de dados não encontrado: " +
              p.ArquivoCA);
    Opcao(m, MYSQL_OPT_SSL_CA, p.ArquivoCA.c_str());
  }
  const my_bool sim = 1;
  Opcao(m, MYSQL_OPT_SSL_ENFORCE, &sim);
  Opcao(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &sim);
  Opcao(m, MARIADB_OPT_TLS_VERSION, "TLSv1.2,TLSv1.3");
}

// The client's own text of a refusal, in the operator's language and with what to do.
std::string TextoDaFalha(MYSQL* m, const MySqlParametros& p) {
  // Copied at once, because the text belongs to the handle, which Conecta() closes while the
  // exception is on its way.
  const std::string detalhe = mysql_error(m);
  switch (mysql_errno(m)) {
  case CR_SSL_CONNECTION_ERROR:
    return "Conexão segura (TLS) com o banco de dados em " + p.Host +
           " recusada: o servidor não oferece TLS ou seu certificado não foi confirmado pelas "
           "autoridades certificadoras " +
           (p.ArquivoCA.empty() ? "do sistema" : "de " + p.ArquivoCA) +
           ". A senha não foi enviada. (" + detalhe + ")";
  case CR_PLUGIN_NOT_ALLOWED:
  case CR_AUTH_PLUGIN_CANNOT_LOAD:
    return "O servidor do banco de dados pediu a senha por um método de autenticação que o "
           "programa não aceita (os que enviam a senha sem proteção são recusados); a senha não "
           "foi enviada. (" +
           detalhe + ")";
  default:
    return detalhe;
  }
}

// Only year, month and day are carried over; the zeroed structure leaves the time fields at 0.
MYSQL_TIME ParaMysqlTime(const DateParts& d) {
  MYSQL_TIME t{};
  t.year = static_cast<unsigned>(d.year);
  t.month = static_cast<unsigned>(d.month);
  t.day = static_cast<unsigned>(d.day);
  t.time_type = MYSQL_TIMESTAMP_DATE;
  return t;
}

} // namespace

// True for a server that could not be reached or a link that was lost. Mysql() throws
// CR_SERVER_GONE_ERROR when nothing is open, so using a closed connection counts as well.
bool EMySqlError::SemConexao() const {
  switch (codigo_) {
  case CR_CONNECTION_ERROR:
  case CR_CONN_HOST_ERROR:
  case CR_UNKNOWN_HOST:
  case CR_SERVER_GONE_ERROR:
  case CR_SERVER_LOST:
    return true;
  default:
    return false;
  }
}

// Covers the codes that TextoDaFalha() words specially. A missing authorities file is reported
// with the TLS code and so counts too.
bool EMySqlError::Inseguro() const {
  return codigo_ == CR_SSL_CONNECTION_ERROR || codigo_ == CR_PLUGIN_NOT_ALLOWED ||
         codigo_ == CR_AUTH_PLUGIN_CANNOT_LOAD;
}

// --- values

MySqlValor MySqlValor::Texto(std::string utf8) {
  MySqlValor v;
  v.tipo_ = Tipo::Texto;
  v.texto_ = std::move(utf8);
  return v;
}

MySqlValor MySqlValor::Inteiro(int64_t i) {
  MySqlValor v;
  v.tipo_ = Tipo::Inteiro;
  v.inteiro_ = i;
  return v;
}

MySqlValor MySqlValor::Data(TDateTime d) {
  // An empty date is refused before it reaches a statement, with std::invalid_argument and not
  // EMySqlError, as the mistake lies in the caller's value and not in the database.
  if (IsZeroDate(d))
    throw std::invalid_argument("Data vazia não pode ser gravada no banco de dados");
  MySqlValor v;
  v.tipo_ = Tipo::Data;
  v.data_ = DecodeDate(d);
  return v;
}

// --- statements

MySqlComando::~MySqlComando() {
  // The pointer is null in an object that has been moved from, which then has nothing to close.
  if (stmt_)
    mysql_stmt_close(stmt_);
}

MySqlComando::MySqlComando(MySqlComando&& o) noexcept : stmt_(o.stmt_) {
  // Ownership passes to the new object; without this both destructors would close the same
  // statement.
  o.stmt_ = nullptr;
}

void MySqlComando::Falha() const {
  throw EMySqlError(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_));
}

// Binds the values and runs the statement, for both Executa() and Consulta(). The count must match
// first, because the client reads as many binds as the statement has parameters, whatever the
// length of the array.
void MySqlComando::Liga(const std::vector<MySqlValor>& valores) {
  if (valores.size() != mysql_stmt_param_count(stmt_))
    throw EMySqlError(CR_PARAMS_NOT_BOUND, "Número de valores diferente dos parâmetros do comando");
  // The client reads the bound buffers only while executing, which happens below.
  std::vector<MYSQL_BIND> binds(valores.size());
  // These hold the dates, lengths and integers the binds point to. They are sized up front and
  // must not grow in the loop, since a reallocation would leave earlier binds pointing at freed
  // memory.
  std::vector<MYSQL_TIME> datas(valores.size());
  std::vector<unsigned long> tamanhos(valores.size());
  std::vector<long long> inteiros(valores.size());
  for (std::size_t i = 0; i < valores.size(); ++i) {
    const MySqlValor& v = valores[i];
    MYSQL_BIND& b = binds[i];
    std::memset(&b, 0, sizeof b);
    switch (v.tipo()) {
    case MySqlValor::Tipo::Nulo:
      b.buffer_type = MYSQL_TYPE_NULL;
      break;
    case MySqlValor::Tipo::Texto:
      b.buffer_type = MYSQL_TYPE_STRING;
      // The text is not copied: the bind points into the caller's value, which stays alive through
      // the execution. The cast is needed only because MYSQL_BIND also serves for output;
      // parameters are just read.
      b.buffer = const_cast<char*>(v.texto().data());
      tamanhos[i] = static_cast<unsigned long>(v.texto().size());
      b.buffer_length = tamanhos[i];
      b.length = &tamanhos[i];
      break;
    case MySqlValor::Tipo::Inteiro:
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      inteiros[i] = v.inteiro();
      b.buffer = &inteiros[i];
      break;
    case MySqlValor::Tipo::Data:
      datas[i] = ParaMysqlTime(v.data());
      b.buffer_type = MYSQL_TYPE_DATE;
      b.buffer = &datas[i];
      break;
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(stmt_, binds.data()))
    Falha();
  if (mysql_stmt_execute(stmt_))
    Falha();
}

uint64_t MySqlComando::Executa(const std::vector<MySqlValor>& valores) {
  Liga(valores);
  // Connected without the found-rows flag, the server counts rows actually changed: an UPDATE that
  // writes the values already present adds nothing.
  const my_ulonglong n = mysql_stmt_affected_rows(stmt_);
  // The client reports -1 when there is no count, which would otherwise come out as a huge
  // unsigned number.
  return n == static_cast<my_ulonglong>(-1) ? 0 : n;
}

// Runs the statement and copies all its rows as text, whatever the column types. A statement
// without a result set gives an empty list.
std::vector<MySqlLinha> MySqlComando::Consulta(const std::vector<MySqlValor>& valores) {
  my_bool maximo = 1;
  // Has to be set before the result is stored: it makes the client record the longest value of
  // each column, from which the buffers below are sized.
  mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &maximo);
  Liga(valores);
  // Brings the whole result to the client, so the connection is free for other commands
  // afterwards.
  if (mysql_stmt_store_result(stmt_))
    Falha();
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt_),
                                                                &mysql_free_result);
  std::vector<MySqlLinha> linhas;
  if (!meta) {
    mysql_stmt_free_result(stmt_);
    return linhas;
  }
  const unsigned colunas = mysql_num_fields(meta.get());
  MYSQL_FIELD* campos = mysql_fetch_fields(meta.get());
  std::vector<MYSQL_BIND> binds(colunas);
  std::vector<std::string> buffers(colunas);
  std::vector<unsigned long> tamanhos(colunas);
  std::vector<my_bool> nulos(colunas);
  for (unsigned i = 0; i < colunas; ++i) {
    // One byte more than the longest value, so a column with only empty or NULL values still has a
    // real buffer.
    buffers[i].resize(campos[i].max_length + 1);
    std::memset(&binds[i], 0, sizeof binds[i]);
    // Asking for strings makes the client convert numbers and dates to text itself.
    binds[i].buffer_type = MYSQL_TYPE_STRING;
    binds[i].buffer = buffers[i].data();
    binds[i].buffer_length = static_cast<unsigned long>(buffers[i].size());
    binds[i].length = &tamanhos[i];
    binds[i].is_null = &nulos[i];
  }
  if (colunas && mysql_stmt_bind_result(stmt_, binds.data()))
    Falha();
  while (true) {
    const int rc = mysql_stmt_fetch(stmt_);
    if (rc == MYSQL_NO_DATA)
      break;
    // 1 means an error and MYSQL_NO_DATA the end; any other result is taken as a row.
    if (rc == 1)
      Falha();
    MySqlLinha linha(colunas);
    for (unsigned i = 0; i < colunas; ++i)
      if (!nulos[i])
        linha[i] = buffers[i].substr(0, tamanhos[i]);
    linhas.push_back(std::move(linha));
  }
  mysql_stmt_free_result(stmt_);
  return linhas;
}

// --- connection

MySqlConexao::MySqlConexao() = default;

MySqlConexao::~MySqlConexao() {
  Desconecta();
}

// Single check that a connection is open, so callers get an EMySqlError instead of passing a null
// handle to the client.
st_mysql& MySqlConexao::Mysql() const {
  if (!mysql_)
    throw EMySqlError(CR_SERVER_GONE_ERROR, "Conexão com o banco de dados não está aberta");
  return *mysql_;
}

void MySqlConexao::Falha() const {
  throw EMySqlError(mysql_errno(mysql_), mysql_error(mysql_));
}

// Works on a local handle and stores it in mysql_ only once everything has succeeded. After any
// failure the object is therefore simply disconnected, the previous connection having been closed
// first.
void MySqlConexao::Conecta(const MySqlParametros& p) {
  Desconecta();
  MYSQL* m = mysql_init(nullptr);
  if (!m)
    throw EMySqlError(CR_OUT_OF_MEMORY, "Memória insuficiente para o cliente MySQL");
  try {
    const unsigned conexao = p.TempoConexao;
    const unsigned leitura = p.TempoLeitura;
    // Options take effect only when set before mysql_real_connect. The reading time also limits
    // writing.
    Opcao(m, MYSQL_OPT_CONNECT_TIMEOUT, &conexao);
    Opcao(m, MYSQL_OPT_READ_TIMEOUT, &leitura);
    Opcao(m, MYSQL_OPT_WRITE_TIMEOUT, &leitura);
    Opcao(m, MYSQL_OPT_COMPRESS, nullptr);
    Opcao(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    Opcao(m, MARIADB_OPT_RESTRICTED_AUTH, kAutenticacoes);
    // A local socket does not leave the machine, so TLS is demanded only over TCP.
    if (p.Socket.empty())
      ExigeTls(m, p);
    // Named explicitly because the client would otherwise choose a local socket by itself for the
    // host "localhost".
    const unsigned protocolo = p.Socket.empty() ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
    Opcao(m, MYSQL_OPT_PROTOCOL, &protocolo);
    if (!mysql_real_connect(m, p.Socket.empty() ? p.Host.c_str() : nullptr, p.Usuario.c_str(),
                            p.Senha.c_str(), p.Banco.empty() ? nullptr : p.Banco.c_str(), p.Porta,
                            p.Socket.empty() ? nullptr : p.Socket.c_str(), 0))
      throw EMySqlError(mysql_errno(m), TextoDaFalha(m, p));
    // The mode belongs to the session, so it is set on each new connection, before any caller can
    // write through it.
    if (mysql_query(m, kModoSql))
      throw EMySqlError(mysql_errno(m), mysql_error(m));
  } catch (...) {
    mysql_close(m);
    throw;
  }
  mysql_ = m;
}

// May be called repeatedly: the pointer is cleared, so a second call or the destructor finds
// nothing to close.
void MySqlConexao::Desconecta() {
  if (mysql_)
    mysql_close(mysql_);
  mysql_ = nullptr;
}

MySqlComando MySqlConexao::Prepara(const std::string& sql) {
  MYSQL_STMT* stmt = mysql_stmt_init(&Mysql());
  if (!stmt)
    Falha();
  if (mysql_stmt_prepare(stmt, sql.data(), static_cast<unsigned long>(sql.size()))) {
    // The code and text are taken before the statement is closed, because closing frees them.
    const EMySqlError erro(mysql_stmt_errno(stmt), mysql_stmt_error(stmt));
    mysql_stmt_close(stmt);
    throw erro;
  }
  // From here the MySqlComando owns the statement and closes it.
  return MySqlComando(stmt);
}

void MySqlConexao::Executa(const std::string& sql) {
  if (mysql_real_query(&Mysql(), sql.data(), static_cast<unsigned long>(sql.size())))
    Falha();
  // A statement that returns rows by surprise must not leave them pending.
  if (MYSQL_RES* r = mysql_store_result(mysql_))
    mysql_free_result(r);
}

std::vector<MySqlLinha> MySqlConexao::Consulta(const std::string& sql,
                                               const std::vector<MySqlValor>& valores) {
  // The temporary statement lives until the call returns, and the rows are copies, so nothing
  // refers to it afterwards.
  return Prepara(sql).Consulta(valores);
}

void MySqlConexao::IniciaTransacao() {
  Executa("START TRANSACTION");
}

void MySqlConexao::Confirma() {
  if (mysql_commit(&Mysql()))
    Falha();
}

// Does not throw and ignores the outcome, so it can be called while another error is being
// handled; without a connection it does nothing.
void MySqlConexao::Desfaz() noexcept {
  if (mysql_)
    mysql_rollback(mysql_);
}

// Gives empty text both when nothing is open and when the connection runs without TLS, as over a
// local socket.
std::string MySqlConexao::Cifra() const {
  const char* c = mysql_ ? mysql_get_ssl_cipher(mysql_) : nullptr;
  return c ? c : "";
}

// Quotes a name for use in SQL text, where parameters cannot stand for identifiers. A backtick
// inside is doubled so that it does not end the name: a`b becomes `a``b`. The limit of 64 counts
// characters, not bytes, as the server does.
std::string MySqlConexao::Identificador(std::string_view nome) {
  if (nome.empty() || Utf8Length(nome) > 64 || nome.find('\0') != std::string_view::npos)
    throw EMySqlError(CR_UNKNOWN_ERROR,
                      "Nome inválido para o banco de dados: " + std::string(nome));
  return "`" + ReplaceAll(nome, "`", "``") + "`";
}

} // namespace platform

// The web export's settings, its table made when missing, and a load in one transaction whose
// rows are marked only after the commit.

#include "app/data/uExportaWeb.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uDMeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

using platform::DbfRecord;
using platform::MySqlConexao;
using platform::MySqlValor;

namespace {

constexpr const char* kSituacaoAtipica = "Situação Atípica encontrado no Sistema\r\r\r";
constexpr const char* kSemInternet = "Você esta sem conexão com a Internet, Sem Internet";
constexpr const char* kAguarde = "Aguarde Exportando Protocolos/Recibos Web";
constexpr const char* kSecao = "BANCO_WEB";

// The web history table as the maker's side reads it. The engine and character set are
// named so that a load can be undone as a whole and any text of the payroll tables fits.
const char* const kScriptHistorico[] = {
    "NO_REG          MEDIUMINT    NOT NULL AUTO_INCREMENT ,  ",
    "NO_COPIA        varchar(6)   NOT NULL,   ",
    "CNPJ_CPF        varchar(14)  NOT NULL,   ",
    "COD_REG         INT(14)      NOT NULL,   ",
    "EMPRESA         varchar(60)  NOT NULL,   ",
    "EVENTO          varchar(15)  NOT NULL,   ",
    "TIPO            varchar(15)  NOT NULL,   ",
    "TIPO_REG        INT(14)      NOT NULL,   ",
    "REGISTRO        varchar(06)  NOT NULL,   ",
    "OPCAO           varchar(01)  NOT NULL,   ",
    "DATA            date         NOT NULL,   ",
    "HORA            varchar(08)  NOT NULL,   ",
    "MES_REF         varchar(07)          ,   ",
    "PROTOCOLO       varchar(35)          ,   ",
    "COD_RET         varchar(05)          ,   ",
    "NR_RECIBO       varchar(35)          ,   ",
    "NR_ID           varchar(40)          ,   ",
    "VERS_LOTE       varchar(15)          ,   ",
    "DESCRICAO       varchar(200)         ,   ",
    "STATUS          char(1)              ,    ",
    "PRIMARY KEY (NO_REG),                    ",
    "UNIQUE KEY HISTORICO (NO_COPIA, CNPJ_CPF, COD_REG, PROTOCOLO) ",
    ")  ",
};

const char* const kScriptLog[] = {
    "CREATE TABLE LOGHISTORICO    (                          ",
    "NO_REG           MEDIUMINT    NOT NULL AUTO_INCREMENT ,  ",
    "CNPJ_EMP         VARCHAR(18)  NOT NULL ,           ",
    "COPIA            VARCHAR(06)  NOT NULL ,           ",
    "RAZAO            VARCHAR(100) NOT NULL ,           ",
    "COMPUTADOR       VARCHAR(20)  NOT NULL ,           ",
    "USUARIO          VARCHAR(20)  NOT NULL ,           ",
    "TOT_EDOCS        DOUBLE       NOT NULL ,           ",
    "TOT_ENVIADOS     INTEGER      NOT NULL ,           ",
    "HISTORICO        varchar(200),                    ",
    "DTHRENVIO        TIMESTAMP   NOT NULL DEFAULT CURRENT_TIMESTAMP,  ",
    "STATUS           char(1),                         ",
    "PRIMARY KEY  (NO_REG)                             ",
    ")  ",
};

constexpr const char* kOpcoesTabela = " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";

// How a history text goes into its web column. ES_HIST keeps the whole label, key and
// description, so those are cut to the column; every other text must fit as it is.
enum class TAjuste { Exato, Corta, Apara };

struct TColunaTexto {
  const char* nome; // in ES_HIST and in the web table
  std::size_t largura;
  TAjuste ajuste;
  bool opcional; // the installation's ES_HIST may lack it: NULL then
};

constexpr TColunaTexto kColunasTexto[] = {
    {"EVENTO", 15, TAjuste::Exato, false},    {"TIPO", 15, TAjuste::Corta, false},
    {"REGISTRO", 6, TAjuste::Corta, false},   {"OPCAO", 1, TAjuste::Exato, false},
    {"HORA", 8, TAjuste::Apara, false},       {"MES_REF", 7, TAjuste::Exato, true},
    {"PROTOCOLO", 35, TAjuste::Exato, false}, {"COD_RET", 5, TAjuste::Exato, false},
    {"NR_RECIBO", 35, TAjuste::Exato, false}, {"NR_ID", 40, TAjuste::Exato, true},
    {"VERS_LOTE", 15, TAjuste::Exato, false}, {"DESCRICAO", 200, TAjuste::Corta, false},
    {"STATUS", 1, TAjuste::Exato, true},
};

std::string Texto(const DbfRecord& r, const char* campo) {
  return platform::TrimRight(r.GetText(campo));
}

// The reception date, kept as a date or as day/month/year text; 0 when there is none.
platform::TDateTime Data(const DbfRecord& r) {
  const platform::DbfValue v = r.Get("DATA");
  if (v.kind() == platform::DbfValue::Kind::Date || v.kind() == platform::DbfValue::Kind::DateTime)
    return v.asDate();
  platform::TDateTime d = 0;
  return platform::TryStrToDate(platform::Trim(v.asText()), d) ? d : 0;
}

// The identifying values of the load, checked once: they are the same in every row.
void ExigeLargura(const std::string& valor, std::size_t largura, const char* oQue) {
  if (platform::Utf8Length(valor) > largura)
    throw std::runtime_error(std::string(oQue) + " \"" + valor + "\" tem mais de " +
                             std::to_string(largura) + " caracteres");
}

// One row's values in the order of the insert, or why it cannot be loaded.
struct TLinhaWeb {
  std::vector<MySqlValor> valores;
  std::string motivo;
};

TLinhaWeb Converte(const DbfRecord& r, const std::vector<MySqlValor>& identificacao) {
  TLinhaWeb l;
  l.valores = identificacao;
  l.valores.push_back(MySqlValor::Inteiro(r.GetInteger("COD_REG")));
  l.valores.push_back(MySqlValor::Inteiro(r.GetInteger("TIPO_REG")));
  const platform::TDateTime data = Data(r);
  if (platform::IsZeroDate(data)) {
    const std::string texto = platform::Trim(r.GetText("DATA"));
    l.motivo = texto.empty() ? "sem data" : "data inválida \"" + texto + "\"";
    return l;
  }
  l.valores.push_back(MySqlValor::Data(data));
  for (const TColunaTexto& c : kColunasTexto) {
    if (c.opcional && !r.layout().FieldIndex(c.nome)) {
      l.valores.push_back(MySqlValor::Nulo());
      continue;
    }
    std::string valor = Texto(r, c.nome);
    // The program's own codes go as they are written now, however an installation's column
    // or the previous version ("LIBERADO") kept them.
    if (std::string_view(c.nome) == "COD_RET")
      if (const char* codigo = TDMeSocial::CodigoDoPrograma(r))
        valor = codigo;
    if (c.ajuste == TAjuste::Apara)
      valor = platform::Trim(valor);
    if (c.ajuste == TAjuste::Corta)
      valor = platform::Utf8Copy(valor, 0, c.largura);
    else if (platform::Utf8Length(valor) > c.largura) {
      l.motivo = std::string(c.nome) + " \"" + valor + "\" com mais de " +
                 std::to_string(c.largura) + " caracteres";
      return l;
    }
    l.valores.push_back(MySqlValor::Texto(std::move(valor)));
  }
  return l;
}

constexpr const char* kColunasFixas[] = {"NO_COPIA", "CNPJ_CPF", "EMPRESA",
                                         "COD_REG",  "TIPO_REG", "DATA"};

std::string Insercao(const std::string& tabela) {
  std::string colunas, marcas;
  const auto acrescenta = [&](const char* nome) {
    colunas += (colunas.empty() ? "" : ", ") + std::string(nome);
    marcas += marcas.empty() ? "?" : ", ?";
  };
  for (const char* nome : kColunasFixas)
    acrescenta(nome);
  for (const TColunaTexto& c : kColunasTexto)
    acrescenta(c.nome);
  return "INSERT INTO " + MySqlConexao::Identificador(tabela) + " (" + colunas + ") VALUES (" +
         marcas + ")";
}

// The same values over the web row of that NO_REG (bound last).
std::string Substituicao(const std::string& tabela) {
  std::string colunas;
  const auto acrescenta = [&](const char* nome) {
    colunas += (colunas.empty() ? "" : ", ") + std::string(nome) + " = ?";
  };
  for (const char* nome : kColunasFixas)
    acrescenta(nome);
  for (const TColunaTexto& c : kColunasTexto)
    acrescenta(c.nome);
  return "UPDATE " + MySqlConexao::Identificador(tabela) + " SET " + colunas + " WHERE NO_REG = ?";
}

std::string Junta(const char* const* linhas, std::size_t n, const std::string& primeira = "") {
  std::string sql = primeira;
  for (std::size_t i = 0; i < n; ++i)
    sql += (sql.empty() ? "" : "\n") + std::string(linhas[i]);
  return sql;
}

// A row of the history is the same row on the web when the installation, the company, its
// code and its protocol agree: codes restart in every company of a copy, and an old code may
// come back with another batch.
using TChave = std::pair<int64_t, std::string>;

TChave Chave(const DbfRecord& r) {
  return {r.GetInteger("COD_REG"), Texto(r, "PROTOCOLO")};
}

// What the service or the operator answered: a row whose answer changed after it was read for
// the export is not the row that was loaded.
bool MesmaResposta(const DbfRecord& a, const DbfRecord& b) {
  for (const char* campo : {"COD_RET", "NR_RECIBO", "DESCRICAO"})
    if (Texto(a, campo) != Texto(b, campo))
      return false;
  return true;
}

} // namespace

// --- settings

TConfiguracaoWeb TConfiguracaoWeb::Carrega(const std::string& arquivoIni,
                                           platform::CofreSegredos& cofre) {
  const platform::TMemIniFile ini(arquivoIni);
  TConfiguracaoWeb c;
  c.Host = ini.ReadString(kSecao, "HOST", "");
  const int porta = ini.ReadInteger(kSecao, "PORTA", 3306);
  c.Porta = porta > 0 && porta < 65536 ? static_cast<unsigned>(porta) : 3306;
  c.Socket = ini.ReadString(kSecao, "SOCKET", "");
  c.CABundle = ini.ReadString(kSecao, "CABUNDLE", "");
  c.Banco = ini.ReadString(kSecao, "BANCO", "");
  c.Usuario = ini.ReadString(kSecao, "USUARIO", "");
  c.Senha = LeSenhaIni(ini, kSecao, cofre);
  return c;
}

void TConfiguracaoWeb::Salva(const std::string& arquivoIni, platform::CofreSegredos& cofre) const {
  const std::string senha = cripto_e(Senha);
  if (platform::Trim(senha) != senha || senha.find_first_of("\r\n") != std::string::npos ||
      cripto_d(senha) != Senha)
    throw std::runtime_error(
        "A senha do banco de dados Web não pode ser gravada no arquivo de configuração: troque "
        "a senha.");
  platform::TMemIniFile ini(arquivoIni);
  ini.WriteString(kSecao, "HOST", Host);
  ini.WriteInteger(kSecao, "PORTA", static_cast<int>(Porta));
  ini.WriteString(kSecao, "SOCKET", Socket);
  ini.WriteString(kSecao, "CABUNDLE", CABundle);
  ini.WriteString(kSecao, "BANCO", Banco);
  ini.WriteString(kSecao, "USUARIO", Usuario);
  GravaSenhaIni(ini, kSecao, Senha, cofre);
  ini.UpdateFile(platform::TFileAccess::OwnerOnly);
}

// --- export

TExportaWeb::TExportaWeb(TDMeSocial& dm, TConfiguracaoWeb configuracao, TEmpresaWeb empresa,
                         TPortaExportaWeb porta)
    : FDm(dm), FConfiguracao(std::move(configuracao)), FEmpresa(std::move(empresa)),
      FPorta(std::move(porta)) {}

std::string TExportaWeb::NomeTabela() const {
  return FDm.sNomeTabelaDocumento.empty() ? "ES_HIST_" + FDm.sNomeCopia : FDm.sNomeTabelaDocumento;
}

bool TExportaWeb::AbreExporta() {
  FExporta.clear();
  platform::DbfTable& hist = FDm.Tabela("ES_HIST");
  hist.Refresh();
  for (DbfRecord& r : hist.ReadAll())
    if (!platform::Trim(r.GetText("COD_RET")).empty() && Texto(r, "ST_WEB") != "S")
      FExporta.push_back(std::move(r));
  return !FExporta.empty();
}

bool TExportaWeb::ExportaBDMysql() {
  if (FDm.DiretorioEmpresa().empty() || !FEmpresa.Producao || !FConfiguracao.Configurado())
    return false;
  bool marcou = false;
  bool aguardando = false;
  try {
    if (AbreExporta()) {
      if (FPorta.AbreAguarde)
        FPorta.AbreAguarde(kAguarde);
      aguardando = true;
      marcou = Exporta_Es_Hist_Web();
    }
  } catch (const std::exception& e) {
    Avisa(std::string(kSituacaoAtipica) + " =>>ExportaBDMysql \r" + e.what());
  }
  if (aguardando && FPorta.FechaAguarde)
    FPorta.FechaAguarde();
  FExporta.clear();
  return marcou;
}

bool TExportaWeb::Exporta_Es_Hist_Web() {
  FAMarcar.clear();
  FNaoExportados.clear();
  struct Desconecta {
    MySqlConexao& uc;
    ~Desconecta() { uc.Desconecta(); }
  } desconecta{UC};

  if (!AbreTabelasBD() || !ExportaDadosWeb())
    return false;
  UC.Desconecta();
  const int marcados = Marca();
  AvisaNaoExportados();
  return marcados > 0;
}

bool TExportaWeb::AbreTabelasBD() {
  FDm.bChecatabelas = true;
  try {
    platform::MySqlParametros p;
    p.Host = FConfiguracao.Host;
    p.Porta = FConfiguracao.Porta;
    p.Socket = FConfiguracao.Socket;
    p.ArquivoCA = FConfiguracao.CABundle;
    p.Banco = FConfiguracao.Banco;
    p.Usuario = FConfiguracao.Usuario;
    p.Senha = FConfiguracao.Senha;
    p.TempoConexao = FConfiguracao.TempoConexao;
    UC.Conecta(p);
    UCAfterConnect();
    return true;
  } catch (const std::exception& e) {
    FDm.bChecatabelas = false;
    UC.Desconecta();
    const auto* mysql = dynamic_cast<const platform::EMySqlError*>(&e);
    Avisa(mysql && mysql->SemConexao() ? std::string(kSemInternet)
                                       : kSituacaoAtipica + std::string(e.what()));
  }
  return false;
}

void TExportaWeb::UCAfterConnect() {
  struct Limpa {
    bool& b;
    ~Limpa() { b = false; }
  } limpa{FDm.bChecatabelas};
  FTabelaWeb = NomeTabela();
  if (FDm.bChecatabelas)
    Cria_Tabela_BD_Mysql();
}

void TExportaWeb::Cria_Tabela_BD_Mysql() {
  const auto tabelas = UC.Consulta(
      "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
  const auto procura = [&](const std::string& nome) -> std::optional<std::string> {
    for (const auto& t : tabelas)
      if (t[0] && platform::SameTextAscii(*t[0], nome))
        return *t[0];
    return std::nullopt;
  };
  // A server that tells table names by case keeps the name it has.
  if (const auto existente = procura(NomeTabela()))
    FTabelaWeb = *existente;
  else
    UC.Executa(Junta(kScriptHistorico, std::size(kScriptHistorico),
                     "CREATE TABLE " + MySqlConexao::Identificador(FTabelaWeb) +
                         " (                    ") +
               kOpcoesTabela);
  if (!procura("LOGHISTORICO"))
    UC.Executa(Junta(kScriptLog, std::size(kScriptLog)) + kOpcoesTabela);
}

bool TExportaWeb::ExportaDadosWeb() {
  if (FExporta.empty())
    return true;
  try {
    // The company table may keep the CNPJ punctuated and a name longer than the column.
    const std::string cnpj = platform::OnlyDigits(FEmpresa.CnpjCpf);
    const std::string empresa = platform::Utf8Copy(platform::Trim(FEmpresa.Empresa), 0, 60);
    ExigeLargura(FDm.sNomeCopia, 6, "O identificador da cópia");
    ExigeLargura(cnpj, 14, "O CNPJ da empresa");
    if (cnpj.empty())
      throw std::runtime_error("O CNPJ da empresa \"" + FEmpresa.CnpjCpf + "\" não tem dígitos");
    const std::string tabela = MySqlConexao::Identificador(FTabelaWeb);
    const std::vector<MySqlValor> identificacao = {
        MySqlValor::Texto(FDm.sNomeCopia), MySqlValor::Texto(cnpj), MySqlValor::Texto(empresa)};

    UC.IniciaTransacao();
    // The web rows of each history row, oldest first: a table made before it had its unique key
    // may hold one row twice.
    std::map<TChave, std::vector<int64_t>> naWeb;
    for (const auto& l : UC.Consulta("SELECT NO_REG, COD_REG, PROTOCOLO FROM " + tabela +
                                         " WHERE NO_COPIA = ? AND CNPJ_CPF = ? "
                                         "ORDER BY NO_REG FOR UPDATE",
                                     {identificacao[0], identificacao[1]}))
      naWeb[{std::stoll(l[1].value_or("0")), platform::TrimRight(l[2].value_or(""))}].push_back(
          std::stoll(l[0].value_or("0")));

    std::vector<const DbfRecord*> carregados;
    std::set<TChave> carregadasAgora;
    auto insere = UC.Prepara(Insercao(FTabelaWeb));
    std::optional<platform::MySqlComando> substitui, remove;
    // The row offered again was either loaded by an export that could not mark it, or its
    // answer was written over since: either way the web keeps one row with what the history
    // holds now, never the answer it no longer has.
    const auto removeOutras = [&](const std::vector<int64_t>& numeros, std::size_t fica) {
      if (!remove)
        remove.emplace(UC.Prepara("DELETE FROM " + tabela + " WHERE NO_REG = ?"));
      for (std::size_t i = fica; i < numeros.size(); ++i)
        remove->Executa({MySqlValor::Inteiro(numeros[i])});
    };
    for (const DbfRecord& r : FExporta) {
      // Two history rows of one key: the first one's values go, as before.
      if (carregadasAgora.count(Chave(r))) {
        carregados.push_back(&r);
        continue;
      }
      const auto web = naWeb.find(Chave(r));
      TLinhaWeb linha = Converte(r, identificacao);
      if (!linha.motivo.empty()) {
        if (web != naWeb.end()) {
          removeOutras(web->second, 0);
          naWeb.erase(web);
        }
        FNaoExportados.push_back("COD_REG " + Texto(r, "COD_REG") + " (" + Texto(r, "EVENTO") +
                                 " " + Texto(r, "REGISTRO") + "): " + linha.motivo);
        continue;
      }
      if (web != naWeb.end()) {
        if (!substitui)
          substitui.emplace(UC.Prepara(Substituicao(FTabelaWeb)));
        linha.valores.push_back(MySqlValor::Inteiro(web->second.front()));
        substitui->Executa(linha.valores);
        removeOutras(web->second, 1);
      } else {
        insere.Executa(linha.valores);
      }
      carregadasAgora.insert(Chave(r));
      carregados.push_back(&r);
    }
    UC.Confirma();
    FAMarcar = std::move(carregados);
    return true;
  } catch (const std::exception& e) {
    UC.Desfaz();
    FNaoExportados.clear();
    Avisa(std::string(kSituacaoAtipica) + "ExportaDadosWeb\r" + e.what());
    return false;
  }
}

int TExportaWeb::Marca() {
  platform::DbfTable& hist = FDm.Tabela("ES_HIST");
  int marcados = 0;
  for (const DbfRecord* exportado : FAMarcar) {
    // The row read for the export, unless the table changed under it: then the row of the
    // same code and protocol.
    std::optional<DbfRecord> atual;
    if (exportado->recno() <= hist.RecordCount()) {
      DbfRecord r = hist.Read(exportado->recno());
      if (!r.isDeleted() && Chave(r) == Chave(*exportado))
        atual = std::move(r);
    }
    if (!atual)
      for (DbfRecord& r : hist.ReadAll())
        if (Chave(r) == Chave(*exportado)) {
          atual = std::move(r);
          break;
        }
    // Answered again since it was read: the web has the answer before, so it stays offered.
    if (!atual || !MesmaResposta(*atual, *exportado))
      continue;
    atual->SetText("ST_WEB", "S");
    hist.Update(*atual);
    ++marcados;
  }
  return marcados;
}

void TExportaWeb::Avisa(const std::string& mensagem) {
  if (FPorta.Mensagem)
    FPorta.Mensagem(mensagem);
}

void TExportaWeb::AvisaNaoExportados() {
  if (FNaoExportados.empty())
    return;
  std::string texto = "Registros do histórico não exportados para a Web:";
  for (const std::string& linha : FNaoExportados)
    texto += "\r" + linha;
  Avisa(texto);
}

bool ExportaBDMysql(TDMeSocial& dm, const TConfiguracaoWeb& configuracao,
                    const TEmpresaWeb& empresa, const TPortaExportaWeb& porta) {
  return TExportaWeb(dm, configuracao, empresa, porta).ExportaBDMysql();
}

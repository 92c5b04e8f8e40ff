// Copy of the history to the maker's web database: the ES_HIST rows with a return code not
// exported yet, marked exported (ST_WEB "S") once their load is committed. A row answered
// again loses the mark and its web row is replaced.

#pragma once

// They go into the installation's table "ES_HIST_" + copy identifier. Best-effort: without the
// database the operator gets a message and the program goes on; unmarked rows are offered
// again at the next export.

#include "platform/CofreSegredos.h"
#include "platform/DbfRecord.h"
#include "platform/MySql.h"

#include <functional>
#include <string>
#include <vector>

class TDMeSocial;

// Where the web database is, kept in the settings file (section "BANCO_WEB", the password
// scrambled). No host and no socket: the installation does not export. Over TCP the server
// must prove itself with a certificate that chains to CABUNDLE (the system's authorities when
// empty); a local socket needs no TLS.
struct TConfiguracaoWeb {
  std::string Host;
  unsigned Porta = 3306;
  std::string Socket;   // a local server's socket instead of Host
  std::string CABundle; // PEM file of the authorities of the server's certificate
  std::string Banco;
  std::string Usuario;
  std::string Senha;         // in clear here only
  unsigned TempoConexao = 5; // seconds

  bool Configurado() const { return !Host.empty() || !Socket.empty(); }
  static TConfiguracaoWeb
  Carrega(const std::string& arquivoIni,
          platform::CofreSegredos& cofre = platform::CofreSegredos::DaSessao());
  // Owner-only file, the password in the desktop's secret store when the session offers one;
  // a password the file could not give back unchanged is refused.
  void Salva(const std::string& arquivoIni,
             platform::CofreSegredos& cofre = platform::CofreSegredos::DaSessao()) const;
};

// What the main window gives the export besides the data module.
struct TEmpresaWeb {
  std::string CnpjCpf;   // the employer number (edt_IDEMPREGADO)
  std::string Empresa;   // the company name (edt_EMPRESANOME)
  bool Producao = false; // only production exports: restricted-production runs are tests
};

// How the export talks to the operator.
struct TPortaExportaWeb {
  std::function<void(const std::string&)> Mensagem;
  // The wait window: shown with one line before the export, freed after it (the window
  // pumps pending events and pauses briefly, as the operator must see it).
  std::function<void(const std::string&)> AbreAguarde;
  std::function<void()> FechaAguarde;
};

class TExportaWeb {
public:
  // The copy identifier and the web table name are the data module's sNomeCopia and
  // sNomeTabelaDocumento ("ES_HIST_" + copy identifier when it is empty).
  TExportaWeb(TDMeSocial& dm, TConfiguracaoWeb configuracao, TEmpresaWeb empresa,
              TPortaExportaWeb porta);

  // The whole export; false when nothing was marked (also when there was nothing to do).
  bool ExportaBDMysql();

  // Connects, loads and marks; true when at least one history row was marked.
  bool Exporta_Es_Hist_Web();
  // Connects with bChecatabelas set, so that the connection creates missing tables.
  bool AbreTabelasBD();
  void UCAfterConnect();
  // Creates the web history table and the log table when the database lacks them.
  void Cria_Tabela_BD_Mysql();
  // Loads the rows of the export query in one transaction: a row the web table has already
  // (its answer written over since, or loaded by an export that could not mark it) replaces it,
  // and a row that cannot be loaded (named afterwards) takes its old one away. False when the
  // load failed.
  bool ExportaDadosWeb();

  // The history rows with a return code that are not marked exported, in file order.
  const std::vector<platform::DbfRecord>& adsq_ES_HISTExporta() const { return FExporta; }

private:
  bool AbreExporta();
  std::string NomeTabela() const;
  int Marca();
  void Avisa(const std::string& mensagem);
  void AvisaNaoExportados();

  TDMeSocial& FDm;
  TConfiguracaoWeb FConfiguracao;
  TEmpresaWeb FEmpresa;
  TPortaExportaWeb FPorta;
  platform::MySqlConexao UC;
  std::string FTabelaWeb; // the web table's name as the database has it
  std::vector<platform::DbfRecord> FExporta;
  std::vector<const platform::DbfRecord*> FAMarcar; // loaded now or found already loaded
  std::vector<std::string> FNaoExportados;          // rows that cannot be loaded, and why
};

// The entry point for the main window's first activation and closing.
bool ExportaBDMysql(TDMeSocial& dm, const TConfiguracaoWeb& configuracao,
                    const TEmpresaWeb& empresa, const TPortaExportaWeb& porta);

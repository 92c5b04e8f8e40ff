// The start-up rules of the main window that need no window: the command line, where the
// program's files go, the copy identifier, the company's dates and the shortcut codes.
#pragma once

#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TLinhaComando;
struct TPastas;
class TDMeSocial;

// The arguments after the program's name: company folder, user, shortcut code (empty is
// "0"), record keys. Nothing when no company folder is given: the program then says how it
// is called (UsoLinhaComando) and ends with a failure status.
std::optional<TLinhaComando> LeLinhaComando(const std::vector<std::string>& argumentos);
std::string UsoLinhaComando(std::string_view programa);
// "--help" or "-h" as the first argument.
bool PedeAjuda(const std::vector<std::string>& argumentos);

// The process's exit status: 0 only for a normal close.
enum TStatusSaida : int {
  ssNormal = 0,
  ssFalhaEmpresa = 1, // the company could not be opened (tables, lock, read-only folder)
  ssLinhaComando = 2, // missing or bad argument
  ssSemTela = 3,      // no display to open the window on
};

// What keeps the program from starting on that command line, before any window: a message
// naming the argument at fault and the status to end with.
struct TFalhaInicio {
  TStatusSaida Status;
  std::string Mensagem;
};
// Checks the shortcut code and the company folder (exists, is a folder, holds the company's
// tables DADOS, ES_1000 and ES_HIST, may be written). The folder is found as the tables are,
// without regard to the case of a part whose exact name is missing, and
// `linha.DiretorioEmpresa` becomes its name on disk: the program opens the company by it.
std::optional<TFalhaInicio> VerificaInicio(TLinhaComando& linha);

// The user's folders: settings under $XDG_CONFIG_HOME/varnelo, work and exchange files under
// $XDG_DATA_HOME/varnelo (the usual defaults under $HOME), created owner-only; without a home
// folder, or with a folder that is not the user's own, it throws std::runtime_error with the
// operator's message. The schemas are the "Schemas" folder beside the program when there is
// one, else `schemasInstalados`.
TPastas PastasDoUsuario(const std::string& pastaExecutavel, const std::string& schemasInstalados);

// What a run stopped by a kill left for the start on the company `dm` has open: temporary
// files of atomic writes (only ours, by their pattern, in the program's own folders and for
// our tables and indexes beside the company's), and batches the service received whose rows
// never reached the history, which are written now; once per company, the rows an earlier
// version wrote are read from their events as sent (TDMeSocial::RevisaHistoricoAnterior).
// Returns messages for the operator (none when all went well).
std::vector<std::string> RecuperaInicio(TDMeSocial& dm, const TPastas& pastas);

// The system root: the company folder's parent, absolute, ending with "/"; "" without a
// company folder.
std::string PathSistema(const std::string& diretorioEmpresa);
// The control table's first CAMPO1, unscrambled: its characters 1-2 and 4-6.
std::string IdentificadorCopia(const std::string& campo1Decifrado);
// Reads the copy identifier from "CONTROLE.QB" of the system root; raises when the table or
// its row is missing.
std::string LeIdentificadorCopia(const std::string& pathSistema);

// The first day of the month after the one that holds (start of eSocial + 60 days).
platform::TDateTime InicioPeriodicos(platform::TDateTime dtInicio);
// "MM/YYYY" of the payroll month becomes "YYYY-MM".
std::string MesFolhaDe(const std::string& MES_FO);
// A CNPJ of 14 characters whose characters 9-12 are not "0001" is a branch's.
bool EstabelecimentoFilial(const std::string& idEmpregador);
// The environment text of the status bar is BuscaAmbiente's (uConfiguracaoEmpresa.h).

// What a shortcut code does at the first showing. `Grupo` is set into the group choice
// before (-1: left as it is); a non-empty `Evento` hands the record to the individual mode
// with that caption.
struct TAtalho {
  int Codigo;
  int Grupo;
  const char* Evento;
};
// The row of the code, or nothing for a code without one.
const TAtalho* BuscaAtalho(int codigo);

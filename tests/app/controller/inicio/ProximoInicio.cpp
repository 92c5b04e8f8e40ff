// The program's start on a company, without its window and in a process of its own: a test
// runs it after another process has left the company, so nothing in memory carries over. It
// opens the company as the window's first showing does, from the user's settings (the XDG
// folders of its environment), reports what the start found, answers the pending protocol as
// the operator would (the batch query), and closes the company.
//
//   proximo_inicio <company folder> <schemas folder> [em <min>] [conta | mata <n>]
//   proximo_inicio <company folder> <schemas folder> [em <min>] envia <batch box>
//                  [conta | mata <n> | falha <n>]
//   proximo_inicio <company folder> <schemas folder> [em <min>] libera
//                  [conta | mata <n> | falha <n>]
//   proximo_inicio <company folder> <schemas folder> [em <min>] chegaram <receipts file>
//                  [conta | mata <n> | falha <n>]
//
// Its clock stands at 14/07/2018 12:00, or <min> minutes later: events are stamped with it, so
// an event built again in a later run has an identifier of its own, as it would in life.
//
// Prints "pendente 0" or "pendente 1", then each message shown to the operator as
// "mensagem <text>" (line breaks as "|"). Ends with 1 when the company did not open. With
// "conta" it also prints "alteracoes <n>", the changes the recording of the answer made to
// table and index files; with "mata <n>" it kills itself (SIGKILL) just before the n-th.
//
// With "envia" it answers nothing at the start: it ticks the batch group's box (c_Lote_1005...)
// and runs the batch send, which settles what is pending first as the program does. It prints
// "lote 0" when the window's batch button was off at that moment (the operator could not have
// pressed it). The changes are counted from the moment the batch is about to be posted to the
// run's end, so through the recording of the send's rows and then of its query's results;
// "conta" also prints "ate_consulta <n>", the changes made before the query began (the send's
// own). "falha <n>" makes the n-th change fail as a full disk does, and the run goes on as the
// program takes it.
//
// With "libera" it presses the batch query at the start as an operator who checked the portal:
// "Não" to sending a kept batch again, "Sim" to every release. The changes are counted from the
// press to its end. "chegaram" is the same operator who found the events on the portal: every
// release question is answered "Chegaram", with each event's receipt as the file gives it (one
// "<Id>=<receipt>" per line).

#include "app/controller/uInicio.h"
#include "platform/DbfChangeHook.h"
#include "platform/DbfField.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Acao { Nenhuma, Conta, Mata, Falha };

struct Modo {
  double minutos = 0;  // the clock's start after 14/07/2018 12:00
  std::string caixa;   // the batch group sent; empty: the start answers the pending protocol
  bool libera = false; // the start's query releases what the service cannot answer
  std::string recibos; // with "chegaram": the file of the receipts the portal shows
  Acao acao = Acao::Nenhuma;
  long n = 0;
};

std::optional<Modo> LeModo(std::vector<std::string> args) {
  Modo m;
  if (args.size() >= 2 && args[0] == "em") {
    m.minutos = std::atol(args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() >= 2 && args[0] == "envia") {
    m.caixa = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!args.empty() && args[0] == "libera") {
    m.libera = true;
    args.erase(args.begin());
  } else if (args.size() >= 2 && args[0] == "chegaram") {
    m.libera = true;
    m.recibos = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty())
    return m;
  if (args.size() == 1 && args[0] == "conta") {
    m.acao = Acao::Conta;
    return m;
  }
  const bool falha = args[0] == "falha" && (!m.caixa.empty() || m.libera);
  if (args.size() != 2 || (args[0] != "mata" && !falha))
    return std::nullopt;
  m.acao = falha ? Acao::Falha : Acao::Mata;
  m.n = std::atol(args[1].c_str());
  return m.n > 0 ? std::optional(m) : std::nullopt;
}

void Mostra(const std::vector<std::string>& mensagens) {
  for (std::string m : mensagens) {
    std::replace(m.begin(), m.end(), '\r', '|');
    std::replace(m.begin(), m.end(), '\n', '|');
    std::printf("mensagem %s\n", m.c_str());
  }
}

// Counts every change to table, index and kept-batch files; at the mode's n-th it kills the
// process or fails the change with the error a full disk gives.
void InstalaGancho(const Modo& modo, long& alteracoes) {
  platform::SetDbfChangeHook([&modo, &alteracoes] {
    if (++alteracoes != modo.n)
      return;
    if (modo.acao == Acao::Mata)
      std::raise(SIGKILL);
    if (modo.acao == Acao::Falha)
      throw platform::EDbfError("No space left on device");
  });
}

// The hook goes in when the batch is about to be posted (the program keeps it just then);
// when the first query is about to go, the send's rows are recorded. Returns the changes made
// before that query (all of them when none went).
long EnviaLote(TControladorTeste& c, const Modo& modo, long& alteracoes) {
  std::printf("lote %d\n", c.Tela().Bnt_Lote_Tabelas.Enabled ? 1 : 0);
  bool postado = false;
  long ateConsulta = -1;
  c.ZEVeeSocial1.OnTransmissaoEventos = [&](const std::string& xml, TeSocialEventos tipo) {
    if (tipo == TeSocialEventos::eseEnvioLote && !postado) {
      postado = true;
      InstalaGancho(modo, alteracoes);
    } else if (tipo == TeSocialEventos::eseEnvioConsulta && postado && ateConsulta < 0) {
      ateConsulta = alteracoes;
    }
    c.TransmissaoEventos(xml, tipo);
  };
  c.CaixaDoLote(modo.caixa).Checked = true;
  c.Bnt_Lote_TabelasClick();
  platform::SetDbfChangeHook(nullptr);
  return ateConsulta < 0 ? alteracoes : ateConsulta;
}

// Yes to every question; with `libera`, the operator who checked the portal: a kept batch is
// not sent again, what waits is released.
class TPortaLibera : public TPortaTeste {
public:
  explicit TPortaLibera(const Modo& modo) : FLibera(modo.libera), FChegaram(!modo.recibos.empty()) {
    std::ifstream arquivo(modo.recibos);
    for (std::string linha; std::getline(arquivo, linha);)
      if (const std::size_t igual = linha.find('='); igual != std::string::npos)
        RecibosPorId[linha.substr(0, igual)] = linha.substr(igual + 1);
  }
  bool Confirma(const std::string& pergunta) override {
    Perguntas.push_back(pergunta);
    return !FLibera || pergunta.find("Deseja reenviá-lo") == std::string::npos;
  }
  TRespostaLiberacao PerguntaLiberacao(const std::string& pergunta) override {
    if (!FChegaram)
      return TPortaTeste::PerguntaLiberacao(pergunta);
    Perguntas.push_back(pergunta);
    return TRespostaLiberacao::Chegaram;
  }

private:
  bool FLibera, FChegaram;
};

} // namespace

int main(int argc, char** argv) {
  const std::optional<Modo> lido =
      argc >= 3 ? LeModo(std::vector<std::string>(argv + 3, argv + argc)) : std::nullopt;
  if (!lido) {
    std::fprintf(stderr, "uso: proximo_inicio <pasta da empresa> <pasta dos schemas> "
                         "[em <minutos>] [envia <caixa do lote> | libera | chegaram <recibos>] "
                         "[conta | mata <n> | falha <n>]\n");
    return 2;
  }
  const Modo modo = *lido;
  long alteracoes = 0, ateConsulta = 0;
  const TPastas pastas =
      PastasDoUsuario(std::filesystem::path(argv[0]).parent_path().string(), argv[2]);
  TPortaLibera porta(modo);
  // 14/07/2018 12:00, as the run that was interrupted
  TRelogioTeste relogio{43295.5 + modo.minutos / (24 * 60)};
  TControladorTeste c(porta, relogio, pastas);

  c.FormCreate(*LeLinhaComando({argv[1], "ana", "0"}));
  if (!c.FormShow()) {
    Mostra(porta.Mensagens);
    return 1;
  }
  c.FormActivate();
  // The service answers at once here: a loaded machine (the sanitizers, two cores) must not turn
  // a slow answer into a time-out that skips the changes the test stops at.
  c.ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(30000);
  std::printf("pendente %d\n", c.bConsultaProtocoloPendente ? 1 : 0);
  if (!modo.caixa.empty()) {
    ateConsulta = EnviaLote(c, modo, alteracoes);
  } else if (modo.libera) {
    InstalaGancho(modo, alteracoes);
    c.btn_Consulta_Protocolo_loteClick();
    platform::SetDbfChangeHook(nullptr);
    std::printf("perguntas %zu\n", porta.Perguntas.size());
  } else if (c.bConsultaProtocoloPendente) {
    InstalaGancho(modo, alteracoes);
    c.btn_Consulta_Protocolo_loteClick();
    platform::SetDbfChangeHook(nullptr);
  }
  if (modo.acao == Acao::Conta)
    std::printf("alteracoes %ld\n", alteracoes);
  if (modo.acao == Acao::Conta && !modo.caixa.empty())
    std::printf("ate_consulta %ld\n", ateConsulta);
  c.FormClose();
  Mostra(porta.Mensagens);
  return 0;
}

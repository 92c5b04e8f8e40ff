// The identifier's second: never the same identifier twice for one employer number, whether the
// clock goes back between two runs, was once set ahead, or two processes of that number write in
// the same second. Only the second moves; the sequence, which the history finds a record by,
// stays. A clock set ahead once does not drag the identifiers that follow.

#include "EventProbe.h"

#include "esocial/core/pcesRelogio.h"
#include "esocial/core/pcesSegundosId.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "support/TestEnv.h"

#include "support/CpuClock.h"
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using testenv::TeSocialTestOwner;

namespace {

const platform::TDateTime kAgora = platform::EncodeDateTime(2018, 7, 1, 9, 5, 3);
const char* const kCnpj = "11222333000181";
const char* const kNumero = "11222333000000"; // the identifier's 14 digits for that CNPJ

// The folder and the clock of one test, handed back when it ends.
class SegundosId : public ::testing::Test {
protected:
  testenv::TempDir dir;
  void SetUp() override { DefinePastaSegundosId(dir.path().string(), this); }
  void TearDown() override {
    LiberaPastaSegundosId(this);
    LiberaRelogioeSocial(this);
  }

  void Relogio(platform::TDateTime t) {
    DefineRelogioeSocial([t] { return t; }, this);
  }
  // The seconds file holds only `arquivo`, the clock stands at kAgora, and the blocks this
  // process took so far are forgotten.
  void ComecaCom(const std::string& arquivo) {
    DefinePastaSegundosId(dir.path().string(), this);
    std::filesystem::remove_all(dir / "identificadores");
    std::filesystem::create_directories(dir / "identificadores");
    testenv::writeFile(dir / "identificadores" / kNumero, arquivo);
    Relogio(kAgora);
  }

  // Identifiers of fresh events with these sequences, as GerarXML gives them.
  std::vector<std::string> Gera(const std::vector<int>& sequencias) {
    std::vector<std::string> ids;
    for (int s : sequencias) {
      TeSocialTestOwner owner;
      TEventoSonda evento(owner);
      evento.ideEmpregador.NrInsc = kCnpj;
      evento.Sequencial = s;
      evento.GerarXML();
      ids.push_back(evento.Id);
    }
    return ids;
  }

  // Runs `corpo` in a process of its own, which writes its identifiers to `saida`, one a line.
  pid_t Processo(const std::string& saida, const std::function<std::vector<std::string>()>& corpo) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      try {
        std::ofstream f(saida);
        for (const std::string& id : corpo())
          f << id << '\n';
      } catch (const std::exception& e) {
        // The reason reaches the test's output, beside the failed exit it causes.
        std::fprintf(stderr, "processo de teste: %s\n", e.what());
        status = 1;
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    return pid;
  }

  // A process of its own that stamps `sequencias` at the clock `t`.
  std::vector<std::string> GeraEmProcesso(platform::TDateTime t, const std::vector<int>& seqs) {
    const auto saida = dir / ("saida" + std::to_string(++FSaidas) + ".txt");
    Espera(Processo(saida.string(), [&] {
      Relogio(t);
      return Gera(seqs);
    }));
    return Linhas(saida);
  }

  // The message of the failure that issued no identifier, or "" when one was issued.
  std::string Recusa(int sequencia = 1) {
    TeSocialTestOwner owner;
    TEventoSonda evento(owner);
    evento.ideEmpregador.NrInsc = kCnpj;
    evento.Sequencial = sequencia;
    try {
      evento.GerarXML();
    } catch (const EZEVeeSocialException& e) {
      EXPECT_TRUE(evento.Id.empty()) << evento.Id;
      EXPECT_TRUE(evento.XML().empty());
      return e.what();
    }
    return "";
  }

  // The refusal a process of its own gets at the clock `t`, which must come within `prazo`: a
  // process that waits past it is stopped, and the test fails instead of hanging.
  std::string RecusaEmProcesso(platform::TDateTime t, std::chrono::seconds prazo) {
    const auto saida = dir / ("recusa" + std::to_string(++FSaidas) + ".txt");
    const pid_t pid = Processo(saida.string(), [&] {
      Relogio(t);
      return std::vector<std::string>{Recusa()};
    });
    const auto fim = std::chrono::steady_clock::now() + prazo;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > fim) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "sem resposta em " << prazo.count() << " s";
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return testenv::readFile(saida);
  }

  int FSaidas = 0;

  static void Espera(pid_t pid) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  static std::vector<std::string> Linhas(const std::filesystem::path& p) {
    std::istringstream in(testenv::readFile(p));
    std::vector<std::string> linhas;
    for (std::string l; std::getline(in, l);)
      linhas.push_back(l);
    return linhas;
  }
};

std::string Segundo(const std::string& id) {
  return id.substr(17, 14);
}

std::string TextoDe(platform::TDateTime t) {
  return platform::FormatDateTime("yyyymmddhhnnss", t);
}

// A text on one line, as a test process reports it.
std::string UmaLinha(std::string texto) {
  for (std::size_t i = 0; (i = texto.find('\n', i)) != std::string::npos;)
    texto.replace(i, 1, "\\n");
  return texto;
}

// Writes stop short once a file would pass `bytes`, as they do at a full disk.
class DiscoCheio {
public:
  explicit DiscoCheio(rlim_t bytes) : FSinal(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &FAntes);
    rlimit limite = FAntes;
    limite.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limite);
  }
  ~DiscoCheio() {
    ::setrlimit(RLIMIT_FSIZE, &FAntes);
    std::signal(SIGXFSZ, FSinal);
  }
  DiscoCheio(const DiscoCheio&) = delete;
  DiscoCheio& operator=(const DiscoCheio&) = delete;

private:
  rlimit FAntes{};
  void (*FSinal)(int);
};

std::vector<int> Sequencias(int n, int vezes) {
  std::vector<int> s;
  for (int v = 0; v < vezes; ++v)
    for (int i = 1; i <= n; ++i)
      s.push_back(i);
  return s;
}

// The parts other than the second are those of the event: kind, employer number, sequence.
void EsperaPartesDoEvento(const std::vector<std::string>& ids, const std::vector<int>& sequencias) {
  ASSERT_EQ(ids.size(), sequencias.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(ids[i].size(), 36u) << ids[i];
    EXPECT_EQ(ids[i].substr(0, 17), std::string("ID1") + kNumero) << ids[i];
    EXPECT_EQ(std::stoi(ids[i].substr(31)), sequencias[i]) << ids[i];
  }
}

} // namespace

TEST_F(SegundosId, SequencesShareTheClocksSecondAndARepeatedOneTakesTheNext) {
  Relogio(kAgora);
  const std::vector<int> seqs = {1, 2, 3, 1, 1, 2};
  const std::vector<std::string> ids = Gera(seqs);
  EsperaPartesDoEvento(ids, seqs);
  const std::vector<std::string> segundos = {"20180701090503", "20180701090503", "20180701090503",
                                             "20180701090504", "20180701090505", "20180701090504"};
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Segundo(ids[i]), segundos[i]) << i;
  // The file holds the block of seconds the process took: to the end of the next minute,
  // recorded from the start of the clock's.
  EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero),
            "20180701090500 20180701090659\n");
}

// A clock set back between two runs stamps its own seconds, an hour earlier, and repeats none;
// back at the first run's second, the next run steps past what the first one took.
TEST_F(SegundosId, AClockSetBackStampsItsOwnSecondsAndRepeatsNone) {
  const std::vector<int> seqs = Sequencias(20, 2);
  const std::vector<std::string> run1 = GeraEmProcesso(kAgora, seqs);
  const std::vector<std::string> run2 = GeraEmProcesso(kAgora - 1.0 / 24, seqs);
  const std::vector<std::string> run3 = GeraEmProcesso(kAgora, seqs);
  std::set<std::string> todos;
  for (const auto* run : {&run1, &run2, &run3}) {
    EsperaPartesDoEvento(*run, seqs);
    for (const std::string& id : *run)
      EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
  EXPECT_EQ(Segundo(run1.front()), "20180701090503");
  EXPECT_EQ(Segundo(run2.front()), "20180701080503");
  std::string ultimo;
  for (const std::string& id : run1)
    ultimo = std::max(ultimo, Segundo(id));
  for (const std::string& id : run3)
    EXPECT_GT(Segundo(id), ultimo) << id;
}

// Within one run as well: the clock set back takes its own second, not the block the run holds;
// forward again, the run's own seconds serve, past the sequence's; back once more, the seconds
// taken before are not free.
TEST_F(SegundosId, AClockSetBackWithinARunTakesItsOwnSecond) {
  const platform::TDateTime antes = platform::EncodeDateTime(2018, 7, 1, 8, 5, 3);
  std::vector<std::string> segundos;
  for (const platform::TDateTime t : {kAgora, antes, kAgora, antes}) {
    Relogio(t);
    segundos.push_back(Segundo(Gera({1}).at(0)));
  }
  EXPECT_EQ(segundos, (std::vector<std::string>{"20180701090503", "20180701080503",
                                                "20180701090504", "20180701080700"}));
}

// A run under a clock set four years ahead leaves its seconds in the file; the clock put right,
// identifiers carry the present again, and a later run at the wrong clock's second repeats none.
// A clock stepped back a few seconds during a run takes the free seconds of the block the run
// holds, not a block an identifier: 500 events stay within that block, and another program at
// the right clock stays within a block of its own clock. No identifier is issued twice.
TEST_F(SegundosId, AClockSteppedBackDuringARunStaysWithinItsBlock) {
  const platform::TDateTime atras = kAgora - 5.0 / 86400;
  const std::vector<int> seqs = Sequencias(100, 5);
  const auto ate = [](platform::TDateTime relogio) { return TextoDe(relogio + 120.0 / 86400); };
  Relogio(kAgora);
  std::vector<std::string> run = Gera({1});
  Relogio(atras);
  for (const std::string& id : Gera(seqs))
    run.push_back(id);
  const std::vector<std::string> outro = GeraEmProcesso(kAgora, Sequencias(100, 1));
  std::set<std::string> todos;
  for (const std::string& id : run) {
    EXPECT_LE(Segundo(id), ate(atras)) << id;
    EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
  EsperaPartesDoEvento(outro, Sequencias(100, 1));
  for (const std::string& id : outro) {
    EXPECT_LE(Segundo(id), ate(kAgora)) << id;
    EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
}

// Short runs one after another at one clock (the payroll product starts the program once a
// record) each give back what their block left unused, once done with the folder or at their
// end: the last run's identifiers stay within a block of the clock. A forked child that stamped
// nothing gives back nothing of its parent's.
TEST_F(SegundosId, RunsOneAfterAnotherGiveBackTheirUnusedSecondsAndStayAtTheClock) {
  std::set<std::string> todos;
  // Each run would take a block of a minute or more: 24 of them would reach far past the clock.
  for (int run = 0; run < 24; ++run) {
    const auto saida = dir / ("run" + std::to_string(run) + ".txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      Relogio(kAgora);
      std::ofstream(saida) << Gera({run % 7 + 1}).at(0) << '\n';
      if (run % 4 != 3)
        DefinePastaSegundosId(dir.path().string(), this); // a company closed
      else
        std::exit(0); // a normal end
      ::_exit(0);
    }
    Espera(pid);
    for (const std::string& id : Linhas(saida))
      EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
  ASSERT_EQ(todos.size(), 24u);
  for (const std::string& id : todos)
    EXPECT_LE(Segundo(id), TextoDe(kAgora + 120.0 / 86400)) << id;

  Relogio(kAgora);
  const std::string proprio = Gera({9}).at(0);
  const pid_t filho = ::fork();
  if (filho == 0)
    std::exit(0);
  Espera(filho);
  const std::vector<std::string> depois = Gera({9, 9});
  EXPECT_TRUE(todos.insert(proprio).second);
  for (const std::string& id : depois)
    EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  for (const std::string& id : GeraEmProcesso(kAgora, {9, 9, 9}))
    EXPECT_TRUE(todos.insert(id).second) << "the parent's seconds went to another: " << id;
}

TEST_F(SegundosId, AStateLeftAheadByAWrongClockDoesNotDragLaterIdentifiers) {
  const platform::TDateTime errado = platform::EncodeDateTime(2030, 3, 4, 10, 0, 0);
  const platform::TDateTime certo = platform::EncodeDateTime(2026, 3, 4, 10, 0, 0);
  const std::vector<int> seqs = Sequencias(10, 3);
  const std::vector<std::string> adiante = GeraEmProcesso(errado, seqs);
  const std::vector<std::string> depois = GeraEmProcesso(certo, seqs);
  const std::vector<std::string> outraVez = GeraEmProcesso(errado, seqs);
  std::set<std::string> todos;
  for (const auto* run : {&adiante, &depois, &outraVez}) {
    EsperaPartesDoEvento(*run, seqs);
    for (const std::string& id : *run)
      EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
  for (const std::string& id : depois)
    EXPECT_EQ(Segundo(id).substr(0, 12), "202603041000") << id;
  EXPECT_EQ(Segundo(depois.front()), "20260304100000");
}

TEST_F(SegundosId, TwoProcessesOfOneEmployerInTheSameSecondShareNoIdentifier) {
  const std::vector<int> seqs = Sequencias(50, 4);
  std::vector<std::filesystem::path> saidas;
  std::vector<pid_t> processos;
  for (int p = 0; p < 3; ++p) {
    saidas.push_back(dir / ("p" + std::to_string(p) + ".txt"));
    processos.push_back(Processo(saidas.back().string(), [&] {
      Relogio(kAgora);
      return Gera(seqs);
    }));
  }
  for (pid_t pid : processos)
    Espera(pid);
  std::set<std::string> todos;
  for (const auto& s : saidas) {
    const std::vector<std::string> ids = Linhas(s);
    EsperaPartesDoEvento(ids, seqs);
    for (const std::string& id : ids)
      EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
  }
  EXPECT_EQ(todos.size(), 3 * seqs.size());
}

TEST_F(SegundosId, ASecondAnotherProcessRecordedIsNeverStamped) {
  std::filesystem::create_directories(dir / "identificadores");
  testenv::writeFile(dir / "identificadores" / kNumero,
                     "20180701090520 20180701100059\n20180701090500 20180701090510\n");
  Relogio(kAgora);
  const std::vector<std::string> ids = Gera({7, 8});
  EsperaPartesDoEvento(ids, {7, 8});
  EXPECT_EQ(Segundo(ids[0]), "20180701090511");
  EXPECT_EQ(Segundo(ids[1]), "20180701090511");
  // The process's block stops where another's seconds begin; its line is added to the file.
  EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero),
            "20180701090520 20180701100059\n20180701090500 20180701090510\n"
            "20180701090500 20180701090519\n");
}

// Lines are added a block at a time and the file is written whole, in one step, once they pile
// up: a long run leaves a short file. A line a crash cut while it was added counts for nothing.
TEST_F(SegundosId, AddedLinesAreJoinedAndACutLastLineCountsForNothing) {
  std::filesystem::create_directories(dir / "identificadores");
  testenv::writeFile(dir / "identificadores" / kNumero,
                     "20180701090000 20180701090059\n2018070109");
  std::set<std::string> ids;
  for (int i = 0; i < 300; ++i) {
    Relogio(kAgora + i * 30.0 / 86400);
    ids.insert(Gera({i + 1}).at(0));
  }
  EXPECT_EQ(ids.size(), 300u);
  const std::vector<std::string> linhas = Linhas(dir / "identificadores" / kNumero);
  EXPECT_LT(linhas.size(), 66u);
  ASSERT_FALSE(linhas.empty());
  EXPECT_EQ(linhas.front(), "20180701090000 20180701090059");
  EXPECT_EQ(linhas.size() > 1 ? linhas[1].substr(0, 14) : "", "20180701090500");
}

// A file corrected in an editor that saves no final line break: its last line is whole, and its
// seconds stay taken; so is a second alone, typed in or ending in a return, which the program
// never writes. The next line the program adds starts a line of its own, and the file reads back
// with both, in a process of its own.
TEST_F(SegundosId, AWholeLastLineWithoutItsLineBreakCountsAsTaken) {
  struct Caso {
    std::string arquivo, segundo, acrescida, seguinte;
  };
  const std::vector<Caso> casos = {
      {"20180701080000 20180701080059\n20180701090000 20180701090659", "20180701090700",
       "20180701090500 20180701090859", "20180701090900"},
      {"20180701090000 20180701090659\r", "20180701090700", "20180701090500 20180701090859",
       "20180701090900"},
      {"20180701090503\r", "20180701090504", "20180701090500 20180701090659", "20180701090700"},
      {"20180701090503", "20180701090504", "20180701090500 20180701090659", "20180701090700"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    ComecaCom(c.arquivo);
    EXPECT_EQ(Segundo(Gera({1}).at(0)), c.segundo);
    EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero),
              c.arquivo + "\n" + c.acrescida + "\n");
    const std::vector<std::string> outro = GeraEmProcesso(kAgora, {1});
    ASSERT_EQ(outro.size(), 1u);
    EXPECT_EQ(Segundo(outro[0]), c.seguinte);
  }
}

// What a full disk or a crash leaves of an added line: a last line without its line break that
// stops short of one the program writes. The writer stamped none of its seconds, so they are
// free: the clock's second is issued, the file is written whole without that beginning, and
// another process reads it well.
TEST_F(SegundosId, ALastLineCutShortOfAWholeOneCountsForNothing) {
  const std::string antes = "20180701080000 20180701080059\n";
  for (const char* cortada :
       {"2", "2018070109", "2018073", "2018043", "201802", "2018022", "2018070109050",
        "20180701090500 ", "20180701090500 2", "20180701090500 2018070109065",
        "20180701090500 2019", "20180701090500 20180702"}) {
    SCOPED_TRACE(cortada);
    ComecaCom(antes + cortada);
    EXPECT_EQ(Segundo(Gera({1}).at(0)), "20180701090503");
    EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero),
              antes + "20180701090500 20180701090659\n");
    const std::vector<std::string> outro = GeraEmProcesso(kAgora, {1});
    ASSERT_EQ(outro.size(), 1u);
    EXPECT_EQ(Segundo(outro[0]), "20180701090700");
  }
}

// The ranges stay a thousand: the oldest join into one from the first second an identifier
// carries, so a clock set back below them steps past that range and repeats nothing.
TEST_F(SegundosId, TheOldestRangesJoinIntoOneThatStillCountsAsTaken) {
  std::filesystem::create_directories(dir / "identificadores");
  std::string faixas;
  for (int i = 0; i < 1000; ++i) {
    const platform::TDateTime s = kAgora - 1 + i * 60.0 / 86400;
    const std::string texto =
        platform::FormatDateTime("yyyymmddhhnnss", s); // one second every minute
    faixas += texto + " " + texto + "\n";
  }
  testenv::writeFile(dir / "identificadores" / kNumero, faixas);
  Relogio(kAgora + 1);
  ASSERT_EQ(Gera({1}).size(), 1u);
  const std::vector<std::string> linhas = Linhas(dir / "identificadores" / kNumero);
  ASSERT_EQ(linhas.size(), 1000u);
  const std::string primeira =
      platform::FormatDateTime("yyyymmddhhnnss", kAgora - 1 + 60.0 / 86400);
  EXPECT_EQ(linhas.front(), "20000101000000 " + primeira);
  Relogio(kAgora - 1);
  const std::vector<std::string> ids = Gera({1});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_GT(Segundo(ids[0]), primeira);
}

// A large file is pruned in time linear in its size, under the lock every process waits for; the
// oldest ranges still join into one from the first second an identifier carries.
TEST_F(SegundosId, AFileOfManyRangesIsPrunedQuickly) {
  constexpr int kFaixas = 300000; // one second every minute, from a day of 2017 on
  const platform::TDateTime inicio = platform::EncodeDate(2017, 9, 1);
  std::string faixas;
  faixas.reserve(kFaixas * 30);
  std::string primeira; // the range the oldest join into
  for (int i = 0; i < kFaixas; ++i) {
    const std::string dia = platform::FormatDateTime("yyyymmdd", inicio + i / 1440);
    char hora[8];
    std::snprintf(hora, sizeof hora, "%02d%02d00", i % 1440 / 60, i % 60);
    const std::string segundo = dia + hora;
    faixas += segundo + " " + segundo + "\n";
    if (i == kFaixas - 999)
      primeira = segundo;
  }
  std::filesystem::create_directories(dir / "identificadores");
  testenv::writeFile(dir / "identificadores" / kNumero, faixas);
  Relogio(kAgora);
  const auto antes = testenv::ThreadCpuTime();
  const std::vector<std::string> ids = Gera({1});
  const auto duracao = testenv::ThreadCpuTime() - antes;
  // Processor time: pruning one range at a time took 12 s here at full optimisation; the linear
  // pruning takes a few seconds in the sanitizer tree loaded by its other shards.
#ifdef __SANITIZE_ADDRESS__
  constexpr auto kLimite = std::chrono::seconds(20);
#else
  constexpr auto kLimite = std::chrono::seconds(8);
#endif
  EXPECT_LT(duracao, kLimite)
      << std::chrono::duration_cast<std::chrono::milliseconds>(duracao).count() << " ms";
  EXPECT_EQ(Segundo(ids.at(0)), "20180701090503");
  const std::vector<std::string> linhas = Linhas(dir / "identificadores" / kNumero);
  ASSERT_EQ(linhas.size(), 1000u);
  EXPECT_EQ(linhas.front(), "20000101000000 " + primeira);
  EXPECT_EQ(linhas.back(), "20180701090500 20180701090659");
}

// What a process stopped midway left aside (the folder made beside "identificadores", a lock
// file made in it) goes at the next use once a minute old; a younger one may be another
// process's, being made now, and stays, as does every other file.
TEST_F(SegundosId, WhatAStoppedProcessLeftAsideGoesOnceAMinuteOld) {
  const auto pasta = dir / "identificadores";
  std::filesystem::create_directories(pasta);
  const std::string trava = std::string(kNumero) + ".trava";
  for (const char* p : {".identificadores.Ab12Cd", ".identificadores.Ef34Gh"})
    std::filesystem::create_directory(dir / p);
  for (const std::string& p : {trava, trava + ".Ij56Kl", trava + ".Mn78Op", trava + ".x"})
    testenv::writeFile(pasta / p, "");
  testenv::writeFile(dir / ".identificadores.Qr90St.txt", "");
  const auto velho = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const auto& p : {dir / ".identificadores.Ab12Cd", pasta / (trava + ".Ij56Kl"), pasta / trava,
                        pasta / (trava + ".x"), dir / ".identificadores.Qr90St.txt"})
    std::filesystem::last_write_time(p, velho);
  Relogio(kAgora);
  ASSERT_EQ(Gera({1}).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir / ".identificadores.Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(pasta / (trava + ".Ij56Kl")));
  for (const auto& p : {dir / ".identificadores.Ef34Gh", pasta / (trava + ".Mn78Op"), pasta / trava,
                        pasta / (trava + ".x"), dir / ".identificadores.Qr90St.txt"})
    EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

// A line the disk cuts short as it is added (here 16 bytes in, as once left "20180714121000 2")
// is cut back: the file stays as it was and the clerk is told that the disk is full. Once there
// is room, the clock's second is issued and the line added whole.
TEST_F(SegundosId, AnAppendTheDiskCutsShortIsCutBackAndNamesTheFullDisk) {
  const std::string antes = "20180701080000 20180701080059\n";
  const auto arquivo = dir / "identificadores" / kNumero;
  ComecaCom(antes);
  std::string erro;
  {
    const DiscoCheio cheio(antes.size() + 16);
    erro = Recusa();
  }
  EXPECT_NE(erro.find("Não foi possível gravar o controle dos identificadores de eventos em " +
                      arquivo.string() +
                      " (o disco está cheio). Nenhum evento foi gerado: libere espaço no disco "
                      "da pasta de dados do usuário e gere os eventos de novo."),
            std::string::npos)
      << erro;
  EXPECT_EQ(testenv::readFile(arquivo), antes);
  EXPECT_EQ(Segundo(Gera({1}).at(0)), "20180701090503");
  EXPECT_EQ(testenv::readFile(arquivo), antes + "20180701090500 20180701090659\n");
}

TEST_F(SegundosId, AFolderThatCannotBeWrittenIssuesNoIdentifier) {
  testenv::writeFile(dir / "arquivo", "x");
  DefinePastaSegundosId((dir / "arquivo").string(), this);
  Relogio(kAgora);
  EXPECT_NE(Recusa().find("Não foi possível gravar o controle dos identificadores de eventos em " +
                          (dir / "arquivo" / "identificadores" / kNumero).string() +
                          " (a pasta não existe)"),
            std::string::npos);
}

// What no clock stamps: a line that is no date and time, a second outside the years an
// identifier carries (a year of five digits would follow 9999), a range that ends before it
// begins, a line not in the exact form. The file is named and nothing is issued; so too for a
// last line without its line break, unless it stops short of a line the program writes. One the
// program could not have begun (a date no clock carries, a return, a last second before the
// first) is damage however short.
TEST_F(SegundosId, ADamagedFileIsNamedAndIssuesNoIdentifier) {
  std::vector<std::string> arquivos;
  const auto comESemQuebra = [&arquivos](const std::string& linha) {
    arquivos.push_back(linha + "\n");
    arquivos.push_back(linha);
  };
  // Not in the form the program writes.
  for (const char* linha :
       {"2018xx", "20180701090000 20180701090659 ", "20180701090000\t20180701090659",
        "20180701090000  20180701090659", "20180701090000\t", "20180701090000  ",
        "20180701090000 x", "2018070109\r"})
    comESemQuebra(linha);
  // Seconds and ranges no clock stamps.
  for (const char* linha :
       {"99991231235959", "20180701090503 99991231235959", "19991231235959 20180701090503",
        "20180701090510 20180701090500", "3", "1999", "201813", "20180230", "2018070124",
        "201807010960", "20180701090000 2017", "20180701090000 201807010859"})
    comESemQuebra(linha);
  // Beginnings of a line the program writes: damage once whole, with their line break.
  for (const char* linha : {"20180701090503 ", "20180701090000 2018070109"})
    arquivos.push_back(std::string(linha) + "\n");
  for (const std::string& arquivo : arquivos) {
    SCOPED_TRACE(arquivo);
    std::filesystem::create_directories(dir / "identificadores");
    testenv::writeFile(dir / "identificadores" / kNumero, arquivo);
    Relogio(kAgora);
    const std::string erro = Recusa();
    EXPECT_NE(erro.find("O arquivo " + (dir / "identificadores" / kNumero).string()),
              std::string::npos)
        << erro;
    std::string linha = arquivo;
    while (linha.ends_with('\n') || linha.ends_with('\r'))
      linha.pop_back();
    EXPECT_NE(erro.find("está danificado (linha \"" + linha + "\""), std::string::npos) << erro;
    EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero), arquivo);
  }
  // What a crash can leave of a replaced file on some file systems: no line at all.
  testenv::writeFile(dir / "identificadores" / kNumero, "");
  const std::string erro = Recusa();
  EXPECT_NE(erro.find("está danificado (sem nenhuma linha)"), std::string::npos) << erro;
}

// A range that runs more than a day past the clock would have identifiers stamped there: the file
// and the line are named and nothing is issued, also when the line joins one that holds the
// clock. Up to a day past the clock, a range stays valid.
TEST_F(SegundosId, ARangeRunningMoreThanADayPastTheClockIsRefused) {
  struct Caso {
    std::string arquivo, linha, segundo; // the line named, or the second issued
  };
  const std::vector<Caso> casos = {
      {"20180701090000 20991231235959\n", "20180701090000 20991231235959", ""},
      {"20180701080000 20180701080059\n20180701090000 20991231235959",
       "20180701090000 20991231235959", ""}, // a last line without its line break
      {"20180701090000 20180701120000\n20180701120001 20180703000000\n",
       "20180701120001 20180703000000", ""},
      {"20180701090000 20180702090503\n", "", "20180702090504"},
      {"20991231235900 20991231235959\n", "", "20180701090503"}, // not reached from the clock
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    ComecaCom(c.arquivo);
    if (c.linha.empty()) {
      EXPECT_EQ(Segundo(Gera({1}).at(0)), c.segundo);
      continue;
    }
    const std::string erro = Recusa();
    EXPECT_NE(erro.find("O arquivo " + (dir / "identificadores" / kNumero).string() +
                        ", que guarda os segundos usados nos identificadores de eventos deste "
                        "empregador, está danificado (linha \"" +
                        c.linha +
                        "\": vai além de um dia depois da data e hora do computador, 01/07/2018 "
                        "09:05:03). Nenhum evento foi gerado: confira a data e a hora do "
                        "computador"),
              std::string::npos)
        << erro;
    EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero), c.arquivo);
  }

  // A range starting just after the clock is reached once the seconds before it are spent.
  ComecaCom("20180701090506 20991231235959\n");
  EXPECT_EQ(Segundo(Gera({1, 1, 1}).back()), "20180701090505");
  EXPECT_NE(Recusa().find("linha \"20180701090506 20991231235959\": vai além de um dia"),
            std::string::npos);
}

// What stands in place of the seconds file or its lock file is used only when it is a regular
// file, and never waited on: a FIFO would keep the process waiting with the lock held. A FIFO, a
// link (to a file or to nothing) and a device are named at once, and nothing is issued.
TEST_F(SegundosId, AFileThatIsNotARegularOneIsNamedAtOnce) {
  const auto pasta = dir / "identificadores";
  const auto alvo = dir / "alvo";
  testenv::writeFile(alvo, "20180701090000 20180701090059\n");
  using Cria = std::function<int(const std::filesystem::path&)>;
  const std::vector<std::tuple<std::string, std::string, Cria>> tipos = {
      {"FIFO", "um FIFO", [](const auto& p) { return ::mkfifo(p.c_str(), 0666); }},
      {"link", "um link simbólico",
       [&](const auto& p) { return ::symlink(alvo.c_str(), p.c_str()); }},
      {"link sem destino", "um link simbólico",
       [&](const auto& p) { return ::symlink((dir / "nada").c_str(), p.c_str()); }},
      {"dispositivo", "um dispositivo",
       [](const auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)); }},
  };
  for (const std::string& nome : {std::string(kNumero), std::string(kNumero) + ".trava"})
    for (const auto& [tipo, descrito, cria] : tipos) {
      SCOPED_TRACE(nome + ": " + tipo);
      std::filesystem::remove_all(pasta);
      std::filesystem::create_directories(pasta);
      const auto arquivo = pasta / nome;
      if (cria(arquivo) != 0) { // a device is made by root only, and not in every container
        EXPECT_EQ(tipo, "dispositivo") << std::strerror(errno);
        continue;
      }
      const std::string erro = RecusaEmProcesso(kAgora, std::chrono::seconds(30));
      EXPECT_NE(erro.find("O arquivo " + arquivo.string() +
                          ", do controle dos identificadores de eventos, não é um arquivo comum "
                          "(é " +
                          descrito + "). Nenhum evento foi gerado"),
                std::string::npos)
          << erro;
    }
}

TEST_F(SegundosId, NoFreeSecondBeforeTheLastYearIssuesNoIdentifier) {
  std::filesystem::create_directories(dir / "identificadores");
  testenv::writeFile(dir / "identificadores" / kNumero, "20000101000000 29991231235959\n");
  Relogio(platform::EncodeDateTime(2999, 12, 31, 12, 0, 0));
  EXPECT_NE(Recusa().find("Não há data e hora livre para o identificador do evento até o fim "
                          "de 2999"),
            std::string::npos);
}

// The shared-tables folder of an installation: the user's file of the previous version (its
// newest second) is honoured once; the files are everyone's, whatever the user's umask.
class SegundosIdCompartilhados : public SegundosId {
protected:
  testenv::TempDir usuario;
  std::filesystem::path firma0 = dir / "FIRMA0";
  void SetUp() override {
    std::filesystem::create_directories(firma0);
    ::chmod(firma0.c_str(), 02775);
    DefinePastaCompartilhadaSegundosId(firma0.string(), usuario.path().string() + "/", this);
  }
};

// Its newest second at the clock's: every second up to it counts as taken.
TEST_F(SegundosIdCompartilhados, ThePreviousVersionsNewestSecondIsHonouredOnce) {
  std::filesystem::create_directories(usuario / "identificadores");
  const auto anterior = usuario / "identificadores" / kNumero;
  testenv::writeFile(anterior, "20180701090503\n");
  Relogio(kAgora);
  const std::vector<std::string> ids = Gera({1, 2});
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Segundo(ids[0]), "20180701090504");
  EXPECT_EQ(Segundo(ids[1]), "20180701090504");
  EXPECT_EQ(testenv::readFile(firma0 / "identificadores" / kNumero),
            "20000101000000 20180701090503\n20180701090504 20180701090659\n");
  EXPECT_FALSE(std::filesystem::exists(anterior));
  EXPECT_TRUE(std::filesystem::exists(anterior.string() + ".transferido"));
  // A later process of the user, the old file set aside: the shared file still holds it.
  const std::vector<std::string> depois = GeraEmProcesso(kAgora, {1});
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(Segundo(depois[0]), "20180701090700");
}

// Its newest second ahead of the clock was stamped by a clock set ahead: that second alone is
// taken, and identifiers carry the clock's second, not one in 2030.
TEST_F(SegundosIdCompartilhados, APreviousVersionsSecondAheadOfTheClockIsTakenAlone) {
  std::filesystem::create_directories(usuario / "identificadores");
  testenv::writeFile(usuario / "identificadores" / kNumero, "20300304100000\n");
  Relogio(kAgora);
  const std::vector<std::string> ids = Gera({1, 2});
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Segundo(ids[0]), "20180701090503");
  EXPECT_EQ(Segundo(ids[1]), "20180701090503");
  EXPECT_EQ(testenv::readFile(firma0 / "identificadores" / kNumero),
            "20180701090500 20180701090659\n20300304100000 20300304100000\n");
  EXPECT_EQ(Segundo(GeraEmProcesso(platform::EncodeDateTime(2030, 3, 4, 10, 0, 0), {1}).at(0)),
            "20300304100001");
}

// Another process moves the previous version's second in over a block this one holds, and ends
// normally; this one then gives its block back at a company switch. Neither give-back frees a
// second the previous version may have stamped: a clock among them steps past them. At or before
// the other process's clock, the second holds every second up to it; ahead of it, itself alone.
TEST_F(SegundosIdCompartilhados, AGiveBackFreesNoneOfThePreviousVersionsSeconds) {
  const double s = 1.0 / 86400;
  struct Caso {
    platform::TDateTime outro, depois;
  };
  for (const Caso& c : {Caso{kAgora + 100 * s, kAgora + 57 * s},  // 09:06:43, then 09:06:00
                        Caso{kAgora + 7 * s, kAgora + 87 * s}}) { // 09:05:10, then 09:06:30
    SCOPED_TRACE(TextoDe(c.outro));
    const auto troca = [this] {
      DefinePastaCompartilhadaSegundosId(firma0.string(), usuario.path().string() + "/", this);
    };
    troca();
    std::filesystem::remove_all(firma0 / "identificadores");
    std::filesystem::remove_all(usuario / "identificadores");
    Relogio(kAgora);
    ASSERT_EQ(Segundo(Gera({1}).at(0)), "20180701090503"); // its block runs to 09:06:59
    std::filesystem::create_directories(usuario / "identificadores");
    testenv::writeFile(usuario / "identificadores" / kNumero, "20180701090630\n");
    const pid_t outro = ::fork();
    if (outro == 0) {
      Relogio(c.outro);
      Gera({1});
      std::exit(0);
    }
    Espera(outro);
    ASSERT_TRUE(std::filesystem::exists(usuario / "identificadores" /
                                        (std::string(kNumero) + ".transferido")));
    troca();
    Relogio(c.depois);
    EXPECT_EQ(Segundo(Gera({1}).at(0)), "20180701090631");
  }
}

TEST_F(SegundosIdCompartilhados, APreviousVersionsFileThatIsNotARegularOneIsNamedAtOnce) {
  std::filesystem::create_directories(usuario / "identificadores");
  const auto anterior = usuario / "identificadores" / kNumero;
  ASSERT_EQ(::mkfifo(anterior.c_str(), 0666), 0);
  const std::string erro = RecusaEmProcesso(kAgora, std::chrono::seconds(30));
  EXPECT_NE(erro.find("O arquivo " + anterior.string() +
                      ", do controle dos identificadores de eventos, não é um arquivo comum (é um "
                      "FIFO). Nenhum evento foi gerado: peça ao responsável pela instalação que o "
                      "remova ou o troque por um arquivo comum"),
            std::string::npos)
      << erro;
}

// On a real disk of 16 KiB, mounted by root in a process of its own: the file fills its page
// but for 16 bytes, the rest of the disk is taken, and the added line crosses into a page the
// disk no longer has. The clerk is told to have the shared folder's disk freed; the file stays as
// it was, and once the disk has room the clock's second is issued and the line added whole.
TEST_F(SegundosIdCompartilhados, AnAppendCutShortOnAFullDiskLeavesTheFileAsItWas) {
  const auto arquivo = firma0 / "identificadores" / kNumero;
  std::string antes; // 136 lines of 30 bytes: 4080
  for (int i = 0; i < 136; ++i) {
    char linha[64];
    std::snprintf(linha, sizeof linha, "20180630%02d%02d00 20180630%02d%02d09\n", i / 60, i % 60,
                  i / 60, i % 60);
    antes += linha;
  }
  // What follows those lines, or the whole file when they are gone.
  const auto alem = [&] {
    const std::string texto = testenv::readFile(arquivo);
    return UmaLinha(texto.starts_with(antes) ? texto.substr(antes.size()) : "sem elas: " + texto);
  };
  const auto saida = dir / "disco.txt";
  Espera(Processo(saida.string(), [&]() -> std::vector<std::string> {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", firma0.c_str(), "tmpfs", 0, "size=16k,mode=2775") != 0)
      return {"sem disco"};
    DefinePastaCompartilhadaSegundosId(firma0.string(), usuario.path().string() + "/", this);
    std::filesystem::create_directories(firma0 / "identificadores");
    testenv::writeFile(arquivo, antes);
    const int enche = ::open((firma0 / "enche").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string bloco(4096, 'x');
    while (::write(enche, bloco.data(), bloco.size()) > 0) {
    }
    ::close(enche);
    Relogio(kAgora);
    const std::string erro = Recusa();
    const std::string depois = alem();
    std::filesystem::remove(firma0 / "enche");
    const std::string segundo = Segundo(Gera({1}).at(0));
    return {UmaLinha(erro), depois, segundo, alem()};
  }));
  const std::vector<std::string> visto = Linhas(saida);
  if (visto == std::vector<std::string>{"sem disco"})
    GTEST_SKIP() << "no small disk can be mounted here";
  ASSERT_EQ(visto.size(), 4u);
  EXPECT_NE(visto[0].find("Não foi possível gravar o controle dos identificadores de eventos em " +
                          arquivo.string() +
                          " (o disco está cheio). Nenhum evento foi gerado: peça ao responsável "
                          "pela instalação que libere espaço no disco da pasta das tabelas "
                          "compartilhadas (" +
                          firma0.string() + ") e gere os eventos de novo."),
            std::string::npos)
      << visto[0];
  EXPECT_EQ(visto[1], "");
  EXPECT_EQ(visto[2], "20180701090503");
  EXPECT_EQ(visto[3], "20180701090500 20180701090659\\n");
}

TEST_F(SegundosIdCompartilhados, FilesTakeTheSharedFoldersPermissionsWhateverTheUmask) {
  const mode_t antes = ::umask(077);
  Relogio(kAgora);
  const std::vector<std::string> ids = Gera({1});
  ::umask(antes);
  ASSERT_EQ(ids.size(), 1u);
  const auto modo = [](const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  EXPECT_EQ(modo(firma0 / "identificadores"), 02775u);
  EXPECT_EQ(modo(firma0 / "identificadores" / kNumero), 0664u);
  EXPECT_EQ(modo(firma0 / "identificadores" / (std::string(kNumero) + ".trava")), 0664u);
}

// Run as another Linux user (root only can become one); the test's folders are opened to all.
class OutroUsuario {
public:
  explicit OutroUsuario(const std::vector<std::filesystem::path>& pastas) {
    for (const auto& p : pastas)
      ::chmod(p.c_str(), 0755);
  }
  static bool Possivel() { return ::geteuid() == 0; }
  static void Torna(uid_t uid, gid_t gid) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
      throw std::runtime_error("setuid");
  }
};

// Two clerks, each a Linux user of the payroll group, at one clock second, many times over: no
// identifier twice, and neither is refused the other's files.
TEST_F(SegundosIdCompartilhados, TwoUsersOfTheInstallationShareNoIdentifier) {
  if (!OutroUsuario::Possivel())
    GTEST_SKIP() << "needs root to run as two users";
  const OutroUsuario abre({dir.path(), usuario.path()});
  ::chown(firma0.c_str(), 0, 4321);
  ::chmod(firma0.c_str(), 02770);
  const std::vector<int> seqs = Sequencias(30, 2);
  std::set<std::string> todos;
  for (int rodada = 0; rodada < 5; ++rodada) {
    std::vector<std::filesystem::path> saidas;
    std::vector<pid_t> processos;
    for (uid_t uid : {4001u, 4002u}) {
      saidas.push_back(dir / ("u" + std::to_string(uid) + "-" + std::to_string(rodada)));
      testenv::writeFile(saidas.back(), "");
      ::chown(saidas.back().c_str(), uid, 4321);
      processos.push_back(Processo(saidas.back().string(), [&, uid] {
        OutroUsuario::Torna(uid, 4321);
        ::umask(077);
        Relogio(kAgora);
        return Gera(seqs);
      }));
    }
    for (pid_t pid : processos)
      Espera(pid);
    for (const auto& s : saidas) {
      const std::vector<std::string> ids = Linhas(s);
      EsperaPartesDoEvento(ids, seqs);
      for (const std::string& id : ids)
        EXPECT_TRUE(todos.insert(id).second) << "repetido: " << id;
    }
  }
  EXPECT_EQ(todos.size(), 2 * 5 * seqs.size());
}

TEST_F(SegundosIdCompartilhados, ASharedFolderTheUserCannotWriteIssuesNoIdentifier) {
  const auto saida = dir / "erro.txt";
  const auto corpo = [&] {
    Relogio(kAgora);
    return std::vector<std::string>{Recusa()};
  };
  if (OutroUsuario::Possivel()) {
    const OutroUsuario abre({dir.path(), usuario.path()});
    ::chmod(firma0.c_str(), 0755);
    testenv::writeFile(saida, "");
    ::chown(saida.c_str(), 4001, 4001);
    Espera(Processo(saida.string(), [&] {
      OutroUsuario::Torna(4001, 4001);
      return corpo();
    }));
  } else {
    ::chmod(firma0.c_str(), 0555);
    Espera(Processo(saida.string(), corpo));
  }
  const std::string erro = testenv::readFile(saida);
  EXPECT_NE(erro.find("Não foi possível gravar o controle dos identificadores de eventos em " +
                      (firma0 / "identificadores" / kNumero).string() +
                      " (o usuário não tem permissão para gravar nela). Nenhum evento foi "
                      "gerado: peça ao responsável pela instalação que libere a gravação na "
                      "pasta das tabelas compartilhadas"),
            std::string::npos)
      << erro;
  EXPECT_FALSE(std::filesystem::exists(firma0 / "identificadores"));
}

// The identifier's second: never the same identifier twice for one employer number, whether the
// clock goes back between two runs or two processes of that number write in the same second.
// Only the second moves; the sequence, which the history finds a record by, stays.

#include "EventProbe.h"

#include "esocial/core/pcesRelogio.h"
#include "esocial/core/pcesSegundosId.h"
#include "platform/DateTime.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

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
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    return pid;
  }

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
  // The file holds the newest second taken.
  EXPECT_EQ(testenv::readFile(dir / "identificadores" / kNumero), "20180701090505\n");
}

TEST_F(SegundosId, ClockMovedBackAnHourBetweenTwoRunsIssuesNothingAtOrBeforeTheFirstRuns) {
  const std::vector<int> seqs = Sequencias(20, 2);
  const auto saida1 = dir / "run1.txt", saida2 = dir / "run2.txt";
  Espera(Processo(saida1.string(), [&] {
    Relogio(kAgora);
    return Gera(seqs);
  }));
  Espera(Processo(saida2.string(), [&] {
    Relogio(kAgora - 1.0 / 24);
    return Gera(seqs);
  }));
  const std::vector<std::string> run1 = Linhas(saida1), run2 = Linhas(saida2);
  EsperaPartesDoEvento(run1, seqs);
  EsperaPartesDoEvento(run2, seqs);
  std::string ultimo;
  for (const std::string& id : run1)
    ultimo = std::max(ultimo, Segundo(id));
  for (const std::string& id : run2)
    EXPECT_GT(Segundo(id), ultimo) << id;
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
  testenv::writeFile(dir / "identificadores" / kNumero, "20180701100000\n");
  Relogio(kAgora);
  const std::vector<std::string> ids = Gera({7, 8});
  EsperaPartesDoEvento(ids, {7, 8});
  EXPECT_EQ(Segundo(ids[0]), "20180701100001");
  EXPECT_EQ(Segundo(ids[1]), "20180701100001");
}

TEST_F(SegundosId, AFolderThatCannotBeWrittenIssuesNoIdentifier) {
  testenv::writeFile(dir / "arquivo", "x");
  DefinePastaSegundosId((dir / "arquivo").string(), this);
  Relogio(kAgora);
  TeSocialTestOwner owner;
  TEventoSonda evento(owner);
  evento.ideEmpregador.NrInsc = kCnpj;
  evento.Sequencial = 1;
  try {
    evento.GerarXML();
    FAIL() << "gerou " << evento.Id;
  } catch (const EZEVeeSocialException& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "Não foi possível gravar o controle dos identificadores de eventos em " +
                  (dir / "arquivo" / "identificadores" / kNumero).string() +
                  " (a pasta não existe)"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(evento.Id.empty()) << evento.Id;
  EXPECT_TRUE(evento.XML().empty());
}

TEST_F(SegundosId, ADamagedFileIsNamedAndIssuesNoIdentifier) {
  std::filesystem::create_directories(dir / "identificadores");
  testenv::writeFile(dir / "identificadores" / kNumero, "2018xx\n");
  Relogio(kAgora);
  EXPECT_THROW(
      {
        try {
          Gera({1});
        } catch (const EZEVeeSocialException& e) {
          EXPECT_NE(std::string(e.what()).find("está danificado"), std::string::npos) << e.what();
          throw;
        }
      },
      EZEVeeSocialException);
}

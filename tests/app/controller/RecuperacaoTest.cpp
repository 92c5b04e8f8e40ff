// A run killed while it records a batch's results: the program is started again, in a process
// of its own, after a kill at chosen changes to the table and index files, and what it finally
// holds is what a run that was never stopped holds. The history, the totals and the links are
// read back by python3-dbf, the index tags by Perl's XBase::Index.

#include "app/controller/LoteFixture.h"
#include "app/data/EmpresaTeste.h"

#include "app/data/uConfiguracaoEmpresa.h"
#include "platform/CdxFile.h"
#include "platform/CdxOracle.h"
#include "platform/DbfTable.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using Linhas = std::vector<std::map<std::string, std::string>>;

struct Estado {
  Linhas historico, bases, contribuicoes, vinculos;
};

class Recuperacao : public testing::Test, public LoteFixture {
protected:
  // A payroll batch sent, and the query cut off: its rows wait for their results.
  void EnviaFolhaSemResultado() {
    bool parado = false;
    porta.AoBombear = [&] {
      if (!parado && !c->Tela().edProtocolo.Text.empty()) {
        servico.Forma("falha-500");
        parado = true;
      }
    };
    c->CaixaDoLote("c_Lote_1200").Checked = true;
    c->Bnt_Lote_TabelasClick();
    porta.AoBombear = nullptr;
    servico.Forma("normal");
    SalvaConfiguracao();
  }

  // The next start of the program; `extra` is "conta" or "mata <n>".
  std::string Inicio(const std::string& extra = "", int* status = nullptr) {
    return testenv::shellOutput("XDG_CONFIG_HOME='" + (dados / "config").string() +
                                    "' XDG_DATA_HOME='" + (dados / "data").string() + "' '" +
                                    testenv::FerramentaDaBuild("tests/proximo_inicio").string() +
                                    "' '" + firma1 + "' '" + testenv::schemasDir() + "' " + extra +
                                    " 2>&1",
                                status);
  }

  Estado Le() {
    const auto ordenado = [](Linhas l) {
      std::sort(l.begin(), l.end());
      return l;
    };
    return {LeTabela("ES_HIST", {"COD_REG", "PROTOCOLO", "NR_RECIBO", "COD_RET", "DESCRICAO"}),
            ordenado(LeTabela("ES_HINFB",
                              {"COD_REG", "TIPO_REG", "REGISTRO", "CATEGOR", "TIPO", "VALOR"})),
            ordenado(LeTabela("ES_HINFC",
                              {"COD_REG", "TIPO_REG", "REGISTRO", "TPCR", "VRCPSEG", "VRDESCSEG"})),
            Vinculos()};
  }

  // The back-links of the workers without bond (the table's name is upper case on disk).
  Linhas Vinculos() {
    Linhas l;
    auto t = platform::DbfTable::Open(firma1 + "/FOAUTONO", platform::DbfTable::Mode::ReadOnly);
    for (const platform::DbfRecord& r : t->ReadAll())
      l.push_back({{"CODAUT_AUT", r.GetText("CODAUT_AUT")}, {"CDES_REG", r.GetText("CDES_REG")}});
    return l;
  }

  // The index files of the history and of the totals hold every row, as another reader sees.
  void EsperaIndices() {
    empresateste::EsperaTagsDoHistorico(firma1);
    for (const auto& [tabela, indice] :
         {std::pair{"ES_HINFB", "ESCODHFB"}, {"ES_HINFC", "ESCODHFC"}}) {
      auto t = platform::DbfTable::Open(firma1 + "/" + tabela, platform::DbfTable::Mode::ReadOnly);
      std::vector<cdxtest::KeyRecord> chaves;
      for (uint32_t n = 1; n <= t->RecordCount(); ++n)
        chaves.emplace_back(std::to_string(t->Read(n).GetInteger("COD_REG")), n);
      std::stable_sort(chaves.begin(), chaves.end(), [](const auto& a, const auto& b) {
        return std::stol(a.first) < std::stol(b.first);
      });
      EXPECT_EQ(cdxtest::PerlKeys(firma1 + "/" + indice + ".CDX", indice, true), chaves) << indice;
    }
  }

  void Restaura(const fs::path& copia) {
    fs::remove_all(firma1);
    fs::copy(copia, firma1, fs::copy_options::recursive);
  }
};

// The points cover the totals from first to last and every change of the results' recording
// (the last ones): a kill anywhere leaves the batch pending for the next start, which writes
// what is missing, once.
TEST_F(Recuperacao, AKillAtAnyChangeOfARecordingIsMadeGoodByTheNextStart) {
  EnviaFolhaSemResultado();
  const Linhas pendentes = LeTabela("ES_HIST", {"COD_RET"});
  ASSERT_GE(pendentes.size(), 2u);
  const testenv::TempDir copia;
  fs::copy(firma1, copia / "FIRMA1", fs::copy_options::recursive);

  // The run nobody stops, and how many changes it makes.
  const std::string inteira = Inicio("conta");
  ASSERT_NE(inteira.find("pendente 1\nalteracoes "), std::string::npos) << inteira;
  const long alteracoes = std::stol(inteira.substr(inteira.find("alteracoes ") + 11));
  const Estado esperado = Le();
  ASSERT_GT(alteracoes, 10);
  ASSERT_FALSE(esperado.bases.empty()) << "the payroll brings S-5001 totals";
  for (const auto& h : esperado.historico)
    ASSERT_EQ(h.at("COD_RET"), "201");
  EsperaIndices();
  EXPECT_EQ(Inicio(), "pendente 0\n");

  std::set<long> pontos;
  for (long n = 1; n <= alteracoes; n += std::max(1L, alteracoes / 20))
    pontos.insert(n);
  for (long n = std::max(1L, alteracoes - 11); n <= alteracoes; ++n)
    pontos.insert(n);
  for (const long n : pontos) {
    SCOPED_TRACE("killed before change " + std::to_string(n) + " of " + std::to_string(alteracoes));
    Restaura(copia / "FIRMA1");
    int status = 0;
    Inicio("mata " + std::to_string(n), &status);
    ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL))
        << status;
    // The batch's last row is the last one written: until its own last change it is without
    // its result, and the start finds the batch pending.
    const std::string proxima = Inicio();
    if (n < alteracoes) {
      EXPECT_NE(proxima.find("pendente 1\n"), std::string::npos) << proxima;
    }
    const Estado atual = Le();
    EXPECT_EQ(atual.historico, esperado.historico);
    EXPECT_EQ(atual.bases, esperado.bases);
    EXPECT_EQ(atual.contribuicoes, esperado.contribuicoes);
    EXPECT_EQ(atual.vinculos, esperado.vinculos);
    EsperaIndices();
  }
}

// The service took the batch but the history could not (its index refused every write): the
// run stops saying so, the batch is kept, and the next start writes its rows and records
// their results.
TEST_F(Recuperacao, ABatchTheHistoryCouldNotTakeIsWrittenAndQueriedByTheNextStart) {
  bool recusado = false;
  porta.AoBombear = [&] {
    if (!recusado && !c->Tela().Memo_Retorno.Lines.empty() && c->Tela().edProtocolo.Text.empty()) {
      platform::CdxFile::failAfterWrites(0, true);
      recusado = true;
    }
  };
  c->CaixaDoLote("c_Lote_1005").Checked = true;
  c->Bnt_Lote_TabelasClick();
  porta.AoBombear = nullptr;
  platform::CdxFile::failAfterWrites(-1);
  ASSERT_TRUE(recusado);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  ASSERT_FALSE(protocolo.empty());
  EXPECT_TRUE(std::any_of(porta.Mensagens.begin(), porta.Mensagens.end(), [&](const auto& m) {
    return m.starts_with("O lote foi recebido pelo eSocial com o protocolo " + protocolo +
                         ", mas não pôde ser gravado no histórico. Ele ficou guardado");
  })) << testing::PrintToString(porta.Mensagens);
  EXPECT_LT(LeTabela("ES_HIST", {"COD_REG"}).size(), 3u);
  SalvaConfiguracao();

  const std::string proxima = Inicio();
  EXPECT_NE(proxima.find("pendente 1\n"), std::string::npos) << proxima;
  const Linhas hist = LeTabela("ES_HIST", {"COD_REG", "PROTOCOLO", "COD_RET", "NR_RECIBO"});
  ASSERT_EQ(hist.size(), 3u);
  std::set<std::string> codigos;
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("PROTOCOLO"), protocolo);
    EXPECT_EQ(h.at("COD_RET"), "201");
    EXPECT_FALSE(h.at("NR_RECIBO").empty());
    codigos.insert(h.at("COD_REG"));
  }
  EXPECT_EQ(codigos.size(), 3u);
  for (const auto& r : LeTabela("ES_1005", {"CDES_REG"}))
    EXPECT_TRUE(codigos.count(r.at("CDES_REG"))) << r.at("CDES_REG");
  empresateste::EsperaTagsDoHistorico(firma1);
  EXPECT_EQ(Inicio(), "pendente 0\n");
}

} // namespace

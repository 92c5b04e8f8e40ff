// A kept batch the program cannot trust, met by "Envia Lote": a damaged one holds the sends and
// nothing of it is posted or recorded; another company's is left to it and holds nothing; a
// kept batches' folder planted as a link takes no batch, so nothing is posted. The service
// counts what it received and python3-dbf reads the history back.

#include "app/controller/ReinicioFixture.h"

#include "app/data/LoteGuardadoTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LotesDanificados : public testing::Test, public ReinicioFixture {
protected:
  // A send the service fails after the post: its batch stays kept, without protocol.
  fs::path EnviaSemResposta() {
    servico.Forma("falha-500");
    EnviaLote({"c_Lote_1005"});
    servico.Forma("normal");
    const auto lotes = c->DM.LotesGuardados();
    EXPECT_EQ(lotes.size(), 1u);
    EXPECT_TRUE(!lotes.empty() && lotes[0].Reenviavel());
    porta.Mensagens.clear();
    return lotes.empty() ? fs::path() : fs::path(lotes[0].arquivo);
  }
};

// The kept file written again as the program closes it, naming another company folder.
std::string NaPastaDe(std::string texto, const std::string& pasta) {
  const std::size_t empresa = texto.find("EMPRESA=") + 8;
  texto.replace(empresa, texto.find("\r\n", empresa) - empresa, pasta);
  return loteguardadoteste::Refecha(texto);
}

// Cut at half, the kept batch of a send without answer is never offered again nor posted, holds
// every send, and none of its records reaches the history.
TEST_F(LotesDanificados, ADamagedKeptBatchHoldsTheSendsAndNothingOfItIsPosted) {
  const fs::path arquivo = EnviaSemResposta();
  ASSERT_EQ(Lotes.size(), 1u);
  const std::string texto = testenv::readFile(arquivo);
  testenv::writeFile(arquivo, texto.substr(0, texto.size() / 2));

  for (int envio = 0; envio < 2; ++envio) {
    EnviaLote({envio == 0 ? "c_Lote_1005" : "c_Lote_1020"});
    EXPECT_EQ(Lotes.size(), 1u) << "nothing posted";
    EXPECT_TRUE(porta.Perguntas.empty()) << "never offered again";
    EXPECT_FALSE(porta.Mensagens.empty()) << "the hold is told";
    porta.Mensagens.clear();
  }
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
  EXPECT_EQ(testenv::readFile(arquivo), texto.substr(0, texto.size() / 2)) << "left as found";
  const auto pendentes = c->DM.Pendentes();
  ASSERT_EQ(pendentes.size(), 1u);
  EXPECT_EQ(pendentes[0].defeito, "arquivo cortado");
}

// A kept batch that names another company folder (its own, copied or sharing this DocseSocial)
// holds nothing here: the send goes with this company's events, the other batch is never
// posted nor recorded here, and it stays for its company.
TEST_F(LotesDanificados, AnotherCompanysKeptBatchIsLeftToItAndHoldsNothing) {
  const fs::path arquivo = EnviaSemResposta();
  ASSERT_EQ(Lotes.size(), 1u);
  const fs::path outra = fs::path(firma1).parent_path() / "OUTRA";
  fs::create_directories(outra);
  const std::string texto = NaPastaDe(testenv::readFile(arquivo), outra.string());
  testenv::writeFile(arquivo, texto);

  const auto lotes = c->DM.LotesGuardados();
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_TRUE(lotes[0].outraEmpresa) << lotes[0].defeito;
  EnviaLote({"c_Lote_1005"});
  EXPECT_TRUE(porta.Perguntas.empty()) << "another company's batch is never offered";
  ASSERT_EQ(Lotes.size(), 2u) << "this company's send goes";
  EXPECT_NE(Lotes[1], Lotes[0]);
  for (const auto& h : LeTabela("ES_HIST", {"NR_RECIBO"}))
    EXPECT_FALSE(h.at("NR_RECIBO").empty()) << "only the new send's rows, answered";
  EXPECT_EQ(testenv::readFile(arquivo), texto) << "left to its company";
}

// "DocseSocial/Pendentes" planted as a link: the batch cannot be kept there, so it is not
// posted, and nothing is written where the link points.
TEST_F(LotesDanificados, APendentesFolderThatIsALinkSendsNothing) {
  const testenv::TempDir alvo;
  const fs::path pasta = fs::path(firma1) / "DocseSocial" / "Pendentes";
  fs::create_directories(pasta.parent_path());
  fs::remove_all(pasta);
  fs::create_directory_symlink(alvo.path(), pasta);
  for (const char* grupo : {"c_Lote_1005", "c_Lote_1020"}) {
    EnviaLote({grupo});
    EXPECT_TRUE(Lotes.empty()) << grupo;
    EXPECT_FALSE(porta.Mensagens.empty()) << grupo;
    porta.Mensagens.clear();
  }
  EXPECT_TRUE(fs::is_empty(alvo.path()));
  EXPECT_TRUE(servico.Respostas().empty());
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
}

} // namespace

// A release stopped part-way: a kill before any change to the table, index or kept-batch files
// it makes, or a full disk at that change. The release done again by the next start, and a
// send after it, must leave each record released once and sent once more, once: the history
// is read back by python3-dbf, and the test service says what it received. The same for the
// operator's "they arrived": each record ends with one row carrying the receipt the service
// gave it, and nothing is sent again.

#include "app/controller/InicioSeparado.h"

#include "app/data/uConfiguracaoEmpresa.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaixa = "c_Lote_1005";

// What waits before the release: a protocol the service lost, or a batch kept without answer.
enum class Espera { Protocolo, Guardado };
// The operator's answer: they did not arrive (released), or they did (their receipts).
enum class Resposta { Libera, Chegaram };

class RecuperacaoLiberacao : public testing::Test,
                             public InicioSeparado,
                             public testing::WithParamInterface<std::tuple<Espera, Resposta>> {
protected:
  RecuperacaoLiberacao() : InicioSeparado(10) {}

  Espera Esperando() const { return std::get<0>(GetParam()); }
  bool Chegaram() const { return std::get<1>(GetParam()) == Resposta::Chegaram; }

  void SetUp() override {
    if (Esperando() == Espera::Protocolo) {
      servico.Pendentes(1000);
      EnviaLote();
      servico.Pendentes(0);
      servico.PerdeLotes();
    } else {
      c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(9000);
      servico.Forma("sem-resposta");
      servico.AtrasoMs(14000);
      EnviaLote();
      servico.Forma("normal");
      ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
    }
    registros = Esperando() == Espera::Protocolo ? LeTabela("ES_HIST", {"REGISTRO"}).size()
                                                 : c->DM.LotesGuardados()[0].linhas.size();
    ASSERT_GE(registros, 2u);
    portal = servico.Recibos();
    ASSERT_EQ(portal.size(), registros);
    std::ofstream arquivo(dados / "recibos.txt");
    for (const auto& [id, recibo] : portal)
      arquivo << id << "=" << recibo << "\n";
    GuardaEmpresa();
  }

  // The operator's answer, as proximo_inicio takes it.
  std::string Resposta() const {
    return Chegaram() ? "chegaram '" + (dados / "recibos.txt").string() + "'" : "libera";
  }

  void EnviaLote() {
    c->CaixaDoLote(kCaixa).Checked = true;
    c->Bnt_Lote_TabelasClick();
    c->CaixaDoLote(kCaixa).Checked = false;
  }

  bool Guardado() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PathSalvarArquivos(firma1) + "/Pendentes", ec))
      if (e.path().extension() == ".ini")
        return true;
    return false;
  }

  // Each record: one row with the receipt the service gave its event; nothing went again.
  void EsperaConfirmadoUmaVez() {
    std::map<std::string, std::string> idDoCodigo;
    for (const auto& r : LeTabela("VNHISTID", {"COD_REG", "NR_ID"}))
      idDoCodigo[r.at("COD_REG")] = r.at("NR_ID");
    std::map<std::string, std::vector<std::string>> recibos;
    for (const auto& h : LeTabela("ES_HIST", {"COD_REG", "REGISTRO", "COD_RET", "NR_RECIBO"})) {
      EXPECT_EQ(h.at("COD_RET"), "CNF") << h.at("REGISTRO");
      EXPECT_EQ(h.at("NR_RECIBO"), portal[idDoCodigo[h.at("COD_REG")]]) << h.at("REGISTRO");
      recibos[h.at("REGISTRO")].push_back(h.at("NR_RECIBO"));
    }
    ASSERT_EQ(recibos.size(), registros);
    for (const auto& [registro, r] : recibos)
      EXPECT_EQ(r.size(), 1u) << registro;
    EXPECT_FALSE(Guardado());
    const auto recebidos = servico.EventosRecebidos().vezesPorId;
    EXPECT_EQ(recebidos.size(), registros) << "nothing built again";
    for (const auto& [id, vezes] : recebidos)
      EXPECT_EQ(vezes, 1) << id;
  }

  // Each record: one released row, then one receipted row; each event reached the service once.
  void EsperaLiberadoEEnviadoUmaVez() {
    std::map<std::string, std::vector<std::string>> codigos;
    for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "REGISTRO", "COD_RET"}))
      if (h.at("EVENTO") == "S-1005")
        codigos[h.at("REGISTRO")].push_back(h.at("COD_RET"));
    ASSERT_EQ(codigos.size(), registros);
    for (const auto& [registro, cods] : codigos)
      EXPECT_EQ(cods, (std::vector<std::string>{"LIB", "201"})) << registro;
    EXPECT_FALSE(Guardado());
    for (const auto& [id, vezes] : servico.EventosRecebidos().vezesPorId)
      EXPECT_EQ(vezes, 1) << id;
  }

  void Ponto(const std::string& acao, long n) {
    Recomeca();
    int status = 0;
    const std::string parada = Inicio(Resposta() + " " + acao + " " + std::to_string(n), &status);
    ASSERT_TRUE(ParouComo(acao, status)) << parada;
    const std::string denovo = Inicio(Resposta(), &status);
    EXPECT_EQ(status, 0) << denovo;
    const std::string envio = Inicio(std::string("envia ") + kCaixa, &status);
    EXPECT_EQ(status, 0) << envio;
    SCOPED_TRACE(parada + denovo + envio);
    if (Chegaram())
      EsperaConfirmadoUmaVez();
    else
      EsperaLiberadoEEnviadoUmaVez();
  }

  void Verifica(const std::string& acao) {
    Recomeca();
    int status = 0;
    const std::string inteira = Inicio(Resposta() + " conta", &status);
    ASSERT_EQ(status, 0) << inteira;
    const std::size_t pos = inteira.find("alteracoes ");
    ASSERT_NE(pos, std::string::npos) << inteira;
    const long alteracoes = std::stol(inteira.substr(pos + 11));
    ASSERT_GE(alteracoes, 1) << inteira;
    for (long n = 1; n <= alteracoes; ++n) {
      SCOPED_TRACE(acao + " na alteração " + std::to_string(n) + " de " +
                   std::to_string(alteracoes));
      Ponto(acao, n);
      if (HasFatalFailure())
        break;
    }
    std::printf("%s: %ld alterações na liberação\n", acao.c_str(), alteracoes);
  }

  std::size_t registros = 0;
  std::map<std::string, std::string> portal; // each event's receipt at the service, by Id
};

TEST_P(RecuperacaoLiberacao, AKillAtAnyChangeOfAReleaseLosesNothingAndSendsNothingTwice) {
  Verifica("mata");
}

TEST_P(RecuperacaoLiberacao, AFullDiskAtAnyChangeOfAReleaseLosesNothingAndSendsNothingTwice) {
  Verifica("falha");
}

INSTANTIATE_TEST_SUITE_P(
    Esperas, RecuperacaoLiberacao,
    testing::Combine(testing::Values(Espera::Protocolo, Espera::Guardado),
                     testing::Values(Resposta::Libera, Resposta::Chegaram)),
    [](const auto& i) {
      return std::string(std::get<0>(i.param) == Espera::Protocolo ? "Protocolo" : "Guardado") +
             (std::get<1>(i.param) == Resposta::Chegaram ? "Chegaram" : "Libera");
    });

} // namespace

// What waits is seen and ends as a clerk needs: a receipt the history holds for another row ends
// its event's wait (the record goes again, once, under a new identifier); a run that leaves
// something unanswered holds the send buttons at once, as a restart would; a batch still being
// processed by eSocial is told so, with no release offered; a failed exchange keeps the
// transport's own words in its filed files. Each case counts what the local service received
// and reads the history back with python3-dbf.

#include "app/controller/ReinicioFixture.h"

#include "app/data/uConfiguracaoEmpresa.h"
#include "platform/Utf8.h"
#include "support/Linhas.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kEstabelecimentos = "c_Lote_1005";
constexpr const char* kLotacoes = "c_Lote_1020";
constexpr const char* kRetencaoLote = "Envios suspensos: use \"Consulta Protocolo Lote\" | ";
constexpr const char* kRetencaoIndividual = "Envios suspensos: use \"Consulta Protocolo\" | ";

// The receipt the test service gives after `recibo`: it numbers them in order.
std::string ReciboSeguinte(const std::string& recibo) {
  const std::string numero = recibo.substr(4);
  std::string seguinte = std::to_string(std::stoll(numero) + 1);
  return recibo.substr(0, 4) + std::string(numero.size() - seguinte.size(), '0') + seguinte;
}

class Espera : public testing::Test, public ReinicioFixture {
protected:
  void LimpaPorta() override {
    ReinicioFixture::LimpaPorta();
    porta.Perguntas.clear();
  }

  // The send buttons are held and the status bar says why, in the window's mode.
  void EsperaRetido(const char* retencao) {
    EXPECT_TRUE(c->bConsultaProtocoloPendente);
    EXPECT_FALSE(c->Tela().btnGerar.Enabled);
    EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);
    EXPECT_EQ(c->Tela().StatusBar1[1].rfind(retencao, 0), 0u) << c->Tela().StatusBar1[1];
  }

  // The post is answered after the client's time-out: the batch stays kept without a protocol,
  // though the service recorded its events.
  void EnviaSemResposta(const std::function<void()>& envia) {
    SemResposta(envia);
    ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  }
};

// Two rows of one identifier: the service answers the second with the first one's receipt.
// The second row ends its wait recorded as such (no receipt, no back-link), the hold ends after
// that one query, and its record reaches the service once more, under a new identifier.
TEST_F(Espera, AReceiptHeldByAnotherRowEndsTheWaitAndTheRecordGoesOnceUnderANewId) {
  if (!TemBuilder("cbS1020"))
    GTEST_SKIP() << "no lotação builder yet";
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 1u);
  auto hist = LeTabela("ES_HIST", {"COD_REG", "NR_RECIBO"});
  ASSERT_FALSE(hist.empty());
  const std::size_t estabelecimentos = hist.size();
  std::string ultimo;
  for (const auto& h : hist)
    ultimo = std::max(ultimo, h.at("NR_RECIBO"));
  ASSERT_TRUE(ultimo.starts_with("1.2.")) << ultimo;

  // The lotações wait for their answer; the service has given them their receipts already.
  servico.Pendentes(1000);
  EnviaLote({kLotacoes});
  servico.Pendentes(0);
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaRetido(kRetencaoLote);
  // The history already holds the first lotação's receipt, for an establishment's row.
  const std::string tomado = ReciboSeguinte(ultimo);
  const std::string dono = hist.front().at("COD_REG");
  Altera("ES_HIST", "NR_RECIBO", hist.front().at("NR_RECIBO"), "NR_RECIBO", tomado);

  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u) << "the start names what waits";
  EsperaRetido(kRetencaoLote);
  porta.Mensagens.clear();
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(porta.Perguntas.empty()) << "nothing to ask: the service's answer ends the wait";
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled) << "the hold ends after one query";
  EXPECT_FALSE(Contem(c->Tela().StatusBar1[1], "Envios suspensos"));

  hist = LeTabela("ES_HIST", {"COD_REG", "EVENTO", "REGISTRO", "PROTOCOLO", "COD_RET", "NR_RECIBO",
                              "DESCRICAO"});
  ASSERT_GT(hist.size(), estabelecimentos);
  std::string evento, registro, codReg;
  for (std::size_t i = estabelecimentos; i < hist.size(); ++i) {
    const auto& h = hist[i];
    if (h.at("COD_RET") == "201") {
      EXPECT_FALSE(h.at("NR_RECIBO").empty());
      continue;
    }
    EXPECT_EQ(h.at("COD_RET"), "DUP");
    EXPECT_TRUE(h.at("NR_RECIBO").empty()) << "the other event's receipt is not this one's";
    EXPECT_TRUE(Contem(h.at("DESCRICAO"), tomado)) << h.at("DESCRICAO");
    EXPECT_TRUE(Contem(h.at("DESCRICAO"), "COD_REG " + dono)) << h.at("DESCRICAO");
    EXPECT_TRUE(registro.empty()) << "one row only";
    evento = h.at("EVENTO");
    registro = h.at("REGISTRO");
    codReg = h.at("COD_REG");
  }
  ASSERT_FALSE(registro.empty()) << "the colliding row is recorded";
  for (const auto& l : LeTabela("ES_1020", {"CDES_REG"}))
    EXPECT_NE(l.at("CDES_REG"), codReg) << "no back-link to a row without its receipt";
  const auto& relatorio = c->Tela().mConsultaRetorno.Lines;
  EXPECT_TRUE(
      TemTrecho(relatorio, "Recibo " + tomado + " já está no histórico em COD_REG " + dono));
  EXPECT_TRUE(TemTrecho(relatorio, "com outro identificador, no próximo envio"));
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, "Recibo " + tomado));

  // The next send posts that record alone, under a new identifier, and then nothing.
  EnviaLote({kLotacoes});
  ASSERT_EQ(Lotes.size(), 3u);
  const std::set<std::string> novos = Ids(Lotes[2]);
  ASSERT_EQ(novos.size(), 1u);
  EXPECT_EQ(Ids(Lotes[1]).count(*novos.begin()), 0u) << "a new identifier";
  EXPECT_EQ(servico.EventosRecebidos().vezesPorId.at(*novos.begin()), 1);
  std::vector<std::string> codigos;
  for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "REGISTRO", "COD_RET"}))
    if (h.at("EVENTO") == evento && h.at("REGISTRO") == registro)
      codigos.push_back(h.at("COD_RET"));
  EXPECT_EQ(codigos, (std::vector<std::string>{"DUP", "201"}));
  EnviaLote({kLotacoes});
  EXPECT_EQ(Lotes.size(), 3u) << "nothing goes a third time";
}

// What stands in the shared folder in place of the employer's seconds file (a FIFO, or a range
// running far past the clock) stops the send at once with the message naming it: nothing is
// posted and the history gains nothing.
TEST_F(Espera, ADamagedSecondsFileInTheSharedFolderStopsTheSendAndPostsNothing) {
  Reinicia();
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 1u);
  const std::string numero = Ids(Lotes[0]).begin()->substr(3, 14);
  const fs::path arquivo =
      fs::path(TDMeSocial::DiretorioFIRMA0(firma1)) / "identificadores" / numero;
  ASSERT_TRUE(fs::exists(arquivo)) << arquivo;
  const std::size_t linhas = LeTabela("ES_HIST", {"COD_REG"}).size();
  struct Caso {
    const char* nome;
    std::function<void()> poe;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(arquivo.c_str(), 0666), 0); },
       "não é um arquivo comum (é um FIFO)"},
      {"2099", [&] { testenv::writeFile(arquivo, "20000101000000 20991231235959\n"); },
       "linha \"20000101000000 20991231235959\": vai além de um dia depois da data e hora do "
       "computador"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fs::remove(arquivo);
    caso.poe();
    Reinicia();
    porta.Mensagens.clear();
    const auto inicio = std::chrono::steady_clock::now();
    EnviaLote({kLotacoes});
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    EXPECT_EQ(Lotes.size(), 1u) << "nothing posted";
    EXPECT_EQ(LeTabela("ES_HIST", {"COD_REG"}).size(), linhas);
    EXPECT_TRUE(TemTrecho(porta.Mensagens, arquivo.string()))
        << testing::PrintToString(porta.Mensagens);
    EXPECT_TRUE(TemTrecho(porta.Mensagens, caso.mensagem))
        << testing::PrintToString(porta.Mensagens);
  }
  fs::remove(arquivo);
}

// A closing answered with a receipt the history holds for another row is not at eSocial under
// its identifier: recorded as such, it is owed and its box is ticked again, now and after a
// restart, so the next send closes the month.
TEST_F(Espera, AClosingWhoseIdentifierWasAnotherEventsIsTickedAgain) {
  EnviaLote({kEstabelecimentos});
  auto hist = LeTabela("ES_HIST", {"NR_RECIBO"});
  ASSERT_FALSE(hist.empty());
  std::string ultimo;
  for (const auto& h : hist)
    ultimo = std::max(ultimo, h.at("NR_RECIBO"));
  servico.Pendentes(1000);
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  servico.Pendentes(0);
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "on its way";
  Altera("ES_HIST", "NR_RECIBO", hist.front().at("NR_RECIBO"), "NR_RECIBO", ReciboSeguinte(ultimo));

  c->btn_Consulta_Protocolo_loteClick();
  std::vector<std::string> codigos;
  for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "COD_RET"}))
    if (h.at("EVENTO") == "S-1299")
      codigos.push_back(h.at("COD_RET"));
  EXPECT_EQ(codigos, std::vector<std::string>{"DUP"});
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 não está no eSocial com o seu identificador: a sua "
                        "caixa foi marcada"));
  Reinicia();
  EXPECT_TRUE(c->Tela().cbS1299.Checked) << "owed after a restart too";
}

// A batch eSocial is still processing: the run that leaves it holds both send buttons at once
// and the status bar says why; the query button's box says it only needs time and offers no
// release; once answered, the buttons and the status bar are as before.
TEST_F(Espera, ABatchStillProcessingHoldsTheSendsAtOnceAndIsToldToWait) {
  const std::string empresa = c->Tela().StatusBar1[1];
  ASSERT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  servico.Pendentes(1000);
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 1u);
  EsperaRetido(kRetencaoLote);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  ASSERT_FALSE(protocolo.empty());
  EXPECT_TRUE(TemTrecho(porta.Mensagens, "ainda está processando o lote do protocolo " + protocolo))
      << testing::PrintToString(porta.Mensagens);
  for (const std::string& m : porta.Mensagens)
    EXPECT_FALSE(Contem(platform::AsciiLower(m), "liber")) << m;

  porta.Mensagens.clear();
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  const std::string& caixa = porta.Mensagens[0];
  EXPECT_TRUE(Contem(caixa, "101 - Lote Aguardando Processamento")) << caixa;
  EXPECT_TRUE(Contem(caixa, "consultar de novo mais tarde")) << caixa;
  EXPECT_FALSE(Contem(platform::AsciiLower(caixa), "liber")) << caixa;
  EXPECT_TRUE(porta.Perguntas.empty()) << "no release is offered for a batch in processing";
  EsperaRetido(kRetencaoLote);

  // A send asked for meanwhile queries first, and its box sends the clerk to wait.
  porta.Mensagens.clear();
  EnviaLote({kEstabelecimentos});
  EXPECT_EQ(Lotes.size(), 1u);
  ASSERT_FALSE(porta.Mensagens.empty());
  const std::string& aviso = porta.Mensagens.back();
  EXPECT_TRUE(Contem(aviso, "Protocolo:" + protocolo + " (o eSocial ainda está processando"))
      << aviso;
  EXPECT_TRUE(Contem(aviso, "basta esperar")) << aviso;
  EXPECT_FALSE(Contem(platform::AsciiLower(aviso), "liber")) << aviso;

  servico.Pendentes(0);
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_FALSE(c->bConsultaProtocoloPendente);
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);
  EXPECT_EQ(c->Tela().StatusBar1[1], empresa);
}

// In the individual mode a post without an answer holds the sends at once, and "Consulta
// Protocolo" offers the batch kept since the program was opened, as after a restart. The failed
// post's filed files carry libcurl's own account of the failure.
TEST_F(Espera, TheIndividualModeOffersABatchKeptSinceTheProgramWasOpened) {
  servico.RecusaLotes(401);
  EnviaLote({kEstabelecimentos});
  servico.RecusaLotes(0);
  const auto recusados = LeTabela("ES_HIST", {"REGISTRO"});
  ASSERT_FALSE(recusados.empty());
  const std::string registro = recusados[0].at("REGISTRO");
  Reinicia("6", registro);
  ASSERT_TRUE(porta.Mensagens.empty());
  ASSERT_TRUE(c->Tela().btnGerar.Enabled);

  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta([&] { c->btnGerarClick(); }));
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaRetido(kRetencaoIndividual);

  bool arquivada = false;
  const fs::path semProtocolo = fs::path(PathSalvarArquivos(firma1)) / "Logsxml" / "sem-protocolo";
  for (const auto& e : fs::directory_iterator(semProtocolo)) {
    const std::string nome = e.path().filename().string();
    if (!nome.ends_with("-rec-falha.xml"))
      continue;
    const std::string texto = testenv::readFile(e.path());
    EXPECT_TRUE(std::regex_search(texto, std::regex("<detalhe>[^<]*[Tt]ime(out| ?d out)")))
        << texto;
    EXPECT_TRUE(Contem(texto, "<url>")) << texto;
    EXPECT_FALSE(Contem(texto, certs.password)) << "no secret in the files";
    arquivada = true;
  }
  EXPECT_TRUE(arquivada) << "the failed post is filed with libcurl's text";

  porta.Mensagens.clear();
  porta.Respostas = {true};
  c->BtnConsultaProtocoloClick();
  EXPECT_FALSE(TemTrecho(porta.Mensagens, "Protocolo não informado"));
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "Deseja reenviá-lo")) << porta.Perguntas[0];
  ASSERT_EQ(Lotes.size(), 3u);
  EXPECT_EQ(Lotes[2], Lotes[1]) << "the kept batch again, exactly as signed";
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_FALSE(c->bConsultaProtocoloPendente);
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EXPECT_FALSE(c->Tela().btnGerar.Enabled) << "the record is prepared again at its next call";
  std::vector<std::string> codigos;
  for (const auto& h : LeTabela("ES_HIST", {"REGISTRO", "COD_RET"}))
    if (h.at("REGISTRO") == registro)
      codigos.push_back(h.at("COD_RET"));
  EXPECT_EQ(codigos, (std::vector<std::string>{"401", "201"}));
}

// A query that fails in transport is filed at once under its protocol, with libcurl's text:
// the next attempt would clear the work files. The send goes with the usual limit; the query
// alone meets the short one, and whichever of the transport's limits ends it is a time-out.
TEST_F(Espera, AFailedQueryIsFiledWithTheTransportsAccountOfIt) {
  servico.AtrasoMs(9000);
  bool trocada = false;
  porta.AoBombear = [&] {
    if (!trocada && !c->Tela().edProtocolo.Text.empty()) {
      servico.Forma("sem-resposta");
      c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(4000);
      trocada = true;
    }
  };
  EnviaLote({kEstabelecimentos});
  porta.AoBombear = nullptr;
  servico.Forma("normal");
  ASSERT_TRUE(trocada);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  ASSERT_GT(protocolo.size(), 15u);
  EsperaRetido(kRetencaoLote);
  const fs::path lote =
      fs::path(PathSalvarArquivos(firma1)) / "Logsxml" / protocolo.substr(protocolo.size() - 15);
  std::vector<std::string> falhas;
  for (const auto& e : fs::directory_iterator(lote))
    if (e.path().filename().string().ends_with("-sit-falha.xml"))
      falhas.push_back(testenv::readFile(e.path()));
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_TRUE(Contem(falhas[0], "(código libcurl 28")) << falhas[0];
}

} // namespace

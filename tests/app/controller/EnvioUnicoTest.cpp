// Every event reaches eSocial once: a run stopped, a query failed or a batch kept leaves its
// records pending, and the next run answers them before it sends anything. Each case counts
// the events of every batch the service was posted and reads the history back with python3-dbf.

#include "app/controller/ReinicioFixture.h"

#include "app/controller/uInicio.h"
#include "platform/CdxFile.h"
#include "platform/DbfChangeHook.h"
#include "support/ConfiguracaoTeste.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

class EnvioUnico : public testing::Test, public ReinicioFixture {
protected:
  // "Fechar" of the wait window right after the n-th batch posted from now on was answered.
  void FechaAposEnvio(std::size_t n) {
    const std::size_t alvo = Lotes.size() + n;
    porta.AoBombear = [this, alvo] {
      if (Lotes.size() >= alvo && !c->Tela().edProtocolo.Text.empty())
        c->Tela().frmAguarde.btnFecharClick();
    };
  }

  // The identifiers of the events of every batch posted.
  std::multiset<std::string> IdsEnviados() const {
    std::multiset<std::string> ids;
    const std::regex evento("<evento Id=\"(ID[0-9]+)\"");
    for (const std::string& lote : Lotes)
      for (std::sregex_iterator i(lote.begin(), lote.end(), evento), fim; i != fim; ++i)
        ids.insert((*i)[1]);
    return ids;
  }

  // One receipted history row per event posted, no record twice, and no event posted twice.
  void ConfereUmaVez() {
    const auto hist = LeTabela("ES_HIST", {"COD_REG", "EVENTO", "TIPO_REG", "REGISTRO", "PERAPUR",
                                           "PROTOCOLO", "COD_RET", "NR_RECIBO"});
    const std::multiset<std::string> ids = IdsEnviados();
    const std::set<std::string> distintos(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), distintos.size()) << "an event posted twice";
    EXPECT_EQ(hist.size(), distintos.size()) << "one history row per event posted";
    // What the service itself recorded: each event once, and none it was not posted.
    const auto recebidos = servico.EventosRecebidos();
    EXPECT_EQ(recebidos.registrados, static_cast<int>(hist.size()));
    for (const auto& [id, vezes] : recebidos.vezesPorId)
      EXPECT_TRUE(distintos.count(id) || repetidos.count(id)) << id << " came " << vezes;
    std::set<std::string> registros;
    for (const auto& h : hist) {
      EXPECT_EQ(h.at("COD_RET"), "201") << h.at("COD_REG");
      EXPECT_FALSE(h.at("NR_RECIBO").empty()) << h.at("COD_REG");
      EXPECT_TRUE(registros
                      .insert(h.at("EVENTO") + "|" + h.at("TIPO_REG") + "|" + h.at("REGISTRO") +
                              "|" + h.at("PERAPUR"))
                      .second)
          << "sent twice: " << h.at("EVENTO") << " " << h.at("REGISTRO");
    }
  }

  // Identifiers of a batch posted again as it was: the service counts them twice, records once.
  std::set<std::string> repetidos;
};

// "Fechar" after the first send of a group, then "Envia Lote" again while the program stays
// open: the group's records are queried, not sent again. A table group, the rubrics walked
// row by row, the admissions one per batch, the payroll of the month.
struct CasoParada {
  const char* grupo;
  std::size_t enviosAntes;
};

class EnvioUnicoParada : public EnvioUnico, public testing::WithParamInterface<CasoParada> {};

TEST_P(EnvioUnicoParada, AStopAfterASendLeavesItPendingAndTheNextRunQueriesItFirst) {
  const CasoParada caso = GetParam();
  if (!TemBuilder(caso.grupo == std::string("c_Lote_2200")   ? "cbS2200"
                  : caso.grupo == std::string("c_Lote_1200") ? "cbS1200"
                                                             : "cbS1010"))
    GTEST_SKIP();
  FechaAposEnvio(caso.enviosAntes);
  servico.Pendentes(1000); // nothing answered before the stop
  EnviaLote({caso.grupo});
  porta.AoBombear = nullptr;
  servico.Pendentes(0);
  ASSERT_EQ(Lotes.size(), caso.enviosAntes);
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Lote interrompido pelo operador."));
  EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Lote enviado")) << "a stop is not a batch sent";
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Protocolos sem resposta, consultados antes do próximo "
                                            "envio:"));

  porta.LinhasAguarde.clear();
  EnviaLote({caso.grupo});
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde,
                       "Consultando os protocolos enviados antes, ainda sem resposta"));
  ConfereUmaVez();
  EXPECT_FALSE(c->Tela().cbS1010.Checked || c->Tela().cbS2200.Checked || c->Tela().cbS1200.Checked)
      << "no event box stays ticked";
}

INSTANTIATE_TEST_SUITE_P(Grupos, EnvioUnicoParada,
                         testing::Values(CasoParada{"c_Lote_1005", 1}, CasoParada{"c_Lote_1010", 1},
                                         CasoParada{"c_Lote_2200", 2},
                                         CasoParada{"c_Lote_1200", 1}));

// Escape answered "Sim" during the admissions: the program closes after the send under way;
// the next start names every pending protocol, holds both send buttons, and the batch query
// answers them; "Envia Lote" then sends each employee once.
TEST_F(EnvioUnico, EscapeDuringTheAdmissionsThenARestartSendsEachEmployeeOnce) {
  if (!TemBuilder("cbS2200"))
    GTEST_SKIP();
  servico.Pendentes(1000);
  const std::size_t alvo = 3;
  porta.AoBombear = [&] {
    if (Lotes.size() >= alvo && !porta.Fechada && c->FormKeyDown(27)) {
    }
  };
  porta.Respostas = {true};
  EnviaLote({"c_Lote_2200"});
  porta.AoBombear = nullptr;
  servico.Pendentes(0);
  ASSERT_TRUE(porta.Fechada);
  const auto pendentes = LeTabela("ES_HIST", {"PROTOCOLO"});
  ASSERT_EQ(pendentes.size(), alvo);

  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  for (const auto& p : pendentes)
    EXPECT_NE(porta.Mensagens[0].find("Protocolo:" + p.at("PROTOCOLO")), std::string::npos)
        << "every pending protocol is named: " << porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().btnGerar.Enabled);
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(c->Tela().btnGerar.Enabled) << "answered: the hold ends";
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);

  EnviaLote({"c_Lote_2200"});
  ConfereUmaVez();
}

// An older protocol without answer under a receipted last row: the start names it, and the
// individual mode does not prepare its record as a new inclusion.
TEST_F(EnvioUnico, AnOlderPendingProtocolUnderAReceiptedLastRowHoldsTheIndividualMode) {
  servico.Pendentes(1000);
  FechaAposEnvio(1);
  EnviaLote({"c_Lote_1005"});
  porta.AoBombear = nullptr;
  servico.Pendentes(0);
  const auto pendente = LeTabela("ES_HIST", {"PROTOCOLO", "REGISTRO"});
  ASSERT_FALSE(pendente.empty());
  c->Tela().c_Lote_1005.Checked = false;
  // A later batch, answered: the history's last row has its receipt.
  servico.Pendentes(0);
  {
    // Sent by hand past the hold, as another copy of the program would have.
    auto& dm = c->DM;
    dm.LimpaVt_Envio();
    dm.sPerApur = "2018-07";
    dm.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0001");
    ASSERT_TRUE(
        dm.VT_Atualiza_Protocolo("201", "13/07/2018", " 12:00:00", "1.2.201807.9", "1", ""));
    dm.Grava_Consulta_Protocolo("", "1.2.201807.9", "201", "1.2.0000000000000009999", "ok");
  }
  Reinicia("6", pendente.front().at("REGISTRO"));
  ASSERT_FALSE(porta.Mensagens.empty());
  EXPECT_EQ(porta.Mensagens[0].rfind(
                "Favor Consulta Retorno \r\rProtocolo:" + pendente.front().at("PROTOCOLO"), 0),
            0u)
      << porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().btnGerar.Enabled);
  const std::size_t antes = Lotes.size();
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), antes) << "nothing sent while the older protocol waits... "
                                 << "unless it was answered first";
  const auto hist = LeTabela("ES_HIST", {"REGISTRO", "COD_RET"});
  for (const auto& h : hist)
    EXPECT_EQ(h.at("COD_RET"), "201");
}

// A batch the history refused is kept: "Envia Lote" before any restart records it and queries
// it first, and sends none of its records again.
TEST_F(EnvioUnico, AKeptBatchIsRecordedBeforeTheNextSendOfTheSameProgram) {
  bool recusado = false;
  porta.AoBombear = [&] {
    if (!recusado && !c->Tela().Memo_Retorno.Lines.empty() && c->Tela().edProtocolo.Text.empty()) {
      platform::CdxFile::failAfterWrites(0, true);
      recusado = true;
    }
  };
  EnviaLote({"c_Lote_1005"});
  porta.AoBombear = nullptr;
  platform::CdxFile::failAfterWrites(-1);
  ASSERT_TRUE(recusado);
  ASSERT_EQ(Lotes.size(), 1u);
  porta.Mensagens.clear();
  EnviaLote({"c_Lote_1005", "c_Lote_1020"});
  ConfereUmaVez();
  EXPECT_EQ(Lotes.size(), 2u) << "the establishments once, the lotações once";
}

// A send that fails before its post (here its batch cannot be kept) unticks its group's event
// box: the next group's send carries only its own events, and says it sent them.
TEST_F(EnvioUnico, AFailedSendUnticksItsBoxAndTheNextGroupSendsOnlyItsOwnEvents) {
  if (!TemBuilder("cbS1020"))
    GTEST_SKIP();
  // The kept batch's write fails (the first change made while its folder is empty).
  const fs::path pendentes = fs::path(firma1) / "DocseSocial" / "Pendentes";
  platform::SetDbfChangeHook([&] {
    std::error_code ec;
    if (fs::is_directory(pendentes, ec) && fs::is_empty(pendentes, ec))
      throw std::runtime_error("No space left on device");
  });
  EnviaLote({"c_Lote_1005"});
  platform::SetDbfChangeHook(nullptr);
  EXPECT_TRUE(Lotes.empty()) << "nothing posted that was not kept";
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("não pôde ser guardado antes do envio"), std::string::npos)
      << porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().cbS1005.Checked);
  EXPECT_TRUE(servico.Respostas().empty());

  porta.LinhasAguarde.clear();
  EnviaLote({"c_Lote_1020"});
  ASSERT_EQ(Lotes.size(), 1u);
  EXPECT_EQ(Lotes[0].find("evtTabEstab"), std::string::npos) << "no establishment rides along";
  EXPECT_NE(Lotes[0].find("evtTabLotacao"), std::string::npos);
  EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Nenhum evento a enviar nos grupos selecionados."));
  ConfereUmaVez();
}

// The answer comes after the client's time-out: the service holds the batch, so the run never
// says "try again"; the batch stays kept and its records pending, the next send names it and,
// answered Yes, posts the same signed batch, which the service knows by its events'
// identifiers: each event is recorded once, with one receipted history row.
TEST_F(EnvioUnico, AnAnswerAfterTheTimeOutIsNeverTryAgainAndTheSameBatchGoesOnce) {
  // Time for the handshake on a loaded machine, then the service holds the request.
  c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(9000);
  servico.Forma("sem-resposta");
  servico.AtrasoMs(14000);
  EnviaLote({"c_Lote_1005"});
  servico.Forma("normal");
  ASSERT_EQ(Lotes.size(), 1u);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_EQ(porta.Mensagens[0].find("tente novamente"), std::string::npos) << porta.Mensagens[0];
  EXPECT_NE(porta.Mensagens[0].find("pode ter sido recebido"), std::string::npos)
      << porta.Mensagens[0];
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty()) << "no protocol to record";
  EXPECT_TRUE(
      TemLinha(porta.LinhasAguarde, "Enviado sem resposta do eSocial: o lote fica guardado."));
  EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Não enviado, favor verificar o motivo"));
  const auto guardados = c->DM.LotesGuardados();
  ASSERT_EQ(guardados.size(), 1u);
  EXPECT_EQ(guardados[0].xmlLote, Lotes[0]);
  EXPECT_TRUE(c->DM.RegistroPendente(57, guardados[0].linhas[0].REGISTRO, "2018-07"));

  // Closed and started again: the start names the batch and holds the sends.
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("pode ter sido recebido"), std::string::npos)
      << porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);

  // Not released: nothing goes, from the query button the start points at or from a send.
  porta.Respostas = {false, false};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 2u) << "sent again? then released?";
  EXPECT_NE(porta.Perguntas[0].find("pode ter sido recebido"), std::string::npos);
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled) << "the hold stays";
  EXPECT_TRUE(TemLinha(c->Tela().mConsultaRetorno.Lines,
                       "Um lote enviado sem resposta do eSocial continua guardado: nenhum evento é "
                       "enviado antes que ele seja reenviado ou liberado."));
  porta.Respostas = {false};
  EnviaLote({"c_Lote_1005", "c_Lote_1020"});
  EXPECT_EQ(porta.Perguntas.size(), 3u);
  EXPECT_EQ(Lotes.size(), 1u);

  // Released, but the second post is answered without a result: that says nothing of the
  // first, so the batch stays kept.
  porta.Mensagens.clear();
  porta.Respostas = {true, false};
  servico.Forma("sem-resultado");
  c->btn_Consulta_Protocolo_loteClick();
  servico.Forma("normal");
  ASSERT_FALSE(porta.Mensagens.empty());
  EXPECT_EQ(porta.Mensagens[0].rfind("Reenvio sem resposta válida do eSocial", 0), 0u)
      << porta.Mensagens[0];
  EXPECT_EQ(c->DM.LotesGuardados().size(), 1u);
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled) << "the hold stays";

  // Released from the query button: the same batch goes again, the hold ends, and the next
  // send takes the next group.
  porta.Respostas = {true};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(Lotes.size(), 3u);
  EXPECT_EQ(Lotes[1], Lotes[0]) << "the same signed batch";
  EXPECT_EQ(Lotes[2], Lotes[0]);
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);
  EnviaLote({"c_Lote_1005", "c_Lote_1020"});
  EXPECT_GT(Lotes.size(), 3u);
  const auto recebidos = servico.EventosRecebidos();
  Lotes.erase(Lotes.begin(), Lotes.begin() + 2); // the same events: counted once
  for (const std::string& id : IdsEnviados())
    if (recebidos.vezesPorId.count(id) && recebidos.vezesPorId.at(id) == 3)
      repetidos.insert(id);
  EXPECT_FALSE(repetidos.empty()) << "the service had the first post";
  ConfereUmaVez();
}

} // namespace

// How "Envia Lote" ends: with what eSocial answered of a period-control event, even when that
// answer could not be recorded; never calling "refused" an event eSocial says it holds already;
// and naming the batch a run leaves while eSocial still processes it. The program is started as
// `main` starts it, against the local service, which is told how to answer.

#include "app/controller/ReinicioFixture.h"
#include "app/controller/RespostaProcessamento.h"
#include "platform/DbfChangeHook.h"
#include "platform/DbfTable.h"
#include "support/Linhas.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr const char* kJaRecebido = "Evento com identificador já recebido";

class FimDoLote : public testing::Test, public ReinicioFixture {
protected:
  // The next query is answered with the last batch's event refused with this occurrence; a
  // full disk, when asked, as the answer of a query arrives.
  std::string ocorrencia;
  bool discoCheio = false;

  void AntesDaTransmissao(TeSocialEventos tipo) override {
    if (tipo == TeSocialEventos::eseRetornoConsulta && discoCheio)
      platform::SetDbfChangeHook([] { throw platform::EDbfError("No space left on device"); });
    if (tipo != TeSocialEventos::eseEnvioConsulta || ocorrencia.empty() || Lotes.empty())
      return;
    const std::string id = *Ids(Lotes.back()).begin();
    const std::filesystem::path resposta = dados / "resposta.xml";
    testenv::writeFile(
        resposta,
        Processamento(c->Tela().edProtocolo.Text, c->Tela().edt_IDEMPREGADO.Text,
                      {{id, "401", "", "2018-07-13T12:00:01",
                        "<ocorrencias><ocorrencia><tipo>1</tipo><codigo>1005</codigo>"
                        "<descricao>" +
                            ocorrencia + ": " + id + "</descricao></ocorrencia></ocorrencias>"}}));
    servico.Arquivo(resposta);
    ocorrencia.clear();
  }

  void TearDown() override { platform::SetDbfChangeHook(nullptr); }

  // The run's closing line: the last before the protocols that wait are listed.
  std::string UltimaLinha() const {
    const std::vector<std::string>& linhas = porta.LinhasAguarde;
    auto fim = std::find(linhas.begin(), linhas.end(),
                         "Protocolos sem resposta, consultados antes do próximo envio:");
    return fim == linhas.begin() ? "" : *std::prev(fim);
  }

  std::vector<std::string> LinhasComRecusa() const {
    std::vector<std::string> r;
    std::copy_if(porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(), std::back_inserter(r),
                 [](const std::string& l) { return Contem(l, "recusad"); });
    return r;
  }

  bool Postou(const std::string& elemento) const {
    return std::any_of(Lotes.begin(), Lotes.end(),
                       [&](const std::string& l) { return Contem(l, "<" + elemento + " "); });
  }
};

// eSocial refuses the closing and the disk is full as its answer is recorded: the run ends
// with the refusal, says the answer is queried again, and the next query records it.
TEST_F(FimDoLote, ARefusalWhoseRecordingFailedStillEndsTheRun) {
  const struct {
    const char* caso;
    bool loteInteiro; // the batch refused whole, else its event
  } casos[] = {{"batch refused whole", true}, {"event refused", false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Reinicia();
    c->Tela().cbS1299.Checked = true;
    if (caso.loteInteiro)
      servico.RecusaLotes(401);
    else
      ocorrencia = "Período de apuração inválido";
    discoCheio = true;
    c->Bnt_Lote_TabelasClick();
    platform::SetDbfChangeHook(nullptr);
    discoCheio = false;
    EXPECT_TRUE(TemTrecho(porta.Mensagens, "No space left on device"));
    EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Geração Finalizada."));
    EXPECT_TRUE(
        UltimaLinha().starts_with("Lote encerrado: o S-1299 foi recusado pelo eSocial (protocolo "))
        << UltimaLinha();
    EXPECT_TRUE(Contem(UltimaLinha(), "a resposta não pôde ser gravada no histórico"))
        << UltimaLinha();
    ASSERT_FALSE(c->DM.Pendentes().empty()) << "nothing of the answer was recorded";
    if (caso.loteInteiro) {
      c->btn_Consulta_Protocolo_loteClick();
      EXPECT_TRUE(c->DM.Pendentes().empty());
      EXPECT_EQ(LeTabela("ES_HIST", {"COD_RET"}).back().at("COD_RET"), "401");
      servico.RecusaLotes(0);
    }
  }
}

// A period-control event eSocial answers with an error saying it holds it already is at eSocial:
// named so, never "refused", and a reopening so answered lets the month's payroll go.
TEST_F(FimDoLote, AnEventESocialSaysItHoldsAlreadyIsNotCalledRefused) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  ocorrencia = kJaRecebido;
  c->Bnt_Lote_TabelasClick();
  EXPECT_TRUE(LinhasComRecusa().empty()) << testing::PrintToString(LinhasComRecusa());
  EXPECT_TRUE(
      TemTrecho(porta.LinhasAguarde, "O S-1299 de 2018-07 já está no eSocial: ao protocolo "))
      << testing::PrintToString(porta.LinhasAguarde);
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, kJaRecebido));
  EXPECT_FALSE(Contem(UltimaLinha(), "Lote encerrado")) << UltimaLinha();

  Lotes.clear();
  Reinicia();
  c->Tela().cbS1298.Checked = true;
  ocorrencia = kJaRecebido;
  EnviaLote({"c_Lote_1200"});
  EXPECT_TRUE(LinhasComRecusa().empty()) << testing::PrintToString(LinhasComRecusa());
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, "O S-1298 de 2018-07 já está no eSocial"));
  EXPECT_TRUE(Postou("evtRemun")) << "the month is open at eSocial";
}

// A kept closing sent again, answered that eSocial holds it already: named so, and held for the
// clerk to check on the portal.
TEST_F(FimDoLote, AKeptClosingSentAgainAndHeldIsNamedAsAtESocial) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  servico.RepetidoComErro(true);
  Reinicia();
  porta.Respostas = {true};
  EnviaLote({"c_Lote_1005"});
  servico.RepetidoComErro(false);
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Lotes[1], Lotes[0]);
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, "O S-1299 de 2018-07 já está no eSocial"))
      << testing::PrintToString(porta.LinhasAguarde);
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, "até lá ele fica retido"));
  EXPECT_FALSE(c->DM.Pendentes().empty());
}

// A run that leaves a batch eSocial is still processing ends naming its protocol and where its
// answer is got, which gets it.
TEST_F(FimDoLote, ARunLeavingABatchStillProcessedEndsSayingSo) {
  const struct {
    const char* caso;
    std::vector<std::string> grupos;
    bool fechamento;
  } casos[] = {{"a table group", {"c_Lote_1005"}, false}, {"the closing", {}, true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Reinicia();
    servico.Pendentes(30);
    c->Tela().cbS1299.Checked = caso.fechamento;
    EnviaLote(caso.grupos);
    const std::string protocolo = LeTabela("ES_HIST", {"PROTOCOLO"}).back().at("PROTOCOLO");
    EXPECT_EQ(UltimaLinha(), "Lote encerrado: o lote do protocolo " + protocolo +
                                 " aguarda a resposta do eSocial, que \"Consulta Protocolo "
                                 "Lote\" obtém.");
    EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Lote enviado"));
    EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Geração Finalizada."));
    servico.Pendentes(0);
    c->btn_Consulta_Protocolo_loteClick();
    EXPECT_TRUE(c->DM.Pendentes().empty());
  }
}

} // namespace

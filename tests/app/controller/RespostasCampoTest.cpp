// Answers as the service may give them: an identifier answered twice or shared by two of
// our events, an event still waiting beside a processed one, an event accepted without its
// receipt, a value that does not read, a reception without its date, an answer named like one
// filed already. Each is served as written here to two establishments sent and left pending.

#include "app/controller/EnvioFixture.h"
#include "app/controller/RespostaProcessamento.h"
#include "app/data/uDMeSocial.h"
#include "platform/DbfTable.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class RespostasCampo : public testing::Test, public EnvioFixture {
protected:
  // Two establishments sent; the first query answered 101 and the operator stops there.
  void EnviaPendente() {
    servico.Pendentes(1000);
    porta.AoBombear = [this] {
      const auto& m = c->Tela().frmAguarde.Memo1.Lines;
      if (std::find(m.begin(), m.end(), "Consultando Tentativa:  1") != m.end())
        c->Tela().frmAguarde.btnFecharClick();
    };
    c->Tela().cbS1005.Checked = true;
    c->btnGerarClick();
    c->Tela().cbS1005.Checked = false;
    porta.AoBombear = nullptr;
    servico.Pendentes(0);
    protocolo = c->Tela().edProtocolo.Text;
    for (const auto& l : LeTabela(TDMeSocial::kTabelaIds, {"NR_ID"}))
      ids.push_back(l.at("NR_ID"));
    ASSERT_EQ(ids.size(), 2u);
  }
  void Responde(const std::vector<TEventoRespondido>& eventos) {
    const fs::path arquivo = dados / ("resposta" + std::to_string(++respostas) + ".xml");
    testenv::writeFile(arquivo, Processamento(protocolo, c->Tela().edt_IDEMPREGADO.Text, eventos));
    servico.Arquivo(arquivo);
    porta.Mensagens.clear();
    c->BtnConsultaProtocoloClick();
  }
  std::vector<std::map<std::string, std::string>> Historico() {
    return LeTabela("ES_HIST", {"COD_REG", "COD_RET", "NR_RECIBO", "DESCRICAO"});
  }

  std::string protocolo;
  std::vector<std::string> ids;
  int respostas = 0;
};

// The first answer for an identifier holds its receipt; a second one under the same
// identifier, refused, must not take the receipt away, nor land on the other event's row.
TEST_F(RespostasCampo, AnIdentifierAnsweredTwiceKeepsTheReceiptItHas) {
  EnviaPendente();
  Responde({{ids[0], "201", "1.2.0000000000000000091"},
            {ids[0], "401", "", "2018-07-13T12:00:01",
             "<ocorrencias><ocorrencia><codigo>1001</codigo><descricao>Evento em duplicidade"
             "</descricao><tipo>1</tipo><localizacao>x</localizacao></ocorrencia></ocorrencias>"}});
  const auto hist = Historico();
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("NR_RECIBO"), "1.2.0000000000000000091");
  EXPECT_EQ(hist[0].at("COD_RET"), "201");
  EXPECT_EQ(hist[1].at("COD_RET"), "") << "the second event was not answered";
  EXPECT_EQ(hist[1].at("NR_RECIBO"), "");
  EXPECT_EQ(LeTabela("ES_1005", {"CDES_REG"})[0].at("CDES_REG"), "1");
  EXPECT_TRUE(TemTrecho(c->Tela().mConsultaRetorno.Lines, "   Descrição: Evento em duplicidade"))
      << "the refusal is still shown";
}

// Two of our events under one identifier (generated in the same second with the same
// sequence number): the answer's two results go to the two rows in turn, not both to the
// first.
TEST_F(RespostasCampo, TwoEventsUnderOneIdentifierEachGetTheirOwnResult) {
  EnviaPendente();
  platform::DbfTable& tabelaIds = c->DM.Tabela(TDMeSocial::kTabelaIds);
  platform::DbfRecord segundo = tabelaIds.Read(2);
  segundo.SetText("NR_ID", ids[0]);
  tabelaIds.Update(segundo);
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    Responde({{ids[0], "201", "1.2.0000000000000000091"}, {ids[0], "401", ""}});
    const auto hist = Historico();
    ASSERT_EQ(hist.size(), 2u);
    EXPECT_EQ(hist[0].at("NR_RECIBO"), "1.2.0000000000000000091");
    EXPECT_EQ(hist[0].at("COD_RET"), "201");
    EXPECT_EQ(hist[1].at("COD_RET"), "401");
    EXPECT_EQ(hist[1].at("NR_RECIBO"), "");
  }
}

// A worker's month with two lotações and, on termination, the 13th beside the month: bases
// of one category and kind come more than once, and each is stored, once however often the
// answer is read.
TEST_F(RespostasCampo, EveryBaseOfTheTotalizerIsStoredOnce) {
  EnviaPendente();
  const std::string cnpj = c->Tela().edt_IDEMPREGADO.Text;
  const auto base = [](int ind13, int tipo, const std::string& valor) {
    return "<infoBaseCS><ind13>" + std::to_string(ind13) + "</ind13><tpValor>" +
           std::to_string(tipo) + "</tpValor><valor>" + valor + "</valor></infoBaseCS>";
  };
  const auto lotacao = [&](const std::string& codigo, const std::string& bases) {
    return "<ideEstabLot><tpInsc>1</tpInsc><nrInsc>" + cnpj + "</nrInsc><codLotacao>" + codigo +
           "</codLotacao><infoCategIncid><codCateg>101</codCateg>" + bases +
           "</infoCategIncid></ideEstabLot>";
  };
  TEventoRespondido aceito{ids[0], "201", "1.2.0000000000000000091"};
  aceito.tots = "<tot tipo=\"S5001\"><eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/"
                "evtBasesTrab/v02_04_02\"><evtBasesTrab Id=\"ID5001\"><ideEvento><nrRecArqBase>"
                "1.2.0000000000000000091</nrRecArqBase><indApuracao>1</indApuracao><perApur>"
                "2018-07</perApur></ideEvento><ideEmpregador><tpInsc>1</tpInsc><nrInsc>" +
                cnpj.substr(0, 8) +
                "</nrInsc></ideEmpregador><ideTrabalhador><cpfTrab>11144477735</cpfTrab>"
                "</ideTrabalhador><infoCpCalc><tpCR>108201</tpCR><vrCpSeg>240.00</vrCpSeg>"
                "<vrDescSeg>240.00</vrDescSeg></infoCpCalc><infoCp>" +
                lotacao("LOT001", base(0, 11, "2000.00") + base(1, 11, "1000.00")) +
                lotacao("LOT002", base(0, 11, "500.00")) +
                "</infoCp></evtBasesTrab></eSocial></tot>";
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    Responde({aceito, {ids[1], "201", "1.2.0000000000000000092"}});
    std::vector<std::string> valores;
    for (const auto& b : LeTabela("ES_HINFB", {"COD_REG", "CATEGOR", "TIPO", "VALOR"})) {
      EXPECT_EQ(b.at("COD_REG"), "1");
      valores.push_back(b.at("VALOR"));
    }
    EXPECT_EQ(valores, (std::vector<std::string>{"2000.0", "1000.0", "500.0"}));
    EXPECT_EQ(LeTabela("ES_HINFC", {"TPCR"}).size(), 1u);
  }
}

// One event processed and one still waiting: the batch is not done, the query goes on until
// the second is processed too.
TEST_F(RespostasCampo, AnEventStillWaitingKeepsTheQueryGoing) {
  EnviaPendente();
  Responde({{ids[0], "101", ""}, {ids[1], "201", "1.2.0000000000000000092"}});
  const auto hist = Historico();
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("COD_RET"), "201");
  EXPECT_FALSE(hist[0].at("NR_RECIBO").empty());
  EXPECT_FALSE(hist[1].at("NR_RECIBO").empty());
  EXPECT_EQ(c->sCodRetorno_ConsultaProtocolo, 201);
}

// An event accepted without its receipt stays pending for the batch query, which records the
// receipt once the service gives it.
TEST_F(RespostasCampo, AnEventAcceptedWithoutReceiptStaysPending) {
  EnviaPendente();
  Responde({{ids[0], "201", ""}, {ids[1], "201", "1.2.0000000000000000092"}});
  auto hist = Historico();
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("COD_RET"), "");
  EXPECT_EQ(hist[1].at("NR_RECIBO"), "1.2.0000000000000000092");
  EXPECT_TRUE(
      TemTrecho(c->Tela().mmoStatus.Lines, " Evento aceito sem recibo, fica pendente: " + ids[0]));

  c->btn_Consulta_Protocolo_loteClick();
  hist = Historico();
  EXPECT_EQ(hist[0].at("COD_RET"), "201");
  EXPECT_FALSE(hist[0].at("NR_RECIBO").empty());
}

// A value that does not read in one event costs neither that event's receipt nor the other
// event's, and the operator is told what did not read.
TEST_F(RespostasCampo, AnUnreadableValueInOneEventIsReportedAndNothingElseIsLost) {
  EnviaPendente();
  TEventoRespondido primeiro{ids[0], "201", "1.2.0000000000000000091"};
  primeiro.dhProcessamento = "2018-02-30T12:00:01";
  Responde({primeiro, {ids[1], "201", "1.2.0000000000000000092"}});
  const auto hist = Historico();
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("NR_RECIBO"), "1.2.0000000000000000091");
  EXPECT_EQ(hist[1].at("NR_RECIBO"), "1.2.0000000000000000092");
  EXPECT_TRUE(TemTrecho(c->Tela().mConsultaRetorno.Lines, "dhProcessamento"))
      << testing::PrintToString(c->Tela().mConsultaRetorno.Lines);
}

// A reception without its date or time records none: never a date nobody gave.
TEST_F(RespostasCampo, AReceptionWithoutDateRecordsNoDate) {
  const std::string cnpj = c->Tela().edt_IDEMPREGADO.Text;
  const fs::path arquivo = dados / "envio.xml";
  testenv::writeFile(
      arquivo,
      Envelope("EnviarLoteEventos",
               "http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/v1_1_0",
               "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/"
               "retornoEnvio/v1_1_0\"><retornoEnvioLoteEventos><ideEmpregador><tpInsc>1</tpInsc>"
               "<nrInsc>" +
                   cnpj.substr(0, 8) +
                   "</nrInsc></ideEmpregador><status><cdResposta>201</cdResposta>"
                   "<descResposta>Lote recebido.</descResposta></status><dadosRecepcaoLote>"
                   "<dhRecepcao></dhRecepcao><versaoAplicativoRecepcao>T"
                   "</versaoAplicativoRecepcao><protocoloEnvio>1.2.201807.0000000000000000123"
                   "</protocoloEnvio></dadosRecepcaoLote></retornoEnvioLoteEventos></eSocial>"));
  servico.Arquivo(arquivo);
  c->Tela().cbS1005.Checked = true;
  c->btnGerarClick();
  const auto hist = LeTabela("ES_HIST", {"PROTOCOLO", "DATA", "HORA"});
  ASSERT_EQ(hist.size(), 2u);
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("PROTOCOLO"), "1.2.201807.0000000000000000123");
    EXPECT_EQ(h.at("DATA"), "");
    EXPECT_EQ(h.at("HORA"), "");
  }
  EXPECT_FALSE(TemTrecho(c->Tela().mmoRet.Lines, "1899"));
}

// An answer named like one filed already (two queries in the same second) is filed beside
// it; only a copy of a file filed already is dropped.
TEST_F(RespostasCampo, AnAnswerNamedLikeAFiledOneIsFiledBesideIt) {
  const std::string protocolo = "1.2.201807.0000000000000000123";
  const fs::path lote = Pasta("Logsxml/000000000000123");
  fs::create_directories(lote);
  testenv::writeFile(lote / "p-20180713120000-sit.xml", "primeira");
  testenv::writeFile(lote / "p-20180713120000-rec.xml", "recebido");
  testenv::writeFile(Pasta("p-20180713120000-sit.xml"), "segunda");
  testenv::writeFile(Pasta("p-20180713120000-rec.xml"), "recebido");
  c->MoveArquivosLote(protocolo);
  EXPECT_EQ(testenv::readFile(lote / "p-20180713120000-sit.xml"), "primeira");
  EXPECT_EQ(testenv::readFile(lote / "p-20180713120000-sit-2.xml"), "segunda");
  EXPECT_EQ(testenv::readFile(lote / "p-20180713120000-rec.xml"), "recebido");
  EXPECT_FALSE(fs::exists(lote / "p-20180713120000-rec-2.xml")) << "the same file once";
  EXPECT_FALSE(fs::exists(Pasta("p-20180713120000-sit.xml")));
  EXPECT_FALSE(fs::exists(Pasta("p-20180713120000-rec.xml")));
}

} // namespace

// The query of a batch by its protocol against the local eSocial test service: the waits of
// the interactive loop (recorded, never slept), the operator's stop request, the batch query
// of the pending protocols, and an answer with an accepted and a rejected event and the
// totalizers of the first, recorded in the history tables and read back with python3-dbf.

#include "app/controller/EnvioFixture.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <set>

namespace fs = std::filesystem;

namespace {

// Helpers for tests that all start from a batch already sent. Envia makes the send,
// EstabelecimentosSemResposta leaves one unanswered on purpose, and Consultas and FimDoAguarde
// measure the outcome from outside the controller: the answer files of the service and the lines
// of the wait window. The service, the window port and the clock are shared by a whole test, so
// whatever a helper sets (pending count, pump callback) stays in force until it is set again.
class Consulta : public testing::Test, public EnvioFixture {
protected:
  // Sends one kind of record, chosen by a pointer to the checkbox member. The box is unticked
  // after the run, so a later Envia in the same test selects only the box it is given.
  void Envia(TCheckBox TTelaPrincipal::*caixa) {
    (c->Tela().*caixa).Checked = true;
    c->btnGerarClick();
    (c->Tela().*caixa).Checked = false;
  }
  // The wait window's lines from the run's closing line on (with the stop's line before it).
  std::vector<std::string> FimDoAguarde() const {
    // Scans backwards, so with several runs in the window only the last one counts. With lines
    // {..., stop, "Consulta Protocolo abortada", heading, protocol} and n lines in all, the loop
    // leaves i at n-2, just past the closing line; the two steps back give n-4, and four lines are
    // returned.
    const std::vector<std::string>& l = porta.LinhasAguarde;
    // The endings a run may have, compared as whole lines. A run closing with another text would
    // not be found here, and the result would reach back to an earlier run or hold the whole
    // window.
    const std::set<std::string> fechos = {"Consulta Protocolo abortada", "Geração Finalizada.",
                                          "Não enviado, favor verificar o motivo"};
    std::size_t i = l.size();
    while (i > 0 && !fechos.count(l[i - 1]))
      --i;
    // No closing line at all: everything is returned, so a failed comparison prints the full
    // window instead of an empty list.
    if (i == 0)
      return l;
    --i;
    // The stop's line belongs to the ending only when it stands directly before the closing line.
    // The test of i comes first, since l[i - 1] does not exist when the closing line is the first.
    if (i > 0 && (l[i - 1] == "Envio interrompido pelo operador." ||
                  l[i - 1].starts_with("Consulta do protocolo interrompida")))
      --i;
    return {l.begin() + static_cast<std::ptrdiff_t>(i), l.end()};
  }
  // The establishments sent, and the query stopped after its first answer 101: the batch
  // waits. Their history rows' identifiers.
  std::vector<std::map<std::string, std::string>> EstabelecimentosSemResposta() {
    // Far more than the 50 queries the loop makes, so the batch cannot be answered by accident.
    // Callers that want an answer afterwards must change this with Pendentes(0) or serve a file.
    servico.Pendentes(1000);
    // The attempt number is padded to two places, hence two blanks before 1 here and one before 50
    // elsewhere. The line stays in the window, so the callback may press the button more than once
    // in a run.
    porta.AoBombear = [this] {
      if (TemLinha(c->Tela().frmAguarde.Memo1.Lines, "Consultando Tentativa:  1"))
        c->Tela().frmAguarde.btnFecharClick();
    };
    Envia(&TTelaPrincipal::cbS1005);
    // Must go before the next query: left in place, the callback could press "Fechar" again and
    // stop the very query the test wants to see finish.
    porta.AoBombear = nullptr;
    return LeTabela(TDMeSocial::kTabelaIds, {"NR_ID"});
  }
  int Consultas() const {
    // Held in a local so that begin and end belong to the same list; two calls could give
    // iterators of two different lists. The count covers the whole test, not the last run, so
    // expected values add up earlier queries.
    const auto r = servico.Respostas();
    return static_cast<int>(std::count_if(r.begin(), r.end(), [](const fs::path& p) {
      return p.filename().string().ends_with("-retornoProcessamento.xml");
    }));
  }
};

// Runs the loop to its limit and then recovers by the other route, the batch query. Both halves
// use the same two history rows: first without a return code, then with code and receipt.
TEST_F(Consulta, FiftyUnansweredQueriesThenTheBatchQueryPicksTheProtocolUp) {
  servico.Pendentes(1000);
  Envia(&TTelaPrincipal::cbS1005);
  EXPECT_EQ(Consultas(), 50);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  // Still being processed: the box says it only needs time.
  ASSERT_EQ(porta.Mensagens,
            (std::vector<std::string>{
                "Não houve rotorno da Consulta do Protocolo\r\rO eSocial ainda está processando o "
                "lote do protocolo " +
                protocolo +
                " (101 - Lote Aguardando Processamento): basta esperar e consultar de novo mais "
                "tarde. Até lá, nenhum evento é enviado."}));
  EXPECT_EQ(FimDoAguarde(), (std::vector<std::string>{
                                "Consulta Protocolo abortada",
                                "Protocolos sem resposta, consultados antes do próximo envio:",
                                "   " + protocolo}));
  // The 50th query starts 19 x 2 + 30 x 4 seconds after the first; the loop gives up 4
  // seconds after it.
  ASSERT_EQ(relogio.Pausas.front(), 1000);
  // In milliseconds, without the first pause checked above: 19 x 2000 + 30 x 4000 = 158000, plus
  // the last 4000 before giving up, makes 162000. That is 50 pauses, one for each query.
  EXPECT_EQ(std::accumulate(relogio.Pausas.begin() + 1, relogio.Pausas.end(), 0), 162000);
  EXPECT_EQ(c->Tela().frmAguarde.Memo1.Lines.back(), "   " + protocolo);
  EXPECT_TRUE(TemLinha(c->Tela().frmAguarde.Memo1.Lines, "Consultando Tentativa: 50"));
  auto hist = LeTabela("ES_HIST", {"PROTOCOLO", "COD_RET", "NR_RECIBO"});
  // One batch of two establishments gives two rows; an empty COD_RET is what marks them as
  // unanswered.
  ASSERT_EQ(hist.size(), 2u);
  for (const auto& h : hist) {
    EXPECT_FALSE(h.at("PROTOCOLO").empty());
    EXPECT_EQ(h.at("COD_RET"), "") << "still pending";
  }

  // Later the batch is processed: the batch query takes each pending protocol once, and one
  // answer fills both rows.
  servico.Pendentes(0);
  // Messages and pauses pile up over the test; cleared here, the checks below see those of the
  // batch query alone.
  porta.Mensagens.clear();
  relogio.Pausas.clear();
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(porta.Mensagens.empty());
  // The 50 earlier queries plus one. Two rows wait, but they share a protocol, so a query for each
  // row would give 52.
  EXPECT_EQ(Consultas(), 51);
  // A single short pause and none of the loop's 1000, 2000 or 4000: the first answer was final, so
  // no waiting round began.
  EXPECT_EQ(relogio.Pausas, (std::vector<int>{200}));
  hist = LeTabela("ES_HIST", {"PROTOCOLO", "COD_RET", "NR_RECIBO"});
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("COD_RET"), "201");
    EXPECT_FALSE(h.at("NR_RECIBO").empty());
  }
  const auto& relatorio = c->Tela().mConsultaRetorno.Lines;
  EXPECT_EQ(relatorio.front(), "Consulta Lote:");
  EXPECT_EQ(relatorio.back(), "Consulta Lote Finalizada:");
  // Counts whole lines, one for each of the two events; 4 would mean the shared answer was
  // reported again for the second row.
  EXPECT_EQ(std::count(relatorio.begin(), relatorio.end(), "Código Retorno: 201"), 2)
      << "each event's report appears once";
  // The batch query must leave its busy flag down and its button enabled, or the operator could
  // not start another.
  EXPECT_FALSE(c->bGerandoLote);
  EXPECT_TRUE(c->Tela().btn_Consulta_Protocolo_lote.Enabled);
}

// The button is pressed while the third attempt is on screen: that query still completes and no
// fourth starts. Unlike running out of attempts, the operator's own stop opens no message box.
TEST_F(Consulta, TheStopRequestEndsTheLoopBeforeTheNextQuery) {
  servico.Pendentes(1000);
  porta.AoBombear = [this] {
    if (TemLinha(c->Tela().frmAguarde.Memo1.Lines, "Consultando Tentativa:  3"))
      c->Tela().frmAguarde.btnFecharClick();
  };
  Envia(&TTelaPrincipal::cbS1000);
  EXPECT_EQ(Consultas(), 3);
  EXPECT_TRUE(porta.Mensagens.empty());
  EXPECT_EQ(FimDoAguarde(), (std::vector<std::string>{
                                "Consulta do protocolo interrompida pelo operador: o envio foi "
                                "feito, e a resposta é consultada antes do próximo envio.",
                                "Consulta Protocolo abortada",
                                "Protocolos sem resposta, consultados antes do próximo envio:",
                                "   " + c->Tela().edProtocolo.Text}));
  // The code of the last answer survives the stop: 101, the batch still waiting, not an error
  // code.
  EXPECT_EQ(c->sCodRetorno_ConsultaProtocolo, 101);
}

// "Fechar" during a query started on its own ("Consulta Protocolo Lote", "Consulta Protocolo"):
// the last lines say the query stopped and name the protocol that still waits.
TEST_F(Consulta, AStopDuringAQueryOnItsOwnSaysSoAndNamesWhatWaits) {
  // No callback is set yet, so this send uses up its attempts and leaves a pending protocol for
  // both queries below.
  servico.Pendentes(1000);
  Envia(&TTelaPrincipal::cbS1000);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  ASSERT_FALSE(protocolo.empty());
  // Two handlers with the same signature, called through member pointers, so both entry points are
  // held to the same closing lines.
  for (const auto consulta : {&TControladorTeste::btn_Consulta_Protocolo_loteClick,
                              &TControladorTeste::BtnConsultaProtocoloClick}) {
    // Put back on each pass, so the second handler starts from the same protocol whatever the
    // first left in the field.
    c->Tela().edProtocolo.Text = protocolo;
    porta.AoBombear = [this] {
      if (TemLinha(c->Tela().frmAguarde.Memo1.Lines, "Consultando Tentativa:  2"))
        c->Tela().frmAguarde.btnFecharClick();
    };
    ((*c).*consulta)();
    porta.AoBombear = nullptr;
    const auto& linhas = c->Tela().mmoStatus.Lines;
    EXPECT_TRUE(TemTrecho(linhas, "Consulta interrompida pelo operador. Continuam aguardando"))
        << testing::PrintToString(linhas);
    EXPECT_TRUE(TemTrecho(linhas, "Protocolo:" + protocolo)) << testing::PrintToString(linhas);
    EXPECT_TRUE(TemTrecho(linhas, "basta esperar")) << "a batch in processing needs time only";
  }
}

// An answer made here for the two establishments just sent: the first accepted with its
// totalizers, the second rejected; and a third event no history row is kept for.
std::string Resposta(const std::string& protocolo, const std::string& id1, const std::string& id2,
                     const std::string& cnpj) {
  // The employer is identified by the first 8 digits of the CNPJ, its root; the establishment and
  // the transmitter below carry the whole number.
  const std::string emp =
      "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>" + cnpj.substr(0, 8) + "</nrInsc></ideEmpregador>";
  // One event's own return. An empty recibo leaves out the whole receipt element, as for a
  // rejected event, rather than writing an empty one; the description follows the code, 201 or
  // anything else.
  const auto retorno = [&](const std::string& id, const std::string& cd, const std::string& recibo,
                           const std::string& ocorrencias) {
    return "<retornoEvento><eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/retornoEvento/"
           "v1_2_0\"><retornoEvento Id=\"" +
           id + "\">" + emp +
           "<recepcao><tpAmb>2</tpAmb><dhRecepcao>2018-07-13T12:00:00</dhRecepcao>"
           "<versaoAppRecepcao>T</versaoAppRecepcao><protocoloEnvioLote>" +
           protocolo + "</protocoloEnvioLote></recepcao><processamento><cdResposta>" + cd +
           "</cdResposta><descResposta>" + (cd == "201" ? "Sucesso." : "Evento rejeitado.") +
           "</descResposta><versaoAppProcessamento>T</versaoAppProcessamento>"
           "<dhProcessamento>2018-07-13T12:00:01</dhProcessamento>" +
           ocorrencias + "</processamento>" +
           (recibo.empty()
                ? ""
                : "<recibo><nrRecibo>" + recibo + "</nrRecibo><hash>aGFzaA==</hash></recibo>") +
           "</retornoEvento></eSocial></retornoEvento>";
  };
  // The values are chosen for the report: 240.00 against 240.00 agrees, 10.00 against 12.50
  // differs, and of the two bases one is 3000.00 and the other zero. The receipt given here must
  // be the one in the event's return, since it ties the totals to that event.
  const auto s5001 = [&](const std::string& id, const std::string& recibo) {
    return "<tot tipo=\"S5001\"><eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/"
           "evtBasesTrab/v02_04_02\"><evtBasesTrab Id=\"" +
           id + "\"><ideEvento><nrRecArqBase>" + recibo +
           "</nrRecArqBase><indApuracao>1</indApuracao><perApur>2018-07</perApur></ideEvento>" +
           emp +
           "<ideTrabalhador><cpfTrab>11144477735</cpfTrab></ideTrabalhador>"
           "<infoCpCalc><tpCR>108201</tpCR><vrCpSeg>240.00</vrCpSeg><vrDescSeg>240.00</vrDescSeg>"
           "</infoCpCalc><infoCpCalc><tpCR>108202</tpCR><vrCpSeg>10.00</vrCpSeg>"
           "<vrDescSeg>12.50</vrDescSeg></infoCpCalc><infoCp><ideEstabLot><tpInsc>1</tpInsc>"
           "<nrInsc>" +
           cnpj +
           "</nrInsc><codLotacao>LOT001</codLotacao><infoCategIncid><matricula>MAT1</matricula>"
           "<codCateg>101</codCateg><infoBaseCS><ind13>0</ind13><tpValor>11</tpValor>"
           "<valor>3000.00</valor></infoBaseCS><infoBaseCS><ind13>0</ind13><tpValor>12</tpValor>"
           "<valor>0.00</valor></infoBaseCS></infoCategIncid></ideEstabLot></infoCp>"
           "</evtBasesTrab></eSocial></tot>";
  };
  // Carries no amounts, only its Id, receipt and worker. It stands beside the S5001 of the first
  // event, so one event has totalizers of two kinds.
  const std::string s5002 =
      "<tot tipo=\"S5002\"><eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtIrrfBenef/"
      "v02_04_02\"><evtIrrfBenef Id=\"ID5002\"><ideEvento><nrRecArqBase>1.2.0000000000000000091"
      "</nrRecArqBase><perApur>2018-07</perApur></ideEvento>" +
      emp +
      "<ideTrabalhador><cpfTrab>11144477735</cpfTrab></ideTrabalhador></evtIrrfBenef></eSocial></"
      "tot>";
  // The order of the events matters to the tests: accepted, rejected, then ID9999. The last one's
  // code 201 and receipt ending in 093 are what the screen shows at the end. The estimate of 6 is
  // just above the limit of 5 that brings up the message.
  const std::string doc =
      "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/retornoProcessamento/"
      "v1_3_0\"><retornoProcessamentoLoteEventos>" +
      emp + "<ideTransmissor><tpInsc>1</tpInsc><nrInsc>" + cnpj +
      "</nrInsc></ideTransmissor><status><cdResposta>201</cdResposta><descResposta>Lote "
      "Processado com Sucesso.</descResposta><tempoEstimadoConclusao>6</tempoEstimadoConclusao>"
      "</status><dadosRecepcaoLote><dhRecepcao>2018-07-13T12:00:00</dhRecepcao>"
      "<versaoAplicativoRecepcao>T</versaoAplicativoRecepcao><protocoloEnvio>" +
      protocolo +
      "</protocoloEnvio></dadosRecepcaoLote><dadosProcessamentoLote>"
      "<versaoAplicativoProcessamentoLote>T</versaoAplicativoProcessamentoLote>"
      "</dadosProcessamentoLote><retornoEventos><evento Id=\"" +
      id1 + "\">" + retorno(id1, "201", "1.2.0000000000000000091", "") +
      s5001("ID5001A", "1.2.0000000000000000091") + s5002 + "</evento><evento Id=\"" + id2 + "\">" +
      retorno(id2, "401", "",
              "<ocorrencias><ocorrencia><codigo>1002</codigo><descricao>Falha no schema"
              "</descricao><tipo>1</tipo><localizacao>evento 1</localizacao></ocorrencia>"
              "</ocorrencias>") +
      "</evento><evento Id=\"ID9999\">" + retorno("ID9999", "201", "1.2.0000000000000000093", "") +
      s5001("ID5001B", "1.2.0000000000000000093") +
      "</evento></retornoEventos></retornoProcessamentoLoteEventos></eSocial>";
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
         "<ConsultarLoteEventosResponse xmlns=\"http://www.esocial.gov.br/servicos/empregador/"
         "lote/eventos/envio/consulta/retornoProcessamento/v1_1_0\"><ConsultarLoteEventosResult>" +
         doc + "</ConsultarLoteEventosResult></ConsultarLoteEventosResponse></s:Body></s:Envelope>";
}

TEST_F(Consulta, AcceptedAndRejectedEventsWithTheirTotalizers) {
  const auto ids = EstabelecimentosSemResposta();
  ASSERT_EQ(ids.size(), 2u);
  const std::string protocolo = c->Tela().edProtocolo.Text;

  const fs::path arquivo = dados / "resposta.xml";
  testenv::writeFile(arquivo, Resposta(protocolo, ids[0].at("NR_ID"), ids[1].at("NR_ID"),
                                       c->Tela().edt_IDEMPREGADO.Text));
  // The same answer is read twice, so that anything added on each reading instead of replaced
  // shows up as extra rows below.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    // Given again on each pass, so the second query also reads this prepared answer and not one
    // made by the service.
    servico.Arquivo(arquivo);
    porta.Mensagens.clear();
    c->BtnConsultaProtocoloClick();
    // The estimated time above 5 seconds is shown once per query.
    EXPECT_EQ(porta.Mensagens, (std::vector<std::string>{"Tempo de Retorno(WebService):6"}));
    EXPECT_EQ(c->sCodRetorno_ConsultaProtocolo, 201) << "the last event with a code";
  }
  // The receipt of ID9999, though it has no history row: the field follows the last receipt in the
  // answer, not the last one recorded.
  EXPECT_EQ(c->Tela().edRecibo.Text, "1.2.0000000000000000093");
  EXPECT_EQ(porta.Paginas.back(), pgConsultaStatus);

  const auto hist = LeTabela("ES_HIST", {"COD_REG", "COD_RET", "NR_RECIBO", "DESCRICAO"});
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("COD_RET"), "201");
  EXPECT_EQ(hist[0].at("NR_RECIBO"), "1.2.0000000000000000091");
  EXPECT_EQ(hist[1].at("COD_RET"), "401");
  EXPECT_EQ(hist[1].at("NR_RECIBO"), "");
  EXPECT_EQ(hist[1].at("DESCRICAO"), "Evento rejeitado.");
  EXPECT_EQ(LeTabela("ES_1005", {"CDES_REG"})[1].at("CDES_REG"), "")
      << "a rejected event links nothing";

  // The totals of the accepted event, on its own history row, once however often the answer
  // is read; the zero base is stored but not listed. The third event's totals have no row.
  const auto bases = LeTabela(
      "ES_HINFB", {"COD_REG", "EVENTO", "TIPO_REG", "REGISTRO", "CATEGOR", "TIPO", "VALOR"});
  // The answer holds four bases, two in each S5001, and was read twice. Storing all of them each
  // time would give eight rows; only the first event's two remain.
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(bases[0], (std::map<std::string, std::string>{{"COD_REG", "1"},
                                                          {"EVENTO", "5001"},
                                                          {"TIPO_REG", "57"},
                                                          {"REGISTRO", "1"},
                                                          {"CATEGOR", "101"},
                                                          {"TIPO", "11"},
                                                          {"VALOR", "3000.0"}}));
  EXPECT_EQ(bases[1].at("TIPO"), "12");
  // Compared as a number, since the text a zero is read back as does not matter.
  EXPECT_EQ(std::stod(bases[1].at("VALOR")), 0.0);
  const auto contrib = LeTabela("ES_HINFC", {"COD_REG", "TPCR", "VRCPSEG", "VRDESCSEG"});
  ASSERT_EQ(contrib.size(), 2u);
  EXPECT_EQ(contrib[1].at("COD_REG"), "1");
  EXPECT_EQ(contrib[1].at("TPCR"), "108202");
  EXPECT_EQ(std::stod(contrib[1].at("VRDESCSEG")), 12.5);

  const auto& r = c->Tela().mConsultaRetorno.Lines;
  EXPECT_TRUE(TemLinha(r, "  CPF         : 11144477735         Mês : 2018-07  Reg:1"));
  // The mark appears only where the two amounts differ, 10,00 and 12,50; the pair of 240,00 on the
  // next check has none. The report writes decimal commas, while the answer has points.
  EXPECT_TRUE(TemLinha(r, "     vrCpSeg..: 10,00            vrDescSeg: 12,50 ->Diferença"));
  EXPECT_TRUE(TemLinha(r, "     vrCpSeg..: 240,00            vrDescSeg: 240,00"));
  EXPECT_TRUE(TemLinha(r, "          Tipo: 11  Valor: 3.000,00"));
  EXPECT_FALSE(TemLinha(r, "          Tipo: 12  Valor: 0,00"));
  EXPECT_TRUE(TemLinha(r, "   Código:1002"));
  EXPECT_TRUE(TemLinha(r, "  Totalizador ID5001B não gravado: evento sem registro no histórico"));
  const auto& s = c->Tela().mmoStatus.Lines;
  EXPECT_TRUE(TemLinha(s, " COD_REG =1"));
  EXPECT_TRUE(TemLinha(s, " COD_REG =2"));
  // An event unknown to the history is reported and passed over; it must not stop the two known
  // events from being recorded.
  EXPECT_TRUE(TemLinha(s, " Evento sem registro no histórico: ID9999"));
  EXPECT_TRUE(TemLinha(s, "   Id.(5002)....: ID5002"));
  EXPECT_TRUE(TemLinha(s, "   TpInsc    :CNPJ"));
  EXPECT_TRUE(TemLinha(s, " - TpInsc: tiCNPJ"));
}

} // namespace

namespace {

// A receipt that does not fit its column is a malformed answer, never a receipt: the event
// stays pending, the loop queries again and the service's own answer records the right one;
// the malformed answer is filed whole with the batch.
TEST_F(Consulta, AnOversizedReceiptLeavesItsEventPendingUntilASoundAnswer) {
  const auto ids = EstabelecimentosSemResposta();
  ASSERT_EQ(ids.size(), 2u);
  const std::string protocolo = c->Tela().edProtocolo.Text;
  const std::string enorme(30000, '1');
  std::string resposta =
      Resposta(protocolo, ids[0].at("NR_ID"), ids[1].at("NR_ID"), c->Tela().edt_IDEMPREGADO.Text);
  const std::string recibo = "<nrRecibo>1.2.0000000000000000091</nrRecibo>";
  // Checked first because replace throws when find returns npos. The text with its tags occurs
  // once: the totalizers hold the same number under another element, so only the first event's
  // receipt becomes oversized.
  ASSERT_NE(resposta.find(recibo), std::string::npos);
  resposta.replace(resposta.find(recibo), recibo.size(), "<nrRecibo>" + enorme + "</nrRecibo>");
  const fs::path arquivo = dados / "resposta.xml";
  testenv::writeFile(arquivo, resposta);
  servico.Arquivo(arquivo);
  // Undoes the 1000 pending answers set by the helper, so the query after the prepared file gets a
  // processed batch instead of waiting through every attempt.
  servico.Pendentes(0);
  porta.LinhasAguarde.clear();
  c->BtnConsultaProtocoloClick();

  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, " Resposta malformada do protocolo " + protocolo +
                                                " (NR_RECIBO com 30000 caracteres (a coluna tem "
                                                "40)): o evento fica pendente."));
  // The service writes the sound answer of the second query (the malformed one it served).
  EXPECT_EQ(Consultas(), 2) << "the malformed answer is queried again";
  const auto hist = LeTabela("ES_HIST", {"COD_REG", "COD_RET", "NR_RECIBO"});
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].at("COD_RET"), "201");
  EXPECT_TRUE(hist[0].at("NR_RECIBO").starts_with("1.2.")) << hist[0].at("NR_RECIBO");
  EXPECT_LT(hist[0].at("NR_RECIBO").size(), 40u);
  EXPECT_TRUE(c->DM.Pendentes().empty());
  bool arquivada = false;
  // Directories are skipped before reading, and once the text is found no further file is read.
  // Looking for all 30000 digits proves the answer was not cut when filed.
  for (const auto& e : fs::recursive_directory_iterator(Pasta("Logsxml")))
    arquivada = arquivada || (e.is_regular_file() &&
                              testenv::readFile(e.path()).find(enorme) != std::string::npos);
  EXPECT_TRUE(arquivada) << "the whole answer stays in the batch's files";
}

// The query fails after the batch was received: the history keeps the batch pending, the run
// names its protocol, and the next send queries it first instead of sending its records again.
class ConsultaFalha : public Consulta, public testing::WithParamInterface<const char*> {};

TEST_P(ConsultaFalha, AFailedQueryLeavesTheBatchPendingAndTheNextSendQueriesItFirst) {
  const std::string forma = GetParam();
  bool trocada = false;
  // The service is switched only when a protocol is on screen, that is, after the batch was
  // received: switched earlier, the send itself would fail and nothing would be pending. The flag
  // makes the switch happen once.
  porta.AoBombear = [&] {
    if (!trocada && !c->Tela().edProtocolo.Text.empty()) {
      servico.Forma(forma);
      trocada = true;
    }
  };
  Envia(&TTelaPrincipal::cbS1005);
  porta.AoBombear = nullptr;
  // From here the service answers soundly, so the second send below can settle the pending
  // protocol.
  servico.Forma("normal");
  const std::string protocolo = c->Tela().edProtocolo.Text;
  ASSERT_FALSE(protocolo.empty());
  EXPECT_EQ(FimDoAguarde(), (std::vector<std::string>{
                                "Consulta Protocolo abortada",
                                "Protocolos sem resposta, consultados antes do próximo envio:",
                                "   " + protocolo}));
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  if (forma == "falha-500") {
    EXPECT_NE(porta.Mensagens[0].find("Erro HTTP: 500"), std::string::npos) << porta.Mensagens[0];
    EXPECT_NE(porta.Mensagens[0].find("O serviço está temporariamente indisponível."),
              std::string::npos)
        << porta.Mensagens[0];
    EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Falha na consulta do protocolo " + protocolo +
                                                  ": ele fica pendente e é consultado antes do "
                                                  "próximo envio."));
  } else {
    // The plain text, without the advice to wait: the service never said the batch was in
    // processing, so the message must not claim it.
    EXPECT_EQ(porta.Mensagens[0], "Não houve rotorno da Consulta do Protocolo");
  }
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET", "NR_RECIBO"})) {
    EXPECT_EQ(h.at("COD_RET"), "");
    EXPECT_EQ(h.at("NR_RECIBO"), "");
  }
  EXPECT_EQ(LeTabela("ES_1005", {"CDES_REG"})[0].at("CDES_REG"), "") << "nothing linked";

  // The same send again: the pending protocol is answered first, and its records are not sent
  // a second time.
  const auto enviados = [this] {
    // Counts batches received, by the files of send answers, as Consultas does for queries. It
    // must be 1 before the second send, or the unchanged count after it would prove nothing.
    const auto r = servico.Respostas();
    return std::count_if(r.begin(), r.end(), [](const fs::path& p) {
      return p.filename().string().ends_with("-retornoEnvio.xml");
    });
  };
  ASSERT_EQ(enviados(), 1);
  porta.Mensagens.clear();
  Envia(&TTelaPrincipal::cbS1005);
  EXPECT_EQ(enviados(), 1) << "nothing sent twice";
  // The pending answer accepts both records before the selection is made, so none is left to send.
  // Queried afterwards, they would have gone out again.
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, ">>> Sem Eventos para Enviar <<<"));
  const auto hist = LeTabela("ES_HIST", {"COD_REG", "COD_RET", "NR_RECIBO"});
  ASSERT_EQ(hist.size(), 2u);
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("COD_RET"), "201") << h.at("COD_REG");
    EXPECT_FALSE(h.at("NR_RECIBO").empty());
  }
  const auto estab = LeTabela("ES_1005", {"CDES_REG"});
  // Empty after the failed query, the link is now filled: the two establishments point to history
  // rows 1 and 2.
  EXPECT_EQ(estab[0].at("CDES_REG"), "1");
  EXPECT_EQ(estab[1].at("CDES_REG"), "2");
}

// The two forms fail differently: an HTTP error, and an answer without a result. A form added here
// falls into the test's else branch, so it must give the plain message or get a branch of its own.
INSTANTIATE_TEST_SUITE_P(Formas, ConsultaFalha, testing::Values("falha-500", "sem-resultado"));

} // namespace

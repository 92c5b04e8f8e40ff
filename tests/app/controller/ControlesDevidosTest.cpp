// A released closing is owed until it goes, and the history says so: the program reads it at
// every opening, ticks the box of the window's month only, names any other month, and never
// ticks a box in the individual mode. The history keeps the month each event was posted for.
// Each case counts what the local service received and reads ES_HIST back with python3-dbf.

#include "app/controller/ReinicioFixture.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

class ControlesDevidos : public testing::Test, public ReinicioFixture {
protected:
  // The closing is posted and no answer comes: its batch is kept, its box unticked.
  void FechamentoSemResposta() {
    c->Tela().cbS1299.Checked = true;
    SemResposta([this] { c->btnGerarClick(); });
    servico.EsqueceRecebidos();
    ASSERT_EQ(Lotes.size(), 1u);
    ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
    ASSERT_FALSE(c->Tela().cbS1299.Checked);
  }

  // "Não" to sending the kept batch again, then "Não chegaram", from the window's query button.
  void Libera(bool individual = false) {
    porta.Respostas = {false};
    porta.RespostasLiberacao = {TRespostaLiberacao::NaoChegaram};
    if (individual)
      c->BtnConsultaProtocoloClick();
    else
      c->btn_Consulta_Protocolo_loteClick();
    ASSERT_TRUE(c->DM.LotesGuardados().empty());
  }

  // The months of the closings posted, batch after batch.
  std::vector<std::string> FechamentosPostados() const {
    std::vector<std::string> meses;
    const std::regex fechamento("<evtFechaEvPer[^>]*>.*?<perApur>([0-9-]+)</perApur>");
    for (const std::string& lote : Lotes)
      for (std::sregex_iterator i(lote.begin(), lote.end(), fechamento), fim; i != fim; ++i)
        meses.push_back((*i)[1]);
    return meses;
  }

  // The S-1299 rows of the history: month, return code and receipt.
  std::vector<std::string> LinhasDoFechamento() {
    std::vector<std::string> linhas;
    for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "PERAPUR", "COD_RET", "NR_RECIBO"}))
      if (h.at("EVENTO") == "S-1299")
        linhas.push_back(h.at("PERAPUR") + " " + h.at("COD_RET") + " " +
                         (h.at("NR_RECIBO").empty() ? "-" : "recibo"));
    return linhas;
  }
};

// Released, then the program closed: the next opening ticks the box and names the closing, and
// two sends close the month once.
TEST_F(ControlesDevidos, AReleasedClosingIsOwedAfterARestartAndGoesOnce) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  ASSERT_NO_FATAL_FAILURE(Libera());
  EXPECT_TRUE(c->Tela().cbS1299.Checked);

  Reinicia();
  EXPECT_TRUE(c->Tela().cbS1299.Checked) << "read from the history at the opening";
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 foi liberado e não chegou ao eSocial: a sua caixa "
                        "foi marcada"))
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  c->btnGerarClick();
  c->btnGerarClick();
  EXPECT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-07", "2018-07"}))
      << "the kept post, then the one owed";
  EXPECT_EQ(servico.EventosRecebidos().registrados, 1) << "the month closed once";
  EXPECT_FALSE(c->Tela().cbS1299.Checked);

  Reinicia();
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "no longer owed";
}

// The payroll moved on to the next month before the release: nothing is ticked for the new
// month, the line names the released month, and sent with the window at that month the
// closing goes once and is recorded under it.
TEST_F(ControlesDevidos, AClosingOwedForAnotherMonthTicksNothingAndGoesForItsOwnMonth) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  Altera("DADOS", "MES_FO", "07/2018", "MES_FO", "08/2018");
  Reinicia();
  ASSERT_EQ(c->Tela().edt_MES_FOLHA.Text, "2018-08");
  ASSERT_NO_FATAL_FAILURE(Libera());
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 foi liberado e não chegou ao eSocial e continua "
                        "devido: para enviá-lo, ponha \"Mês da Folha\" em 2018-07"))
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), 1u) << "nothing for 2018-08 unasked";

  Reinicia();
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines, "O S-1299 de 2018-07 foi liberado"));
  c->Tela().edt_MES_FOLHA.Text = "2018-07";
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  EXPECT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-07", "2018-07"}));
  EXPECT_EQ(servico.EventosRecebidos().registrados, 1);
  EXPECT_EQ(LinhasDoFechamento(),
            (std::vector<std::string>{"2018-07 LIB -", "2018-07 201 recibo"}));
}

// A box the program ticked for its month goes with that month only: "Mês da Folha" edited
// after the opening refuses the send, naming the month, and unticks the box.
TEST_F(ControlesDevidos, ABoxTickedForItsMonthIsNotSentForAnother) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  ASSERT_NO_FATAL_FAILURE(Libera());
  Reinicia();
  ASSERT_TRUE(c->Tela().cbS1299.Checked);
  c->Tela().edt_MES_FOLHA.Text = "2018-08";
  porta.Mensagens.clear();
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), 1u);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "marcada pelo programa para o mês 2018-07"))
      << porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "the tick was for 2018-07 only";
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), 1u) << "a second press closes no other month";
}

// The history keeps the month the event was built and posted for, not the month the window
// opened with.
TEST_F(ControlesDevidos, TheHistoryKeepsTheMonthPosted) {
  Reinicia();
  c->Tela().edt_MES_FOLHA.Text = "2018-08";
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  EXPECT_EQ(FechamentosPostados(), std::vector<std::string>{"2018-08"});
  EXPECT_EQ(LinhasDoFechamento(), std::vector<std::string>{"2018-08 201 recibo"});
}

// The individual mode does not send period-control events: a kept closing released there
// ticks nothing, the record's own send goes without a closing, and the main window's next
// opening finds the closing owed.
TEST_F(ControlesDevidos, TheIndividualModeSendsItsRecordAndLeavesTheClosingOwed) {
  servico.RecusaLotes(401);
  EnviaLote({"c_Lote_1005"});
  servico.RecusaLotes(0);
  const auto recusados = LeTabela("ES_HIST", {"REGISTRO"});
  ASSERT_FALSE(recusados.empty());
  const std::string registro = recusados[0].at("REGISTRO");
  Lotes.clear();
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());

  Reinicia("6", registro);
  ASSERT_NO_FATAL_FAILURE(Libera(true));
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 foi liberado e não chegou ao eSocial e continua "
                        "devido: ele é enviado na janela principal"))
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  porta.Mensagens.clear();
  c->btnGerarClick();
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_TRUE(Contem(Lotes[1], "<evtTabEstab")) << "the record went";
  EXPECT_EQ(FechamentosPostados(), std::vector<std::string>{"2018-07"}) << "only the kept post";

  Reinicia();
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
}

// A closing refused whole by eSocial: the wait window keeps the refusal below the attempt line
// to the end of the run.
TEST_F(ControlesDevidos, TheWaitWindowKeepsARefusalBelowTheAttemptLine) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  servico.RecusaLotes(401);
  c->btnGerarClick();
  servico.RecusaLotes(0);
  const auto& linhas = c->Tela().frmAguarde.Memo1.Lines;
  const auto tentativa = std::find_if(linhas.rbegin(), linhas.rend(), [](const std::string& l) {
    return l.starts_with("Consultando Tentativa:");
  });
  ASSERT_NE(tentativa, linhas.rend());
  const auto recusa = std::find_if(linhas.rbegin(), tentativa,
                                   [](const std::string& l) { return Contem(l, "401"); });
  EXPECT_NE(recusa, tentativa) << testing::PrintToString(linhas);
}

// Rubrics released in a run are built again by that run's next send: the table they are walked
// from is read again from its first row.
TEST_F(ControlesDevidos, RubricsReleasedGoAgainInTheSameRun) {
  Reinicia();
  c->Tela().cbS1010.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  ASSERT_EQ(Lotes.size(), 1u);
  ASSERT_TRUE(Contem(Lotes[0], "<evtTabRubrica"));
  ASSERT_NO_FATAL_FAILURE(Libera());
  c->Tela().cbS1010.Checked = true;
  porta.Mensagens.clear();
  c->btnGerarClick();
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_TRUE(Contem(Lotes[1], "<evtTabRubrica"));
}

} // namespace

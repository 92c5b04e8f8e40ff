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

  // An establishment refused whole by eSocial, so that the individual mode may send it: its
  // record; nothing of it is kept in Lotes.
  std::string EstabelecimentoRecusado() {
    servico.RecusaLotes(401);
    EnviaLote({"c_Lote_1005"});
    servico.RecusaLotes(0);
    const auto recusados = LeTabela("ES_HIST", {"REGISTRO"});
    Lotes.clear();
    return recusados.empty() ? "" : recusados[0].at("REGISTRO");
  }

  // The rows of a control event in the history: period, return code and receipt.
  std::vector<std::string> LinhasDoFechamento(const std::string& evento = "S-1299") {
    std::vector<std::string> linhas;
    for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "PERAPUR", "COD_RET", "NR_RECIBO"}))
      if (h.at("EVENTO") == evento)
        linhas.push_back(h.at("PERAPUR") + " " + h.at("COD_RET") + " " +
                         (h.at("NR_RECIBO").empty() ? "-" : "recibo"));
    return linhas;
  }
};

// A year in "Mês da Folha" is the 13th salary's period: its closing, reopening and contingency
// totalisation each go once with the annual indicator (the component checks each against the
// schema before it goes), and the history keeps the year.
TEST_F(ControlesDevidos, TheControlEventsGoForTheYearWithTheAnnualIndicator) {
  const struct {
    TCheckBox TTelaPrincipal::*caixa;
    void (TControlador::*clique)();
    const char* evento;
    const char* grupo;
  } casos[] = {{&TTelaPrincipal::cbS1299, &TControlador::cbS1299Click, "S-1299", "<evtFechaEvPer"},
               {&TTelaPrincipal::cbS1298, &TControlador::cbS1298Click, "S-1298", "<evtReabreEvPer"},
               {&TTelaPrincipal::cbS1295, &TControlador::cbS1295Click, "S-1295", "<evtTotConting"}};
  Reinicia();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.evento);
    Lotes.clear();
    c->Tela().edt_MES_FOLHA.Text = "2018";
    (c->Tela().*caso.caixa).Checked = true;
    ((*c).*caso.clique)();
    c->btnGerarClick();
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    EXPECT_TRUE(c->memo_Validacoes().empty()) << testing::PrintToString(c->memo_Validacoes());
    ASSERT_EQ(Lotes.size(), 1u);
    EXPECT_TRUE(Contem(Lotes[0], caso.grupo));
    EXPECT_TRUE(Contem(Lotes[0], "<indApuracao>2</indApuracao>")) << Lotes[0];
    EXPECT_TRUE(Contem(Lotes[0], "<perApur>2018</perApur>")) << Lotes[0];
    EXPECT_EQ(LinhasDoFechamento(caso.evento), std::vector<std::string>{"2018 201 recibo"});
    EXPECT_FALSE((c->Tela().*caso.caixa).Checked) << "answered";
  }
}

// A period closed already, a month or the year, is asked about before a second closing, at the
// tick and at a send whose box was ticked otherwise; "Não" sends nothing. The year's closing
// closes none of its months, nor does a month's close the year.
TEST_F(ControlesDevidos, ASecondClosingOfAMonthOrOfTheYearIsAskedAboutFirst) {
  const struct {
    const char* periodo;
    const char* pergunta;
  } casos[] = {{"2018-12", "A folha do mês 2018-12 já foi fechada no eSocial (recibo "},
               {"2018", "A folha anual (13º salário) de 2018 já foi fechada no eSocial (recibo "}};
  Reinicia();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.periodo);
    c->Tela().edt_MES_FOLHA.Text = caso.periodo;
    c->Tela().cbS1299.Checked = true;
    c->cbS1299Click();
    ASSERT_FALSE(porta.Perguntas.empty());
    EXPECT_FALSE(Contem(porta.Perguntas.back(), "já foi fechada")) << porta.Perguntas.back();
    c->btnGerarClick();
  }
  ASSERT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-12", "2018"}));
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.periodo);
    c->Tela().edt_MES_FOLHA.Text = caso.periodo;
    porta.Perguntas.clear();
    porta.Respostas = {false};
    c->Tela().cbS1299.Checked = true;
    c->cbS1299Click();
    ASSERT_EQ(porta.Perguntas.size(), 1u);
    EXPECT_TRUE(porta.Perguntas[0].starts_with(caso.pergunta)) << porta.Perguntas[0];
    EXPECT_FALSE(c->Tela().cbS1299.Checked);

    porta.Respostas = {false};
    c->Tela().cbS1299.Checked = true;
    c->btnGerarClick();
    ASSERT_EQ(porta.Perguntas.size(), 2u);
    EXPECT_TRUE(porta.Perguntas[1].starts_with(caso.pergunta)) << porta.Perguntas[1];
    EXPECT_FALSE(c->Tela().cbS1299.Checked);
  }
  EXPECT_EQ(FechamentosPostados().size(), 2u) << "nothing closed twice";
}

// The closing question is asked of the period the send closes: a month closed already, typed
// after the tick asked of another, is asked about before it goes, by "Gerar" and by "Envia
// Lote"; "Não" sends nothing, "Sim" closes it once, and a closing confirmed at the tick is not
// asked again.
TEST_F(ControlesDevidos, AMonthChangedAfterTheTickIsAskedAboutBeforeItIsClosed) {
  Reinicia();
  c->Tela().edt_MES_FOLHA.Text = "2018-08";
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  ASSERT_EQ(LinhasDoFechamento(), std::vector<std::string>{"2018-08 201 recibo"});
  const std::string pergunta = "A folha do mês 2018-08 já foi fechada no eSocial (recibo ";
  const struct { bool lote, confirma; } casos[] = {{false, false}, {true, false}, {false, true}};
  std::size_t fechamentos = 1;
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.lote ? "Envia Lote" : "Gerar") +
                 (caso.confirma ? " Sim" : " Não"));
    c->Tela().edt_MES_FOLHA.Text = "2018-07";
    c->Tela().cbS1299.Checked = true;
    c->cbS1299Click();
    c->Tela().edt_MES_FOLHA.Text = "2018-08";
    porta.Perguntas.clear();
    porta.Respostas = {caso.confirma};
    if (caso.lote)
      c->Bnt_Lote_TabelasClick();
    else
      c->btnGerarClick();
    ASSERT_FALSE(porta.Perguntas.empty());
    EXPECT_TRUE(porta.Perguntas[0].starts_with(pergunta)) << porta.Perguntas[0];
    fechamentos += caso.confirma;
    EXPECT_EQ(FechamentosPostados().size(), fechamentos);
    EXPECT_FALSE(c->Tela().cbS1299.Checked);
    if (!caso.confirma) {
      EXPECT_TRUE(TemTrecho(porta.LinhasAguarde,
                            "O S-1299 de 2018-08 não foi enviado: o novo fechamento não foi "
                            "confirmado"))
          << testing::PrintToString(porta.LinhasAguarde);
    }
  }
  porta.Perguntas.clear();
  c->Tela().cbS1299.Checked = true;
  c->cbS1299Click();
  c->btnGerarClick();
  EXPECT_EQ(porta.Perguntas.size(), 1u) << "asked once, at the tick";
  EXPECT_EQ(FechamentosPostados().size(), fechamentos + 1);
}

// A month whose newest accepted closing was not reopened since owes no closing: a later one
// released is not ticked, at the release nor at the next opening. Reopened since, it is owed.
class ControlesDevidosFechado : public ControlesDevidos,
                                public testing::WithParamInterface<bool> {};

TEST_P(ControlesDevidosFechado, AReleasedClosingIsOwedOnlyWhereTheMonthIsOpen) {
  const bool reaberto = GetParam();
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  if (reaberto) {
    c->Tela().cbS1298.Checked = true;
    c->btnGerarClick();
  }
  c->Tela().cbS1299.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  servico.EsqueceRecebidos();
  ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(Libera());
  EXPECT_EQ(c->Tela().cbS1299.Checked, reaberto);

  Reinicia();
  EXPECT_EQ(c->Tela().cbS1299.Checked, reaberto);
  EXPECT_EQ(TemTrecho(c->Tela().mmoStatus.Lines, "O S-1299 de 2018-07 foi liberado"), reaberto)
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  c->btnGerarClick();
  EXPECT_EQ(FechamentosPostados().size(), reaberto ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Reabertura, ControlesDevidosFechado, testing::Bool());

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

// "Mês da Folha" typed as the payroll product writes it: the closing owed goes once, under the
// posted month, and nothing is ticked or posted for it again after a restart. A month of
// neither form is refused before anything is built, naming the field.
TEST_F(ControlesDevidos, AMonthTypedAsThePayrollWritesItIsKeptInThePostedForm) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  ASSERT_NO_FATAL_FAILURE(Libera());
  ASSERT_TRUE(c->Tela().cbS1299.Checked);
  // Mistyped, the month is what is shown, and the owed tick stays.
  c->Tela().edt_MES_FOLHA.Text = "7/2018";
  porta.Mensagens.clear();
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), 1u);
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(TemTrecho(c->memo_Validacoes(), "Mês da Folha \"7/2018\" não é um mês"));
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  c->Tela().edt_MES_FOLHA.Text = "07/2018";
  c->btnGerarClick();
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(c->Tela().edt_MES_FOLHA.Text, "2018-07");
  EXPECT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-07", "2018-07"}));
  EXPECT_EQ(LinhasDoFechamento(),
            (std::vector<std::string>{"2018-07 LIB -", "2018-07 201 recibo"}));

  Reinicia();
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "no longer owed";
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  for (const char* mes : {"13/2018", "2018/07", "7-2018"}) {
    SCOPED_TRACE(mes);
    c->Tela().edt_MES_FOLHA.Text = mes;
    c->Tela().cbS1299.Checked = true;
    c->btnGerarClick();
    EXPECT_EQ(Lotes.size(), 2u) << "nothing built";
    EXPECT_TRUE(
        TemTrecho(c->memo_Validacoes(), std::string("Mês da Folha \"") + mes + "\" não é um mês"))
        << testing::PrintToString(c->memo_Validacoes());
  }
}

// A release an earlier version recorded with the month as it was typed is owed for that month,
// and the closing posted for it settles it.
TEST_F(ControlesDevidos, AReleaseRecordedWithTheMonthAsTypedIsOwedForThatMonth) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  ASSERT_NO_FATAL_FAILURE(Libera());
  Altera("ES_HIST", "COD_RET", "LIB", "PERAPUR", "07/2018");
  ASSERT_EQ(LinhasDoFechamento(), std::vector<std::string>{"07/2018 LIB -"});
  Reinicia();
  EXPECT_TRUE(c->Tela().cbS1299.Checked) << "owed for 2018-07, the window's month";
  c->btnGerarClick();
  EXPECT_EQ(servico.EventosRecebidos().registrados, 1);
  Reinicia();
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "settled by the closing posted as 2018-07";
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
}

// After a release and a restart the owed closing is named where the opening names what waits,
// and "Envia Lote" that sends it names it and what eSocial made of it.
TEST_F(ControlesDevidos, AnOwedClosingIsNamedAtTheOpeningAndByTheRunThatSendsIt) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  ASSERT_NO_FATAL_FAILURE(Libera());
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "O S-1299 de 2018-07 foi liberado e não chegou ao "
                                         "eSocial: a sua caixa foi marcada"))
      << porta.Mensagens[0];
  EnviaLote({"c_Lote_1200"});
  EXPECT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-07", "2018-07"}));
  const std::vector<std::string>& linhas = porta.LinhasAguarde;
  EXPECT_TRUE(TemLinha(linhas, "Enviando o S-1299 de 2018-07.")) << testing::PrintToString(linhas);
  EXPECT_TRUE(TemTrecho(linhas, "O S-1299 de 2018-07 foi aceito pelo eSocial, com o recibo 1."))
      << testing::PrintToString(linhas);
  EXPECT_TRUE(TemLinha(linhas, "Lote enviado"));
}

// Clicked by the clerk, a box the program ticked for an owed event is the clerk's, the S-1295 as
// the others: it goes for the window's month without a refusal.
TEST_F(ControlesDevidos, AClickMakesTheTotalisationBoxTheClerks) {
  Reinicia();
  c->Tela().cbS1295.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  servico.EsqueceRecebidos();
  ASSERT_NO_FATAL_FAILURE(Libera());
  Reinicia();
  ASSERT_TRUE(c->Tela().cbS1295.Checked) << "owed, ticked by the program";
  c->Tela().edt_MES_FOLHA.Text = "2018-08";
  c->Tela().cbS1295.Checked = false;
  c->cbS1295Click();
  c->Tela().cbS1295.Checked = true;
  c->cbS1295Click();
  porta.Mensagens.clear();
  c->btnGerarClick();
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_TRUE(Contem(Lotes[1], "<perApur>2018-08</perApur>")) << "the clerk's month";
}

// A kept closing sent again as it was signed is named as any closing the run sends.
TEST_F(ControlesDevidos, AKeptClosingSentAgainIsNamedByTheRun) {
  Reinicia();
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  Reinicia();
  porta.Respostas = {true};
  c->Tela().cbS1000.Checked = true;
  c->btnGerarClick();
  const std::vector<std::string>& linhas = porta.LinhasAguarde;
  EXPECT_TRUE(TemLinha(linhas, "Reenviando o S-1299 de 2018-07."))
      << testing::PrintToString(linhas);
  EXPECT_TRUE(TemTrecho(linhas, "O S-1299 de 2018-07 foi aceito pelo eSocial, com o recibo"))
      << testing::PrintToString(linhas);
  EXPECT_EQ(FechamentosPostados(), (std::vector<std::string>{"2018-07", "2018-07"}));
}

// A closing refused whole: the run ends with the refusal, never with a line that reads as
// success after it.
TEST_F(ControlesDevidos, ABatchRunWhoseClosingIsRefusedEndsWithTheRefusal) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  servico.RecusaLotes(401);
  c->Bnt_Lote_TabelasClick();
  servico.RecusaLotes(0);
  const std::vector<std::string>& linhas = porta.LinhasAguarde;
  ASSERT_FALSE(linhas.empty());
  EXPECT_FALSE(TemLinha(linhas, "Lote enviado")) << testing::PrintToString(linhas);
  EXPECT_FALSE(TemLinha(linhas, "Geração Finalizada."));
  EXPECT_TRUE(TemTrecho(linhas, "O S-1299 de 2018-07 foi recusado pelo eSocial (protocolo "))
      << testing::PrintToString(linhas);
  EXPECT_TRUE(linhas.back().starts_with("Lote encerrado: o S-1299 foi recusado pelo eSocial"))
      << linhas.back();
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
  // Ticked again for that month, the box first names the closing eSocial has.
  porta.Respostas = {false};
  c->Tela().cbS1299.Checked = true;
  c->cbS1299Click();
  ASSERT_FALSE(porta.Perguntas.empty());
  EXPECT_TRUE(porta.Perguntas.back().starts_with(
      "A folha do mês 2018-08 já foi fechada no eSocial (recibo 1."))
      << porta.Perguntas.back();
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
}

// The individual mode does not send period-control events: a kept closing released there
// ticks nothing, the record's own send goes without a closing, and the main window's next
// opening finds the closing owed.
TEST_F(ControlesDevidos, TheIndividualModeSendsItsRecordAndLeavesTheClosingOwed) {
  const std::string registro = EstabelecimentoRecusado();
  ASSERT_FALSE(registro.empty());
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

// The payroll product starts the program once per record: there an owed closing is named on
// "Consulta Status" and in the status bar, after the hold, never in a box at each start. The
// main window's opening keeps its box.
TEST_F(ControlesDevidos, TheIndividualModeNamesAnOwedClosingInTheStatusBarWithoutABox) {
  const std::string registro = EstabelecimentoRecusado();
  ASSERT_FALSE(registro.empty());
  Reinicia();
  const std::string empresa = c->Tela().StatusBar1[1];
  ASSERT_NO_FATAL_FAILURE(FechamentoSemResposta());
  const std::string devido = "S-1299 de 2018-07 devido ao eSocial | ";
  const std::string retencao = "Envios suspensos: use \"Consulta Protocolo\" | ";

  Reinicia("6", registro);
  EXPECT_EQ(c->Tela().StatusBar1[1], retencao + empresa) << "the closing waits in its batch";
  ASSERT_NO_FATAL_FAILURE(Libera(true));
  EXPECT_EQ(c->Tela().StatusBar1[1], devido + empresa) << "named once released";
  SemResposta([this] { c->btnGerarClick(); });
  EXPECT_EQ(c->Tela().StatusBar1[1], retencao + devido + empresa);

  Reinicia("6", registro);
  EXPECT_FALSE(TemTrecho(porta.Mensagens, "devidos ao eSocial"))
      << testing::PrintToString(porta.Mensagens);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 foi liberado e não chegou ao eSocial e continua "
                        "devido"))
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  EXPECT_EQ(c->Tela().StatusBar1[1], retencao + devido + empresa);

  Reinicia();
  EXPECT_TRUE(TemTrecho(porta.Mensagens, "Eventos de controle do período devidos ao eSocial:"))
      << testing::PrintToString(porta.Mensagens);
  EXPECT_FALSE(Contem(c->Tela().StatusBar1[1], "devido")) << c->Tela().StatusBar1[1];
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

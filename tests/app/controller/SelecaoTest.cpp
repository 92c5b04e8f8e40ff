// The rules that keep the operator's choice of events consistent while boxes are clicked.

#include "app/data/EmpresaTeste.h"

#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Runs the controller without a real operator: answers are queued in the port and the questions
// and messages it received are read back from it. The controller is built from the folder, the
// port and the clock, so those members must stay declared before it.
class Selecao : public testing::Test {
protected:
  testenv::TempDir dados;
  TPortaTeste porta;
  TRelogioTeste relogio{43295.5};
  TControladorTeste c{porta, relogio,
                      TPastas{dados.path().string() + "/", "",
                              dados.path().string() + "/Varnelo.ini", dados.path().string() + "/"}};

  // Gives the live box on the controller's screen, so a change through the pointer is what the
  // handler sees. An unlisted name gives null, which the callers here dereference unchecked: use
  // only the seven names, and add a new box both here and in the lists that walk them.
  TCheckBox* Caixa(const std::string& nome) {
    const std::pair<const char*, TCheckBox*> caixas[] = {
        {"cbS1000", &c.Tela().cbS1000}, {"cbS1005", &c.Tela().cbS1005},
        {"cbS1010", &c.Tela().cbS1010}, {"cbS1020", &c.Tela().cbS1020},
        {"cbS1030", &c.Tela().cbS1030}, {"cbS1050", &c.Tela().cbS1050},
        {"cbS1070", &c.Tela().cbS1070}};
    for (const auto& [n, caixa] : caixas)
      if (nome == n)
        return caixa;
    return nullptr;
  }
  // Ticks or unticks a box as the operator does: its handler runs.
  void Clica(const std::string& nome) {
    // The state changes before the handler runs, and the one handler serves whichever box was
    // clicked.
    Caixa(nome)->Checked = !Caixa(nome)->Checked;
    c.cbS1000Click();
  }
  // Names come in table order, not in the order of the clicks, so an expected text must be written
  // in table order too.
  std::string Marcadas() {
    std::string s;
    for (const char* n :
         {"cbS1000", "cbS1005", "cbS1010", "cbS1020", "cbS1030", "cbS1050", "cbS1070"})
      if (Caixa(n)->Checked)
        s += std::string(s.empty() ? "" : " ") + n;
    return s;
  }
};

TEST_F(Selecao, TheFirstTickedTableBoxWins) {
  // The first box in table order wins, not the first clicked: cbS1020 and then cbS1000 leaves
  // cbS1000. With cbS1070, cbS1005, cbS1010, the second click takes the choice from cbS1070 and
  // the third cannot take it from cbS1005. A box clicked twice is unticked again, so cbS1000 twice
  // leaves the way free for cbS1020.
  const struct {
    std::vector<std::string> cliques;
    std::string marcadas;
  } casos[] = {
      {{"cbS1020"}, "cbS1020"},
      {{"cbS1000", "cbS1020"}, "cbS1000"},
      {{"cbS1020", "cbS1000"}, "cbS1000"},
      {{"cbS1000", "cbS1000", "cbS1020"}, "cbS1020"},
      {{"cbS1070", "cbS1005", "cbS1010"}, "cbS1005"},
      {{"cbS1050", "cbS1050"}, ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(testing::PrintToString(caso.cliques));
    // The boxes are cleared directly, without the handler, so that nothing of the case before
    // remains. The group and the two batch boxes then start from values the handler has to change,
    // or the checks on them would prove nothing.
    for (const char* n :
         {"cbS1000", "cbS1005", "cbS1010", "cbS1020", "cbS1030", "cbS1050", "cbS1070"})
      Caixa(n)->Checked = false;
    c.Tela().rdgGrupo.ItemIndex = 2;
    c.Tela().c_Lote_2200.Checked = c.Tela().c_Lote_2300.Checked = true;
    for (const auto& n : caso.cliques)
      Clica(n);
    EXPECT_EQ(Marcadas(), caso.marcadas);
    EXPECT_EQ(c.Tela().rdgGrupo.ItemIndex, 0);
    EXPECT_FALSE(c.Tela().c_Lote_2200.Checked || c.Tela().c_Lote_2300.Checked);
  }
  // With none ticked the group stays.
  c.Tela().rdgGrupo.ItemIndex = 2;
  // The first click moves the group to 0 and the second leaves no box ticked. The group is then
  // set to 2 again, so the last call shows the handler alone, with nothing ticked.
  Clica("cbS1050");
  Clica("cbS1050");
  c.Tela().rdgGrupo.ItemIndex = 2;
  c.cbS1000Click();
  EXPECT_EQ(c.Tela().rdgGrupo.ItemIndex, 2);
}

TEST_F(Selecao, TheBatchModeTicksBoxesItself) {
  // While a batch is being generated the same clicks leave both table boxes ticked and the
  // worker's batch box untouched; outside it, cbS1000 would have unticked the other.
  c.bGerandoLote = true;
  c.Tela().c_Lote_2200.Checked = true;
  Clica("cbS1000");
  Clica("cbS1020");
  EXPECT_EQ(Marcadas(), "cbS1000 cbS1020");
  EXPECT_TRUE(c.Tela().c_Lote_2200.Checked);
}

TEST_F(Selecao, ReopeningAndClosingThePeriodAreConfirmed) {
  c.Tela().edt_MES_FOLHA.Text = "2018-07";
  // The answers are used in the order asked: the reopening is refused, then accepted, and the
  // closing is refused. A refusal unticks the box again. The later call with the closing box
  // unticked asks nothing, which is why three questions are expected for four calls.
  porta.Respostas = {false, true, false};
  c.Tela().cbS1298.Checked = true;
  c.cbS1298Click();
  EXPECT_FALSE(c.Tela().cbS1298.Checked);
  c.Tela().cbS1298.Checked = true;
  c.cbS1298Click();
  EXPECT_TRUE(c.Tela().cbS1298.Checked);
  c.Tela().cbS1299.Checked = true;
  c.cbS1299Click();
  EXPECT_FALSE(c.Tela().cbS1299.Checked);
  c.cbS1299Click(); // unticking asks nothing
  ASSERT_EQ(porta.Perguntas.size(), 3u);
  EXPECT_EQ(porta.Perguntas[0],
            "Deseja reabrir movimento do  período 2018-07 já encerrado, possibilitando o envio "
            "de retificações ou novos eventos periódicos.\r\r\rConfirma a Reabertura da Folha "
            "do mês: 2018-07");
  EXPECT_TRUE(porta.Perguntas[2].starts_with("Destina-se a informar ao ambiente do eSocial"));
  EXPECT_TRUE(porta.Perguntas[2].ends_with(
      "geradas pelo eSocial.\r\r\rConfirma o Fechamento da Folha do mês: 2018-07"));
}

// Ticking the closing of a month eSocial closed already asks first whether to close it again,
// naming the closing's receipt; the newest closing eSocial accepted decides (a later one
// released or unanswered closed nothing more), a reopening after it opens the month again, and
// months are compared as months.
TEST_F(Selecao, ClosingAMonthClosedAlreadyNamesItsReceipt) {
  // COD_REG, EVENTO, TIPO_REG, REGISTRO, OPCAO, PROTOCOLO, PERAPUR, NR_RECIBO, TIPO, DATA, HORA,
  // VERS_LOTE, COD_RET.
  const auto linha = [](const char* cod, const char* evento, const char* mes, const char* recibo,
                        const char* codRet) {
    // Date and time are empty in every row, so only the record number and the row order tell which
    // is newer. Rows in each case must therefore be listed with rising record numbers.
    return std::vector<std::string>{cod,    evento, "0", "", "1", "1.2.201807.1", mes,
                                    recibo, "",     "",  "", "",  codRet};
  };
  const std::vector<std::string> fechado = linha("3", "S-1299", "2018-07", "1.2.9", "201");
  const std::vector<std::string> reaberto = linha("4", "S-1298", "2018-07", "1.2.10", "201");
  // The notice writes the month as 2018-07 even when the operator typed 07/2018, while the end of
  // the question repeats it as typed.
  const char* const kAviso = "A folha do mês 2018-07 já foi fechada no eSocial (recibo ";
  // Waiting rows weigh differently by event: a reopening without an answer already drops the
  // notice, but a closing without one does not replace the accepted closing before it. With
  // closing 1.2.9, a reopening and closing 1.2.11 all accepted, the receipt named is 1.2.11; if
  // the reopening was refused, it is still 1.2.9.
  const struct {
    const char* caso;
    std::vector<std::vector<std::string>> historico;
    const char* mes;
    std::string recibo; // named in the question; empty: the usual question alone
  } casos[] = {
      {"nothing sent", {}, "2018-07", ""},
      {"closed", {fechado}, "2018-07", "1.2.9"},
      {"typed as the payroll writes it", {fechado}, "07/2018", "1.2.9"},
      {"recorded as an older version wrote it",
       {linha("3", "S-1299", "07/2018", "1.2.9", "201")},
       "2018-07",
       "1.2.9"},
      {"another month closed", {linha("3", "S-1299", "2018-06", "1.2.9", "201")}, "2018-07", ""},
      {"reopened after", {fechado, reaberto}, "2018-07", ""},
      {"reopening waiting for its answer",
       {fechado, linha("4", "S-1298", "2018-07", "", "")},
       "2018-07",
       ""},
      {"reopening refused",
       {fechado, linha("4", "S-1298", "2018-07", "", "401")},
       "2018-07",
       "1.2.9"},
      {"reopening of another month",
       {fechado, linha("4", "S-1298", "2018-06", "1.2.10", "201")},
       "2018-07",
       "1.2.9"},
      {"closed again after the reopening",
       {fechado, reaberto, linha("5", "S-1299", "2018-07", "1.2.11", "201")},
       "2018-07",
       "1.2.11"},
      {"reopening older than the closing",
       {reaberto, linha("5", "S-1299", "2018-07", "1.2.11", "201")},
       "2018-07",
       "1.2.11"},
      {"newest closing refused", {linha("3", "S-1299", "2018-07", "", "401")}, "2018-07", ""},
      {"newest closing released",
       {fechado, linha("5", "S-1299", "2018-07", "", "LIB")},
       "2018-07",
       "1.2.9"},
      {"newest closing waiting",
       {fechado, linha("5", "S-1299", "2018-07", "", "")},
       "2018-07",
       "1.2.9"},
  };
  // Each case has its own company, port and controller, so the count of questions starts from zero
  // and no history is carried over.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    empresateste::Empresa empresa(caso.historico);
    TPortaTeste p;
    TControladorTeste controlador{p, relogio,
                                  TPastas{dados.path().string() + "/", "",
                                          dados.path().string() + "/Varnelo.ini",
                                          dados.path().string() + "/"}};
    controlador.DM.Conecta(empresa.firma1, empresa.firma0);
    controlador.Tela().edt_MES_FOLHA.Text = caso.mes;
    // Refusing leaves the box unticked. The notice and the usual text must come as one question,
    // not two in turn, hence the count of exactly one.
    p.Respostas = {false};
    controlador.Tela().cbS1299.Checked = true;
    controlador.cbS1299Click();
    EXPECT_FALSE(controlador.Tela().cbS1299.Checked);
    ASSERT_EQ(p.Perguntas.size(), 1u);
    const std::string& pergunta = p.Perguntas[0];
    EXPECT_TRUE(
        pergunta.ends_with(std::string("Confirma o Fechamento da Folha do mês: ") + caso.mes))
        << pergunta;
    // Without a receipt the question must start with the usual text, which proves that no notice
    // was put before it.
    if (caso.recibo.empty())
      EXPECT_TRUE(pergunta.starts_with("Destina-se a informar")) << pergunta;
    else
      EXPECT_TRUE(pergunta.starts_with(kAviso + caso.recibo +
                                       "). Deseja enviar um novo fechamento?\r\rDestina-se"))
          << pergunta;
  }
}

TEST_F(Selecao, ARectificationNeedsAReceipt) {
  // Separators alone count as no receipt, just like an empty field. Each of the three refusals
  // unticks the box and gives one message.
  for (const char* recibo : {"", " - ", "./:,"}) {
    c.Tela().edRecibo.Text = recibo;
    c.Tela().chb_Retificacao.Checked = true;
    c.chb_RetificacaoClick();
    EXPECT_FALSE(c.Tela().chb_Retificacao.Checked) << recibo;
  }
  EXPECT_EQ(porta.Mensagens,
            std::vector<std::string>(3, "Para retificação é necessario o No do Recibo"));
  c.Tela().edRecibo.Text = "1.2.0000000000000000001";
  c.Tela().chb_Retificacao.Checked = true;
  c.chb_RetificacaoClick();
  EXPECT_TRUE(c.Tela().chb_Retificacao.Checked);
}

} // namespace

namespace {

// The builders are plain function pointers and cannot capture, so the codes they record are kept
// outside the fixture. The list outlives a case and must be cleared before each one.
std::vector<std::string> gEventos;

void Anota(TContextoBuilder& ctx, const TEntradaBuilder&) {
  gEventos.push_back(ctx.Validacoes.sEvento_Codigo);
}

// The leave box stays ticked through the whole batch mode; it builds only in the leave group.
TEST_F(Selecao, TheLeaveBoxBuildsOnlyInTheBatchModesLeaveGroup) {
  empresateste::Empresa empresa;
  c.DM.Conecta(empresa.firma1, empresa.firma0);
  // The table is copied so that the program's own rows stay as they are. Every builder is replaced
  // by a stub, so no group builds a real event.
  std::vector<TLinhaEvento> tabela(TabelaEventos().begin(), TabelaEventos().end());
  for (TLinhaEvento& l : tabela)
    l.Builder = +[](TContextoBuilder& ctx, const TEntradaBuilder& e) {
      ctx.IniciaEvento(0, "x", "");
      Anota(ctx, e);
    };
  // This second pass must follow the first, which would otherwise overwrite the leave row's stub.
  // Only this row records S-2230, so counting that code counts the leaves built.
  for (TLinhaEvento& l : tabela)
    if (std::string_view(l.Caixa) == "c_Lote_2230")
      l.Builder = +[](TContextoBuilder& ctx, const TEntradaBuilder& e) {
        ctx.IniciaEvento(64, "S-2230", "");
        Anota(ctx, e);
      };
  c.Despachante.Tabela(tabela);
  c.Tela().c_Lote_2230.Checked = true;

  // The leave group ticks cbS2230 while it runs; no other group's send builds a leave.
  const struct {
    bool lote, tabelas, grupoAfastamentos;
    std::size_t afastamentos;
  } casos[] = {{false, false, false, 0},
               {true, true, false, 0},
               {true, false, false, 0},
               {true, false, true, 1}};
  // The leave's batch box is ticked in all four cases, so the result depends only on the flags set
  // here. Outside the batch mode it builds nothing, nor does it in the batch mode until cbS2230 is
  // ticked as well; then exactly one leave is built.
  for (const auto& caso : casos) {
    gEventos.clear();
    c.bGerandoLote = caso.lote;
    c.Tela().cbS1005.Checked = caso.tabelas; // ES_1005 of this company is empty
    c.Tela().cbS2230.Checked = caso.grupoAfastamentos;
    c.GeraEventosSelecionados();
    EXPECT_EQ(static_cast<std::size_t>(std::count(gEventos.begin(), gEventos.end(), "S-2230")),
              caso.afastamentos)
        << caso.lote << caso.tabelas << caso.grupoAfastamentos;
  }
}

} // namespace

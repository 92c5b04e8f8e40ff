// What eSocial receives is what it accepts: every batch the program posts carries the events of
// one group and says that group, the month is reopened before its payroll and closed only after
// the whole payroll was received. The program is started as `main` starts it; what it posted
// is read back batch by batch, in order, and the test service (which refuses an event outside
// its batch's group) says what it recorded.

#include "app/controller/ReinicioFixture.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace {

const char* const kGrupos[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                               "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                               "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};

// The group eSocial gives each event the program sends, by the event's element.
int GrupoDoElemento(const std::string& elemento) {
  static const std::map<std::string, int> grupos = {
      {"evtInfoEmpregador", 1}, {"evtTabEstab", 1},   {"evtTabRubrica", 1},  {"evtTabLotacao", 1},
      {"evtTabCargo", 1},       {"evtTabHorTur", 1},  {"evtTabProcesso", 1}, {"evtAdmissao", 2},
      {"evtTSVInicio", 2},      {"evtAfastTemp", 2},  {"evtExclusao", 2},    {"evtRemun", 3},
      {"evtPgtos", 3},          {"evtTotConting", 3}, {"evtReabreEvPer", 3}, {"evtFechaEvPer", 3}};
  const auto it = grupos.find(elemento);
  return it == grupos.end() ? 0 : it->second;
}

// One batch as it was posted: its group and its events' elements, in order.
struct LotePostado {
  int grupo = 0;
  std::vector<std::string> eventos;
  bool Tem(const std::string& elemento) const {
    return std::find(eventos.begin(), eventos.end(), elemento) != eventos.end();
  }
};

LotePostado Le(const std::string& xml) {
  LotePostado l;
  std::smatch m;
  if (std::regex_search(xml, m, std::regex("<envioLoteEventos grupo=\"([0-9]+)\"")))
    l.grupo = std::stoi(m[1]);
  const std::regex evento("<(evt[A-Za-z]+) Id=\"ID");
  for (std::sregex_iterator i(xml.begin(), xml.end(), evento), fim; i != fim; ++i)
    l.eventos.push_back((*i)[1]);
  return l;
}

class GruposLote : public testing::Test, public ReinicioFixture {
protected:
  std::vector<LotePostado> Postados() const {
    std::vector<LotePostado> r;
    for (const std::string& xml : Lotes)
      r.push_back(Le(xml));
    return r;
  }

  // Index of the first (or last) batch carrying the element; -1 when none does.
  static int Primeiro(const std::vector<LotePostado>& lotes, const std::string& elemento) {
    for (std::size_t i = 0; i < lotes.size(); ++i)
      if (lotes[i].Tem(elemento))
        return static_cast<int>(i);
    return -1;
  }
  static int Ultimo(const std::vector<LotePostado>& lotes, const std::string& elemento) {
    for (std::size_t i = lotes.size(); i-- > 0;)
      if (lotes[i].Tem(elemento))
        return static_cast<int>(i);
    return -1;
  }

  // Every batch posted says the one group of all its events, and the service recorded every
  // event posted: none was refused for its group.
  void ConfereUmGrupoPorLote() {
    std::set<std::string> ids;
    const std::regex id("<evento Id=\"(ID[0-9]+)\"");
    for (std::size_t i = 0; i < Lotes.size(); ++i) {
      const LotePostado l = Le(Lotes[i]);
      ASSERT_FALSE(l.eventos.empty()) << "batch " << i;
      for (const std::string& e : l.eventos) {
        ASSERT_NE(GrupoDoElemento(e), 0) << e;
        EXPECT_EQ(GrupoDoElemento(e), l.grupo) << "batch " << i << ": " << e;
      }
      for (std::sregex_iterator it(Lotes[i].begin(), Lotes[i].end(), id), fim; it != fim; ++it)
        ids.insert((*it)[1]);
    }
    EXPECT_EQ(servico.EventosRecebidos().registrados, static_cast<int>(ids.size()));
  }

  void MarcaTodos() {
    for (const char* g : kGrupos)
      c->CaixaDoLote(g).Checked = true;
  }
};

TEST_F(GruposLote, EveryGroupWithTheClosingPostsSingleGroupBatchesAndClosesAfterThePayments) {
  Reinicia();
  MarcaTodos();
  c->Tela().cbS1299.Checked = true;
  c->Bnt_Lote_TabelasClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "its post was answered";

  const std::vector<LotePostado> lotes = Postados();
  ConfereUmGrupoPorLote();
  // The employer tables went, as group 1, before anything else.
  ASSERT_EQ(Primeiro(lotes, "evtInfoEmpregador"), 0);
  EXPECT_EQ(lotes[0].grupo, 1);
  // One closing, alone in its batch, after the last payments' batch.
  int fechamentos = 0;
  for (const LotePostado& l : lotes)
    fechamentos +=
        static_cast<int>(std::count(l.eventos.begin(), l.eventos.end(), "evtFechaEvPer"));
  EXPECT_EQ(fechamentos, 1);
  const int fechamento = Primeiro(lotes, "evtFechaEvPer");
  ASSERT_GE(fechamento, 0);
  EXPECT_EQ(lotes[fechamento].eventos.size(), 1u);
  ASSERT_GE(Ultimo(lotes, "evtRemun"), 0) << "the demo's month has payroll";
  ASSERT_GE(Ultimo(lotes, "evtPgtos"), 0) << "and payments";
  EXPECT_GT(fechamento, Ultimo(lotes, "evtRemun"));
  EXPECT_GT(fechamento, Ultimo(lotes, "evtPgtos"));
  EXPECT_EQ(fechamento + 1, static_cast<int>(lotes.size())) << "the run's last batch";
}

TEST_F(GruposLote, TheReopeningGoesInABatchOfItsOwnBeforeTheFirstRemuneration) {
  Reinicia();
  for (const char* g : {"c_Lote_1000", "c_Lote_2200", "c_Lote_1200", "c_Lote_1210"})
    c->CaixaDoLote(g).Checked = true;
  c->Tela().cbS1298.Checked = true;
  c->Tela().cbS1299.Checked = true;
  c->Bnt_Lote_TabelasClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_FALSE(c->Tela().cbS1298.Checked);
  EXPECT_FALSE(c->Tela().cbS1299.Checked);

  const std::vector<LotePostado> lotes = Postados();
  ConfereUmGrupoPorLote();
  const int reabertura = Primeiro(lotes, "evtReabreEvPer");
  ASSERT_GE(reabertura, 0);
  EXPECT_EQ(lotes[reabertura].eventos, std::vector<std::string>{"evtReabreEvPer"});
  EXPECT_EQ(Ultimo(lotes, "evtReabreEvPer"), reabertura) << "once";
  EXPECT_GT(reabertura, Ultimo(lotes, "evtAdmissao"));
  EXPECT_LT(reabertura, Primeiro(lotes, "evtRemun"));
  EXPECT_GT(Primeiro(lotes, "evtFechaEvPer"), Ultimo(lotes, "evtPgtos"));
}

// Boxes the operator left ticked on the other tabs do not steer "Envia Lote": the chosen group
// goes whole and alone, and the boxes are as the operator left them afterwards.
TEST_F(GruposLote, BoxesTickedOnOtherTabsDoNotSteerTheBatchRun) {
  Reinicia();
  for (TCheckBox* caixa : {&c->Tela().cbS1010, &c->Tela().cbS1070, &c->Tela().cbS1200})
    caixa->Checked = true;
  c->CaixaDoLote("c_Lote_1030").Checked = true;
  c->Bnt_Lote_TabelasClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_FALSE(lotes.empty()) << "the functions went";
  for (const LotePostado& l : lotes)
    for (const std::string& e : l.eventos)
      EXPECT_EQ(e, "evtTabCargo");
  ConfereUmGrupoPorLote();
  EXPECT_TRUE(c->Tela().cbS1010.Checked);
  EXPECT_TRUE(c->Tela().cbS1070.Checked);
  EXPECT_TRUE(c->Tela().cbS1200.Checked);
}

// A payroll group that does not end whole (stopped by a validation message, or a batch eSocial
// refuses) leaves the month open: no closing goes, its box stays ticked, and the wait window
// says why.
TEST_F(GruposLote, APayrollStoppedByAValidationPostsNoClosingAndKeepsItsTick) {
  Altera("ES1200", "PERAPUR", "2018-07", "CODCATEG", "");
  Reinicia();
  MarcaTodos();
  c->Tela().cbS1299.Checked = true;
  c->Bnt_Lote_TabelasClick();
  EXPECT_FALSE(c->memo_Validacoes().empty());
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_FALSE(lotes.empty()) << "the groups before the payroll went";
  ConfereUmGrupoPorLote();
  EXPECT_EQ(Primeiro(lotes, "evtFechaEvPer"), -1);
  EXPECT_EQ(Primeiro(lotes, "evtRemun"), -1) << "the stopped send went out";
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Fechamento S-1299 não enviado: há validações a "
                                            "corrigir; a caixa continua marcada."));
  // The tick lives in the window only, and the clerk is told so.
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde,
                        "A caixa fica marcada só enquanto esta janela estiver aberta"));
}

TEST_F(GruposLote, APayrollBatchRefusedWholeLeavesTheMonthOpen) {
  Reinicia();
  c->CaixaDoLote("c_Lote_1200").Checked = true;
  c->Tela().cbS1299.Checked = true;
  servico.RecusaLotes(401);
  porta.LinhasAguarde.clear();
  c->Bnt_Lote_TabelasClick();
  servico.RecusaLotes(0);
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  // The wait window keeps every line the run wrote to its end, the refusal among them; only
  // the attempt count is rewritten in its line.
  const auto semTentativas = [](std::vector<std::string> linhas) {
    std::erase_if(linhas,
                  [](const std::string& l) { return l.starts_with("Consultando Tentativa:"); });
    return linhas;
  };
  EXPECT_EQ(semTentativas(c->Tela().frmAguarde.Memo1.Lines), semTentativas(porta.LinhasAguarde));
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_GE(Primeiro(lotes, "evtRemun"), 0);
  EXPECT_EQ(Primeiro(lotes, "evtFechaEvPer"), -1);
  const auto linha = std::find_if(
      porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(), [](const std::string& l) {
        return l.starts_with("Fechamento S-1299 não enviado: a folha do mês tem evento recusado "
                             "pelo eSocial (protocolo ");
      });
  EXPECT_NE(linha, porta.LinhasAguarde.end());
}

// A reopening eSocial refuses ends the run: the month's payroll would be refused in turn.
TEST_F(GruposLote, ARefusedReopeningEndsTheRunBeforeThePayroll) {
  Reinicia();
  c->CaixaDoLote("c_Lote_1200").Checked = true;
  c->Tela().cbS1298.Checked = true;
  c->Tela().cbS1299.Checked = true;
  servico.RecusaLotes(401);
  porta.AoBombear = [this] {
    if (!Lotes.empty())
      servico.RecusaLotes(0);
  };
  c->Bnt_Lote_TabelasClick();
  porta.AoBombear = nullptr;
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_EQ(lotes.size(), 1u) << "the reopening only";
  EXPECT_EQ(lotes[0].eventos, std::vector<std::string>{"evtReabreEvPer"});
  EXPECT_FALSE(c->Tela().cbS1298.Checked) << "its post was answered";
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  const auto fechamento = std::find_if(
      porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(), [](const std::string& l) {
        return l.starts_with("Fechamento S-1299 não enviado: o S-1298 foi recusado pelo eSocial");
      });
  EXPECT_NE(fechamento, porta.LinhasAguarde.end());
}

// "Gerar Arquivos e Enviar" never mixes groups: boxes of two groups are refused before anything
// is built, naming them, and stay ticked for the operator to send apart.
TEST_F(GruposLote, GerarArquivosEEnviarRefusesBoxesOfTwoGroupsAndSendsEachApart) {
  Reinicia();
  c->Tela().cbS1000.Checked = true;
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  EXPECT_TRUE(Lotes.empty()) << "no batch posted";
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  const std::string& m = porta.Mensagens[0];
  EXPECT_NE(m.find("S-1000 (Iniciais ou Tabelas)"), std::string::npos) << m;
  EXPECT_NE(m.find("S-1299 (Periódicos)"), std::string::npos) << m;
  EXPECT_TRUE(c->Tela().cbS1000.Checked);
  EXPECT_TRUE(c->Tela().cbS1299.Checked);

  porta.Mensagens.clear();
  c->Tela().cbS1000.Checked = false;
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(lotes[0].grupo, 3);
  EXPECT_EQ(lotes[0].eventos, std::vector<std::string>{"evtFechaEvPer"});
  ConfereUmGrupoPorLote();
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
}

// A closing posted without an answer is on its way: its box stays unticked while its batch is
// kept. Released ("Não chegaram", as the portal shows when it never arrived), the box is ticked
// again and says so, and the next send closes the month once.
TEST_F(GruposLote, AClosingReleasedAfterAPostWithoutAnswerIsTickedAgainAndGoesOnce) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  servico.EsqueceRecebidos();
  ASSERT_EQ(Lotes.size(), 1u);
  ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "on its way";

  // "Não" to sending it again as it was, then "Não chegaram".
  porta.Respostas = {false};
  porta.RespostasLiberacao = {TRespostaLiberacao::NaoChegaram};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_EQ(Lotes.size(), 1u) << "the release posts nothing";
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->Tela().cbS1299.Checked) << "released, it goes again";
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines,
                        "O S-1299 de 2018-07 foi liberado e não chegou ao eSocial: a sua caixa foi "
                        "marcada"));

  porta.Mensagens.clear();
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  const std::vector<LotePostado> lotes = Postados();
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_EQ(lotes[1].eventos, std::vector<std::string>{"evtFechaEvPer"});
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
  c->btnGerarClick();
  EXPECT_EQ(Lotes.size(), 2u) << "the tick is spent";
  EXPECT_EQ(servico.EventosRecebidos().registrados, 1) << "the month closed once";
}

// Two period-control boxes are refused in one main send, naming them, before anything is built
// or posted: a reopening and a closing in one batch would be processed in no promised order.
TEST_F(GruposLote, GerarArquivosEEnviarRefusesTwoPeriodControlBoxes) {
  Reinicia();
  for (const auto& caixas : std::vector<std::vector<TCheckBox TTelaPrincipal::*>>{
           {&TTelaPrincipal::cbS1298, &TTelaPrincipal::cbS1299},
           {&TTelaPrincipal::cbS1295, &TTelaPrincipal::cbS1298, &TTelaPrincipal::cbS1299}}) {
    for (auto caixa : caixas)
      (c->Tela().*caixa).Checked = true;
    porta.Mensagens.clear();
    c->btnGerarClick();
    EXPECT_TRUE(Lotes.empty()) << "no batch posted";
    ASSERT_EQ(porta.Mensagens.size(), 1u);
    const std::string& m = porta.Mensagens[0];
    EXPECT_NE(m.find("Um envio leva um só evento de controle do período"), std::string::npos) << m;
    EXPECT_NE(m.find("S-1298"), std::string::npos) << m;
    EXPECT_NE(m.find("S-1299"), std::string::npos) << m;
    EXPECT_EQ(m.find("S-1295") != std::string::npos, caixas.size() == 3) << m;
    for (auto caixa : caixas)
      EXPECT_TRUE((c->Tela().*caixa).Checked);
    for (auto caixa : caixas)
      (c->Tela().*caixa).Checked = false;
  }
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty()) << "nothing built";
}

// A closing that fails its own schema is not sent, and its tick stays for the corrected send.
TEST_F(GruposLote, AClosingThatFailsItsSchemaKeepsItsTick) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  // A month without movement, whose last month with movement is not a month.
  c->Tela().cb_Renum.Checked = false;
  c->Tela().cb_Pgto.Checked = false;
  c->Tela().cb_Sem_Movim.Checked = true;
  c->Tela().edt_Mes_sem_Movimento.Text = "julho";
  c->btnGerarClick();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("compSemMovto"), std::string::npos) << porta.Mensagens[0];
  EXPECT_TRUE(Lotes.empty());
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
}

} // namespace

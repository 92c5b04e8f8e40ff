// The individual-event mode end to end on the demo company: a shortcut code and a key locate
// one record, the first preparation sends it as an inclusion to the local eSocial test
// service, and the next start finds its receipt and sends it again as an alteration or a
// rectification of that receipt.

#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// What a start on the record does beyond locating it and sending its event.
enum class Envio {
  Envia,          // sent as an inclusion, then again over its receipt
  SemRetificacao, // its layout cannot rectify it: once receipted only its exclusion goes
  NadaConstroi,   // prepared, but the generation builds no event
  Recusa,         // refused with a message: nothing can be built
};

struct CasoAtalho {
  const char* nome;
  int atalho;
  const char* chave;
  const char* evento; // as the history names it
  int tipoReg;
  const char* registro; // the history's key
  // Exactly what the window shows, or "..." and how it ends (after the demo's tax numbers).
  const char* descricao;
  bool retifica;             // an already-sent record goes as a rectification
  const char* exclusao;      // the exclusion choice prepared for it ("" none)
  const char* periodo = "";  // the history row's period ("" not looked at)
  const char* noEvento = ""; // what the event posted carries
  Envio envio = Envio::Envia;
  // What the refusal's message names.
  std::vector<std::string> mensagem = {};
};

void PrintTo(const CasoAtalho& caso, std::ostream* os) {
  *os << caso.nome;
}

class EventoIndividual : public testing::TestWithParam<CasoAtalho>, public LoteFixture {
protected:
  void Prepara() {
    const CasoAtalho& caso = GetParam();
    c->iAtalho = caso.atalho;
    c->mSelecao1 = caso.chave;
    c->Tela().chb_Retificacao.Checked = false;
    c->Tela().edRecibo.Text.clear();
    c->Tela().edRetificador.Text.clear();
    c->eSocialEvento(std::string("Evento ") + caso.evento);
  }
  // The record's history rows as python3-dbf reads them.
  std::vector<std::map<std::string, std::string>> Linhas() {
    std::vector<std::map<std::string, std::string>> r;
    for (const auto& h : LeTabela("ES_HIST", {"EVENTO", "TIPO_REG", "REGISTRO", "OPCAO",
                                              "PROTOCOLO", "NR_RECIBO", "PERAPUR"}))
      if (h.at("TIPO_REG") == std::to_string(GetParam().tipoReg) &&
          h.at("REGISTRO") == GetParam().registro)
        r.push_back(h);
    return r;
  }
};

TEST_P(EventoIndividual, LocatedBuiltSentQueriedThenSentAgainOverItsReceipt) {
  const CasoAtalho& caso = GetParam();
  Prepara();
  EXPECT_EQ(c->Tela().lb_Evento_Individual, std::string("Evento ") + caso.evento + ":");
  EXPECT_EQ(c->Tela().PagCont_EventosIndex, peEventoIndividual);
  if (caso.envio == Envio::Recusa) {
    if (c->Tela().btnGerar.Enabled)
      c->btnGerarClick();
    const auto diz = [&](const std::string& m) {
      return std::all_of(caso.mensagem.begin(), caso.mensagem.end(),
                         [&](const std::string& parte) { return m.find(parte) != m.npos; });
    };
    EXPECT_EQ(std::count_if(porta.Mensagens.begin(), porta.Mensagens.end(), diz), 1)
        << testing::PrintToString(porta.Mensagens);
    EXPECT_TRUE(Historico().empty());
    EXPECT_TRUE(Postados().empty());
    return;
  }
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  const std::string& descricao = c->Tela().edt_Evento_Individual_Descricao.Text;
  if (std::string_view(caso.descricao).starts_with("...")) {
    EXPECT_NE(descricao, "Não Encontrado");
    EXPECT_TRUE(descricao.ends_with(caso.descricao + 3)) << descricao;
  } else {
    EXPECT_EQ(descricao, caso.descricao);
  }
  EXPECT_TRUE(c->bEvento_Individual);
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 0);
  EXPECT_EQ(c->Tela().rdgOperacaoItemEnabled, (std::array<bool, 3>{true, false, false}));

  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  if (caso.envio == Envio::NadaConstroi) {
    EXPECT_TRUE(Historico().empty());
    EXPECT_TRUE(Postados().empty());
    return;
  }
  EXPECT_EQ(porta.LinhasAguarde.back(), "Geração Finalizada.") << c->sMsgErro();
  EXPECT_FALSE(c->Tela().btnGerar.Enabled) << "one start sends one event";
  auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].at("EVENTO"), caso.evento);
  EXPECT_EQ(linhas[0].at("OPCAO"), "1");
  if (*caso.periodo) {
    EXPECT_EQ(linhas[0].at("PERAPUR"), caso.periodo);
  }
  const std::string recibo = linhas[0].at("NR_RECIBO");
  ASSERT_FALSE(recibo.empty());
  EXPECT_EQ(Historico().size(), 1u) << "only the record's event";
  std::vector<std::string> postados = Postados();
  ASSERT_EQ(postados.size(), 1u);
  EXPECT_NE(postados[0].find(caso.noEvento), std::string::npos) << postados[0];

  // The next start finds the receipt.
  Prepara();
  if (caso.envio == Envio::SemRetificacao) {
    ASSERT_EQ(porta.Mensagens.size(), 1u);
    EXPECT_NE(porta.Mensagens[0].find("não tem retificação"), std::string::npos);
    EXPECT_NE(porta.Mensagens[0].find(recibo), std::string::npos) << porta.Mensagens[0];
    EXPECT_EQ(c->Tela().rdgOperacaoItemEnabled, (std::array<bool, 3>{false, false, true}));
    EXPECT_FALSE(c->Tela().chb_Retificacao.Checked);
    c->btnGerarClick();
    EXPECT_EQ(porta.Mensagens.size(), 2u) << "nothing but the exclusion goes";
    EXPECT_EQ(Postados().size(), 1u);
    EXPECT_EQ(Linhas().size(), 1u);
    // Its exclusion goes, recorded as the record's, and the next start is an inclusion.
    c->Tela().rdgOperacao.ItemIndex = 2;
    c->btnGerarClick();
    ASSERT_EQ(Postados().size(), 2u);
    EXPECT_NE(Postados()[1].find("<nrRecEvt>" + recibo + "<"), std::string::npos);
    ASSERT_EQ(Linhas().size(), 2u);
    EXPECT_EQ(Linhas()[1].at("OPCAO"), "3");
    porta.Mensagens.clear();
    Prepara();
    EXPECT_TRUE(porta.Mensagens.empty());
    EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 0);
    return;
  }
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 1) << "Alteração";
  EXPECT_EQ(c->Tela().rdgOperacaoItemEnabled, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(c->Tela().edRecibo.Text, recibo);
  EXPECT_EQ(c->Tela().edRetificador.Text, recibo);
  EXPECT_EQ(c->Tela().edProtocolo.Text, linhas[0].at("PROTOCOLO"));
  EXPECT_EQ(c->Tela().chb_Retificacao.Checked, caso.retifica);
  EXPECT_EQ(c->Tela().cbEvento.Texto(), caso.exclusao);
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(porta.LinhasAguarde.back(), "Geração Finalizada.");
  linhas = Linhas();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[1].at("OPCAO"), caso.retifica ? "4" : "2");
  if (*caso.periodo) {
    EXPECT_EQ(linhas[1].at("PERAPUR"), caso.periodo);
  }
  EXPECT_FALSE(linhas[1].at("NR_RECIBO").empty());
  EXPECT_NE(linhas[1].at("NR_RECIBO"), recibo);
  postados = Postados();
  ASSERT_EQ(postados.size(), 2u);
  const std::string sobreORecibo =
      caso.retifica ? "<indRetif>2</indRetif><nrRecibo>" + recibo + "<" : "<alteracao>";
  EXPECT_NE(postados[1].find(sobreORecibo), std::string::npos) << postados[1];
  EXPECT_NE(postados[1].find(caso.noEvento), std::string::npos) << postados[1];
}

const CasoAtalho kAtalhos[] = {
    // clang-format off
    // Employer tables: an alteration once sent.
    {"Atalho4", 4, "00006", "S-1030", 48, "00006", "Técnica de segurança", false, ""},
    {"Atalho5", 5, "3", "S-1020", 47, "3", "...", false, ""},
    {"Atalho6", 6, "2", "S-1005", 57, "2", "... - 2018-01", false, ""},
    {"Atalho7", 7, "010", "S-1010", 49, "010", "Horas extras 50%", false, ""},
    {"Atalho9", 9, "00002", "S-1050", 50, "00002", "Não Encontrado 08:00 12:00", false, ""},
    // No history test: the process row says whether it was sent.
    {"Atalho10", 10, "1", "S-1070", 55, "1", "", false, ""},
    {"Atalho25", 25, "1", "S-1000", 56, "1", "...", false, ""},
    // Worker events: a rectification once sent, the exclusion prepared.
    {"Atalho8", 8, "8", "S-2200", 51, "00008", "Thiago Augusto Peçanha", true, "S2200"},
    {"Atalho18", 18, "00002", "S-2205", 58, "00002", "João Carlos Ribeiro", true, "S2205"},
    // Born abroad: no town of birth to give.
    {"Atalho18NascidoNoExterior", 18, "00008", "S-2205", 58, "00008", "Thiago Augusto Peçanha", true, "S2205"},
    {"Atalho20", 20, "00012", "S-2190", 78, "00012", "Kauã Vinícius Lima", true, "S2190", "", "", Envio::SemRetificacao},
    {"Atalho21", 21, "00010", "S-2206", 59, "00010", "Otávio Henrique Salles", true, "S2206"},
    {"Atalho22", 22, "1", "S-2250", 62, "00009", "Vânia Lúcia Cordeiro Dt. Aviso:02/07/2018", true, "S2250"},
    {"Atalho23", 23, "1", "S-2230", 64, "00001", "00005 - Luíza Fernandes Prado Dt. Aviso:11/06/2018 Cod.Afast:03", true, "S2230"},
    {"Atalho24", 24, "13", "S-2299", 63, "00013", "Geraldo Magela Souto -20/07/2018", true, "S2299"},
    // Only a director without FGTS (722) among the workers without bond.
    {"Atalho28", 28, "4", "S-2300", 61, "00004", "Heloísa Drummond Vasconcelos Categoria:722", true, "S2300"},
    {"Atalho31", 31, "1", "S-2260", 67, "1", "Érica Cristina Bastos", true, "S2260"},
    {"Atalho32", 32, "1", "S-2298", 68, "1", "João Carlos Ribeiro(00002) Turno: ", true, "S2298"},
    {"Atalho36", 36, "1", "S-2230", 72, "00001", "00001 - Bruna Tavares Quintão Dt. Aviso:02/07/2018 Cod.Afast:01", true, "S2230"},
    // Periodic events of the month.
    {"Atalho26", 26, "1", "S-1200", 52, "00001", "Ana Beatriz Conceição", true, "S1200", "2018-07"},
    {"Atalho27", 27, "1", "S-1210", 53, "00001", "Ana Beatriz Conceição", true, "S1210", "2018-07"},
    {"Atalho29", 29, "1", "S-1200", 65, "00001", "Bruna Tavares Quintão(00001) Dt. Adm: 01/03/2018 Vr.:R$ 1.000,00", true, "S1200", "2018-07"},
    // The payment of a worker without bond has no builder.
    {"Atalho30", 30, "1", "S-1210", 65, "00001", "Bruna Tavares Quintão(00001) Dt. Adm: 01/03/2018 Vr.:R$ 1.000,00", true, "S1200", "", "", Envio::NadaConstroi},
    {"Atalho37", 37, "1", "S-1270", 73, "1", "2018-07", true, "S1270", "2018-07"},
    {"Atalho38", 38, "1", "S-1280", 74, "1", "2018-07", true, "S1280", "2018-07"},
    {"Atalho39", 39, "1", "S-1300", 75, "1", "Sindicato dos Metalúrgicos de Pouso Aleg - 2018-07", true, "S1300", "2018-07"},
    // Shown with the acquisitions' totals, without which nothing goes.
    {"Atalho40", 40, "1", "S-1250", 76, "1", "... -  2 Indicativo da Aquisição - Valor Total: 60.820,45", true, "S1250", "2018-07"},
    {"Atalho41", 41, "1", "S-1260", 77, "1", "... -  2 Indicativo de Comercialização - Valor Total: 31.850,09", true, "S1260", "2018-07"},
    // By payroll row: the worker's statements or payments of that row's period.
    {"Atalho46Mensal", 46, "2", "S-1200", 52, "00002", "João Carlos Ribeiro Período: 2018-07", true, "S1200", "2018-07", "<perApur>2018-07</perApur>"},
    {"Atalho46Anual", 46, "18", "S-1200", 52, "00007", "Cláudia Regina Moraes Período: 2018", true, "S1200", "2018", "<indApuracao>2</indApuracao><perApur>2018</perApur>"},
    {"Atalho47Mensal", 47, "1001", "S-1210", 53, "00006", "Raimundo Nonato Araújo Período: 2018-07", true, "S1210", "2018-07", "<perApur>2018-07</perApur>"},
    // A payment goes in the S-1210 of the month it was paid, never of a year.
    {"Atalho47Anual", 47, "18", "S-1210", 53, "00007", "", true, "S1210", "2018", "", Envio::Recusa, {"2018", "S-1210"}},
    // clang-format on
};
INSTANTIATE_TEST_SUITE_P(Atalhos, EventoIndividual, testing::ValuesIn(kAtalhos),
                         [](const auto& i) { return std::string(i.param.nome); });

// Keys that locate nothing: nothing can be sent, and the operator is told which key.
TEST(EventoIndividualChave, NotFoundSendsNothingAndNamesTheKey) {
  const struct {
    int atalho;
    const char* chave;
  } casos[] = {{8, "999"}, {6, "999"}, {25, "7"}, {18, "8"}, {4, "00099"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.atalho);
    LoteFixture f;
    f.c->iAtalho = caso.atalho;
    f.c->mSelecao1 = caso.chave;
    f.c->eSocialEvento("Evento");
    EXPECT_EQ(f.c->Tela().edt_Evento_Individual_Descricao.Text, "Não Encontrado");
    EXPECT_FALSE(f.c->bEvento_Individual);
    EXPECT_FALSE(f.c->Tela().btnGerar.Enabled);
    EXPECT_EQ(f.porta.Mensagens,
              std::vector<std::string>{std::string("Registro não encontrado :") + caso.chave});
    EXPECT_FALSE(f.porta.Fechada);
  }
}

// A notice's date reads as the clerk writes it, not as the table keeps it.
TEST(EventoIndividualChave, TheDescriptionShowsDatesAsDayMonthYear) {
  LoteFixture f;
  f.c->iAtalho = 22;
  f.c->mSelecao1 = "1";
  f.c->eSocialEvento("Funcionário S-2250 - Aviso Prévio");
  EXPECT_TRUE(f.porta.Mensagens.empty()) << f.porta.Mensagens.front();
  const std::string& descricao = f.c->Tela().edt_Evento_Individual_Descricao.Text;
  EXPECT_NE(descricao.find(" Dt. Aviso:02/07/2018"), std::string::npos) << descricao;
}

TEST(EventoIndividualChave, AWorkerWithoutBondOfAnotherCategoryIsNoS2300) {
  LoteFixture f;
  f.c->iAtalho = 28;
  f.c->mSelecao1 = "1";
  f.c->eSocialEvento("Trabalhador sem Vínculo S-2300");
  EXPECT_EQ(f.porta.Mensagens, std::vector<std::string>{"Trabalhador TSV com Categoria:901\r\r\r"
                                                        "Não pode enviar Evento S-2300."});
  EXPECT_FALSE(f.c->Tela().btnGerar.Enabled);
  EXPECT_EQ(f.c->Tela().rdgGrupo.ItemIndex, 1);
}

TEST(EventoIndividualChave, AKeyThatIsNoNumberClosesTheWindow) {
  LoteFixture f;
  f.c->iAtalho = 8;
  f.c->mSelecao1 = "abc";
  f.c->eSocialEvento("Funcionário S-2200");
  ASSERT_EQ(f.porta.Mensagens.size(), 1u);
  EXPECT_EQ(f.porta.Mensagens[0].rfind("Situação Atípica encontrado no Sistema\r\r\r", 0), 0u);
  EXPECT_TRUE(f.porta.Fechada);
  EXPECT_FALSE(f.c->Tela().btnGerar.Enabled);
}

// The payroll shortcuts show the worker's statements (the second grid follows the first) or
// payments of the month, found by the period and the worker's CPF.
TEST(EventoIndividualFolha, StatementsAndPaymentsOfTheWorkersMonth) {
  LoteFixture f;
  f.c->iAtalho = 26;
  f.c->mSelecao1 = "1";
  f.c->eSocialEvento("Remuneração - S-1200");
  EXPECT_TRUE(f.porta.Mensagens.empty()) << f.porta.Mensagens.front();
  EXPECT_EQ(f.c->Tela().edt_Evento_Individual_Descricao.Text, "Ana Beatriz Conceição");
  EXPECT_TRUE(f.c->bEvento_Individual);
  ASSERT_FALSE(f.c->Tela().dbGridAuxiliar.Linhas.empty());
  EXPECT_TRUE(f.c->Tela().dbGridAuxiliar2.Visible);
  EXPECT_FALSE(f.c->Tela().dbGridAuxiliar2.Linhas.empty()) << "the statement's rubrics";
  f.c->AbreES1200SA();

  LoteFixture g;
  g.c->iAtalho = 27;
  g.c->mSelecao1 = "1";
  g.c->eSocialEvento("Pagamentos - S-1210");
  EXPECT_TRUE(g.porta.Mensagens.empty()) << g.porta.Mensagens.front();
  EXPECT_TRUE(g.c->bEvento_Individual);
  EXPECT_FALSE(g.c->Tela().dbGridAuxiliar.Linhas.empty());
  EXPECT_FALSE(g.c->Tela().dbGridAuxiliar2.Visible);
}

TEST(EventoIndividualNatureza, RuralOnlyForTwo) {
  EXPECT_EQ(TControladorTeste::BuscaNatAtividade("2"), tpNatAtividade::navRural);
  EXPECT_EQ(TControladorTeste::BuscaNatAtividade("1"), tpNatAtividade::navUrbano);
  EXPECT_EQ(TControladorTeste::BuscaNatAtividade(""), tpNatAtividade::navUrbano);
}

} // namespace

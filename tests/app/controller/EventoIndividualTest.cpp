// The individual-event mode end to end on the demo company: a shortcut code and a key locate
// one record, the first preparation sends it as an inclusion to the local eSocial test
// service, and the next start finds its receipt and sends it again as an alteration or a
// rectification of that receipt.

#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

namespace {

struct CasoAtalho {
  int atalho;
  const char* chave;
  const char* evento; // as the history names it
  int tipoReg;
  const char* registro;  // the history's key
  const char* descricao; // "" for a value of the generated demo (its tax numbers)
  bool retifica;         // an already-sent record goes as a rectification
  const char* exclusao;  // the exclusion choice prepared for it ("" none)
};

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
    for (const auto& h : Historico())
      if (h.at("TIPO_REG") == std::to_string(GetParam().tipoReg) &&
          h.at("REGISTRO") == GetParam().registro)
        r.push_back(h);
    return r;
  }
};

TEST_P(EventoIndividual, LocatedBuiltSentQueriedThenSentAgainOverItsReceipt) {
  const CasoAtalho& caso = GetParam();
  Prepara();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  if (*caso.descricao) {
    EXPECT_EQ(c->Tela().edt_Evento_Individual_Descricao.Text, caso.descricao);
  } else {
    EXPECT_NE(c->Tela().edt_Evento_Individual_Descricao.Text, "Não Encontrado");
  }
  EXPECT_EQ(c->Tela().lb_Evento_Individual, std::string("Evento ") + caso.evento + ":");
  EXPECT_EQ(c->Tela().PagCont_EventosIndex, peEventoIndividual);
  EXPECT_TRUE(c->bEvento_Individual);
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 0);
  EXPECT_EQ(c->Tela().rdgOperacaoItemEnabled, (std::array<bool, 3>{true, false, false}));

  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(porta.LinhasAguarde.back(), "Geração Finalizada.");
  EXPECT_FALSE(c->Tela().btnGerar.Enabled) << "one start sends one event";
  auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].at("EVENTO"), caso.evento);
  EXPECT_EQ(linhas[0].at("OPCAO"), "1");
  const std::string recibo = linhas[0].at("NR_RECIBO");
  ASSERT_FALSE(recibo.empty());
  EXPECT_EQ(Historico().size(), 1u) << "only the record's event";

  // The next start finds the receipt.
  Prepara();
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
  EXPECT_FALSE(linhas[1].at("NR_RECIBO").empty());
  EXPECT_NE(linhas[1].at("NR_RECIBO"), recibo);
}

INSTANTIATE_TEST_SUITE_P(Atalhos, EventoIndividual,
                         testing::Values(CasoAtalho{4, "00006", "S-1030", 48, "00006",
                                                    "Técnica de segurança", false, ""},
                                         CasoAtalho{5, "3", "S-1020", 47, "3", "", false, ""},
                                         CasoAtalho{6, "2", "S-1005", 57, "2", "", false, ""},
                                         CasoAtalho{7, "010", "S-1010", 49, "010", "", false, ""},
                                         CasoAtalho{8, "8", "S-2200", 51, "00008",
                                                    "Thiago Augusto Peçanha", true, "S2200"},
                                         CasoAtalho{9, "00002", "S-1050", 50, "00002",
                                                    "Não Encontrado 08:00 12:00", false, ""},
                                         CasoAtalho{25, "1", "S-1000", 56, "1", "", false, ""}),
                         [](const auto& i) { return "Atalho" + std::to_string(i.param.atalho); });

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

/*
 * Checks how texts are laid out on pages and what the window's print button does with the
 * validation list. The layout tests pass plain numbers to free functions. The button tests share a
 * fixture whose test port supplies the printers and records messages and print jobs.
 */
#include "app/uImpressao.h"

#include "app/uControlador.h"
#include "support/OperadorTeste.h"

#include <gtest/gtest.h>

namespace {

TEST(Impressao, LinesGoDownOneColumnAndWholeLinesStartTheNextPage) {
  EXPECT_EQ(AlturaLinhaImpressao(20), 22);
  EXPECT_EQ(AlturaLinhaImpressao(19), 20); // 20.9 truncated
  // A page of 66 holds exactly three lines of 22, so the line ending right at the page height
  // still fits and the fourth starts page 1.
  const auto linhas = DistribuiLinhas({"a", "b", "c", "d", "e"}, 22, 66);
  ASSERT_EQ(linhas.size(), 5u);
  const int esperado[][2] = {{0, 0}, {0, 22}, {0, 44}, {1, 0}, {1, 22}};
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(linhas[i].X, 50);
    EXPECT_EQ(linhas[i].Pagina, esperado[i][0]) << i;
    EXPECT_EQ(linhas[i].Y, esperado[i][1]) << i;
  }
  // A page height that is not a multiple of the line: the line that would run past it moves.
  const auto outra = DistribuiLinhas({"a", "b", "c"}, 22, 50);
  // The third line would run from 44 to 66, past the height of 50.
  EXPECT_EQ(outra[2].Pagina, 1);
  // A page lower than a line still takes one line per page.
  const auto baixa = DistribuiLinhas({"a", "b"}, 22, 10);
  EXPECT_EQ(baixa[1].Pagina, 1);
  EXPECT_TRUE(DistribuiLinhas({}, 22, 100).empty());
}

class ImpressaoValidacoes : public testing::Test {
protected:
  TPortaTeste porta;
  TRelogioTeste relogio{0};
  TControlador c{porta, relogio, {}};

  void SetUp() override {
    c.Contexto.Validacoes.sEvento_Codigo = "S-2200";
    c.Contexto.Validacoes.AdicionaValidacao("CPF", "", "funcionário 00012");
  }
};

TEST_F(ImpressaoValidacoes, WithoutPrintersOnlySaysSo) {
  c.Button2Click();
  EXPECT_EQ(porta.Mensagens, std::vector<std::string>{"Não há impressoras instaladas."});
  EXPECT_TRUE(porta.Impressos.empty());
}

TEST_F(ImpressaoValidacoes, PrintsTheListOnTheChosenPrinter) {
  porta.ListaImpressoras = {"Escritorio", "PDF"};
  porta.Atual = "Escritorio";
  c.ComboBox1.Items = porta.ListaImpressoras;
  // Index 1 differs from the port's current printer, which shows that the choice in the list
  // decides.
  c.ComboBox1.ItemIndex = 1;
  c.Memo_Retorno.Add("antes");
  c.Button2Click();
  ASSERT_EQ(porta.Impressos.size(), 1u);
  EXPECT_EQ(porta.Impressos[0].Impressora, "PDF");
  EXPECT_EQ(porta.Impressos[0].Titulo, "Validações do Varnelo");
  EXPECT_EQ(porta.Impressos[0].Linhas, c.memo_Validacoes());
  EXPECT_TRUE(c.Memo_Retorno.Lines.empty());
}

TEST_F(ImpressaoValidacoes, NoChoiceOrAFailureIsReported) {
  porta.ListaImpressoras = {"Escritorio"};
  porta.Atual = "Escritorio";
  // The combo box has had no item chosen yet, so a printer exists but the list counts as
  // unavailable.
  c.Button2Click();
  EXPECT_EQ(porta.Mensagens, std::vector<std::string>{"Lista de impressoras não disponível."});

  // Both halves use the same port, so the first message must go before the second exact
  // comparison.
  porta.Mensagens.clear();
  porta.FalhaAoImprimir = true;
  c.ComboBox1.Items = porta.ListaImpressoras;
  c.ComboBox1.ItemIndex = 0;
  c.Button2Click();
  EXPECT_EQ(porta.Mensagens,
            std::vector<std::string>{"Erro ao tentar imprimir ou impressora não disponivel."});
  EXPECT_EQ(c.Memo_Retorno.Lines, std::vector<std::string>{"Impressão finalizada com erro."});
}

} // namespace

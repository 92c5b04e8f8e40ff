// The validation list printed through the controller: on the chosen printer, into a PDF when
// there is no printer, and a missing choice or a failed print told to the operator.

#include "app/view/uImpressao.h"

#include "app/builders/eValidacoes.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"

#include <gtest/gtest.h>

namespace {

class ImpressaoValidacoes : public testing::Test {
protected:
  TPortaTeste porta;
  TRelogioTeste relogio{0};
  TControladorTeste c{porta, relogio, {}};

  void SetUp() override {
    c.Contexto.Validacoes.sEvento_Codigo = "S-2200";
    c.Contexto.Validacoes.AdicionaValidacao("CPF", "", "funcionário 00012");
  }
};

// With no printer installed the list goes to a PDF file (the print dialog offers one).
TEST_F(ImpressaoValidacoes, WithoutPrintersItPrintsIntoAPdf) {
  c.Tela().edt_EMPRESANOME.Text = "Metalúrgica Ipê Amarelo Ltda";
  c.Tela().edt_IDEMPREGADO.Text = "11222333000181";
  relogio.Momento = platform::EncodeDate(2018, 12, 17);
  c.Button2Click();
  EXPECT_TRUE(porta.Mensagens.empty());
  ASSERT_EQ(porta.Impressos.size(), 1u);
  EXPECT_EQ(porta.Impressos[0].Impressora, "");
  const TDocumentoImpressao& d = porta.Impressos[0].Documento;
  EXPECT_EQ(d.Empresa, "Metalúrgica Ipê Amarelo Ltda");
  EXPECT_EQ(d.Cnpj, "11.222.333/0001-81");
  EXPECT_EQ(d.Data, "17/12/2018");
  EXPECT_EQ(d.Linhas, c.memo_Validacoes());
}

TEST_F(ImpressaoValidacoes, PrintsTheListOnTheChosenPrinter) {
  porta.ListaImpressoras = {"Escritorio", "PDF"};
  porta.Atual = "Escritorio";
  c.Tela().ComboBox1.Items = porta.ListaImpressoras;
  c.Tela().ComboBox1.ItemIndex = 1;
  c.Tela().Memo_Retorno.Add("antes");
  c.Button2Click();
  ASSERT_EQ(porta.Impressos.size(), 1u);
  EXPECT_EQ(porta.Impressos[0].Impressora, "PDF");
  EXPECT_EQ(porta.Impressos[0].Titulo, "Validações do Varnelo");
  EXPECT_EQ(porta.Impressos[0].Linhas, c.memo_Validacoes());
  EXPECT_TRUE(c.Tela().Memo_Retorno.Lines.empty());
}

TEST_F(ImpressaoValidacoes, NoChoiceOrAFailureIsReported) {
  porta.ListaImpressoras = {"Escritorio"};
  porta.Atual = "Escritorio";
  c.Button2Click();
  EXPECT_EQ(porta.Mensagens, std::vector<std::string>{"Lista de impressoras não disponível."});

  porta.Mensagens.clear();
  porta.FalhaAoImprimir = true;
  c.Tela().ComboBox1.Items = porta.ListaImpressoras;
  c.Tela().ComboBox1.ItemIndex = 0;
  c.Button2Click();
  EXPECT_EQ(porta.Mensagens,
            std::vector<std::string>{"Erro ao tentar imprimir ou impressora não disponivel."});
  EXPECT_EQ(c.Tela().Memo_Retorno.Lines,
            std::vector<std::string>{"Impressão finalizada com erro."});
}

} // namespace

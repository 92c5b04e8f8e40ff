// A table record sent again in the individual mode names the period eSocial holds: a rubric
// whose start moved later closes the held period the month before and then includes the new
// one; the next start alters the new period. Every event posted was validated against its
// schema by the program before its batch went.

#include "app/controller/LoteFixture.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class ValidadeIndividual : public testing::Test, public LoteFixture {
protected:
  void Envia() {
    c->iAtalho = 7;
    c->mSelecao1 = "010";
    c->eSocialEvento("Evento S-1010");
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    descricao = c->Tela().edt_Evento_Individual_Descricao.Text;
    c->btnGerarClick();
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  }
  // The rubric's events of the batches posted to the service, in order.
  std::vector<std::string> Postados() {
    std::vector<std::string> eventos;
    for (const std::string& e : LoteFixture::Postados())
      if (e.find("<evtTabRubrica ") != std::string::npos)
        eventos.push_back(e);
    return eventos;
  }
  std::vector<std::string> Opcoes() {
    std::vector<std::string> r;
    for (const auto& h : Historico())
      if (h.at("TIPO_REG") == "49" && !h.at("NR_RECIBO").empty())
        r.push_back(h.at("OPCAO"));
    return r;
  }
  // The rubric's row, in the folder the company names for rubrics.
  void AlteraRubrica(const std::string& coluna, const std::string& novo) {
    Altera("EVENTOS", "CODIGO_EVE", "010", coluna, novo, "ARQ_EVE");
  }
  std::string descricao;
};

bool Tem(const std::string& xml, const std::string& parte) {
  return xml.find(parte) != std::string::npos;
}

TEST_F(ValidadeIndividual, ALaterStartClosesTheHeldPeriodThenIncludesTheNewOne) {
  Envia();
  ASSERT_EQ(Postados().size(), 1u);
  EXPECT_TRUE(Tem(Postados()[0], "<inclusao><ideRubrica><codRubr>")) << Postados()[0];
  EXPECT_TRUE(Tem(Postados()[0], "<iniValid>2018-01</iniValid>")) << Postados()[0];

  // From 2019 on the rubric holds other data; the months of 2018 stay as sent.
  AlteraRubrica("INI_VALID", "2019-01");
  Envia();
  EXPECT_TRUE(descricao.ends_with(" - eSocial: altera o período de 2018-01 em diante, que passa "
                                  "a ser de 2018-01 a 2018-12; depois inclui o período de 2019-01 "
                                  "em diante."))
      << descricao;
  EXPECT_EQ(porta.LinhasAguarde.back(), "Geração Finalizada.") << c->sMsgErro();
  std::vector<std::string> postados = Postados();
  ASSERT_EQ(postados.size(), 3u);
  const std::string& fecha = postados[1];
  EXPECT_TRUE(Tem(fecha, "<alteracao>")) << fecha;
  EXPECT_TRUE(Tem(fecha, "<iniValid>2018-01</iniValid></ideRubrica>")) << fecha;
  EXPECT_TRUE(Tem(fecha, "<novaValidade><iniValid>2018-01</iniValid><fimValid>2018-12</fimValid>"
                         "</novaValidade>"))
      << fecha;
  const std::string& inclui = postados[2];
  EXPECT_TRUE(Tem(inclui, "<inclusao>")) << inclui;
  EXPECT_TRUE(Tem(inclui, "<iniValid>2019-01</iniValid></ideRubrica>")) << inclui;
  EXPECT_FALSE(Tem(inclui, "novaValidade")) << inclui;
  EXPECT_EQ(Opcoes(), (std::vector<std::string>{"1", "2", "1"}));

  // The next start, with other data from the same month, alters the period eSocial now holds.
  AlteraRubrica("DESC_EVE", "Horas extras 60%");
  Envia();
  EXPECT_TRUE(descricao.ends_with(" - eSocial: altera o período de 2019-01 em diante."))
      << descricao;
  postados = Postados();
  ASSERT_EQ(postados.size(), 4u);
  EXPECT_TRUE(Tem(postados[3], "<alteracao>")) << postados[3];
  EXPECT_TRUE(Tem(postados[3], "<iniValid>2019-01</iniValid></ideRubrica>")) << postados[3];
  EXPECT_TRUE(Tem(postados[3], "Horas extras 60")) << postados[3];
  EXPECT_FALSE(Tem(postados[3], "novaValidade")) << postados[3];
  EXPECT_EQ(Opcoes(), (std::vector<std::string>{"1", "2", "1", "2"}));
}

} // namespace

// A statement goes with its own period, a month or the year of a 13th salary, and its history row
// carries that period whatever the clerk typed in "Mês da Folha": the next start on the record
// finds its receipt under it and sends a rectification, never a second original. A year is
// refused where a month is needed, and so is a period eSocial never had.

#include "app/controller/ReinicioFixture.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

class PeriodoAnual : public testing::Test, public ReinicioFixture {
protected:
  // The S-1200 rows of the history: period, option and receipt.
  std::vector<std::map<std::string, std::string>> LinhasDaRemuneracao() {
    std::vector<std::map<std::string, std::string>> linhas;
    for (auto& h : LeTabela("ES_HIST", {"EVENTO", "PERAPUR", "OPCAO", "NR_RECIBO", "COD_RET"}))
      if (h.at("EVENTO") == "S-1200")
        linhas.push_back(h);
    return linhas;
  }

  static std::string Tag(const std::string& xml, const std::string& tag) {
    std::smatch m;
    const std::regex r("<" + tag + ">([^<]*)</" + tag + ">");
    return std::regex_search(xml, m, r) ? m[1].str() : "";
  }
};

struct CasoPorLinha {
  const char* periodo; // the statement's PERAPUR
  const char* indApur;
  const char* digitado;    // what the clerk types in "Mês da Folha"; "" leaves it
  const char* noHistorico; // rewritten into the history row before the restart; "" leaves it
};

class PeriodoPorLinha : public PeriodoAnual, public testing::WithParamInterface<CasoPorLinha> {};

// Shortcut 46 on the first statement: as a 13th salary (the year) or as the month, with "Mês da
// Folha" left as the start put it or typed otherwise by the clerk, and with the history written
// in the other form of the month by an earlier version.
TEST_P(PeriodoPorLinha, AStatementGoesOnceForItsPeriodAndIsRectifiedAfterARestart) {
  const CasoPorLinha& caso = GetParam();
  const std::string periodo = std::string(caso.periodo) == "2018" ? "2018" : "2018-07";
  Altera("ES1200", "NO_REG", "1", "PERAPUR", caso.periodo);
  Altera("ES1200", "NO_REG", "1", "INDAPUR", caso.indApur);

  Reinicia("46", "1");
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(Contem(c->Tela().edt_Evento_Individual_Descricao.Text,
                     std::string(" Período: ") + caso.periodo));
  ASSERT_TRUE(c->Tela().btnGerar.Enabled);
  if (*caso.digitado)
    c->Tela().edt_MES_FOLHA.Text = caso.digitado;
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(c->memo_Validacoes().empty()) << testing::PrintToString(c->memo_Validacoes());
  ASSERT_EQ(Lotes.size(), 1u);
  EXPECT_EQ(Tag(Lotes[0], "perApur"), periodo);
  EXPECT_EQ(Tag(Lotes[0], "indApuracao"), caso.indApur);
  auto linhas = LinhasDaRemuneracao();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].at("PERAPUR"), periodo) << "the period the event carries";
  const std::string recibo = linhas[0].at("NR_RECIBO");
  ASSERT_FALSE(recibo.empty());
  if (*caso.noHistorico)
    Altera("ES_HIST", "NR_RECIBO", recibo, "PERAPUR", caso.noHistorico);

  Reinicia("46", "1");
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 1) << "the receipt was found";
  EXPECT_EQ(c->Tela().edRecibo.Text, recibo);
  EXPECT_TRUE(c->Tela().chb_Retificacao.Checked);
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Tag(Lotes[1], "indRetif"), "2") << "a rectification, never a second original";
  EXPECT_EQ(Tag(Lotes[1], "nrRecibo"), recibo);
  EXPECT_EQ(Tag(Lotes[1], "perApur"), periodo);
  linhas = LinhasDaRemuneracao();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[1].at("OPCAO"), "4");
  EXPECT_EQ(linhas[1].at("PERAPUR"), periodo);
}

INSTANTIATE_TEST_SUITE_P(Casos, PeriodoPorLinha,
                         testing::Values(CasoPorLinha{"2018", "2", "", ""},
                                         CasoPorLinha{"2018", "2", "2018-12", ""},
                                         CasoPorLinha{"2018", "2", "12/2018", ""},
                                         CasoPorLinha{"2018-07", "1", "", "07/2018"},
                                         CasoPorLinha{"2018-07", "1", "2018-12", ""}));

// "Mês da Folha" as each send reads it: a month in either form is kept posted; a year stays a
// year where no month is needed (a table, the annual period's control events) and is refused,
// naming what needs one, where one is; a period before eSocial or after the clock's next year
// (the test clock reads 2018) is refused as any other text.
TEST_F(PeriodoAnual, TheMonthFieldTakesAYearOnlyWhereNoMonthIsNeeded) {
  enum Envio { Tabela, Folha, Fechamento, FolhaEFechamento, LoteFolha };
  const struct {
    const char* digitado;
    Envio envio;
    const char* recusa; // "" accepted
    const char* fica;   // the field after the check
  } casos[] = {
      {"2018", Tabela, "", "2018"},
      {"07/2018", Tabela, "", "2018-07"},
      {"", Tabela, "", ""},
      {"12/2019", Folha, "", "2019-12"},
      {"2018", Folha, "\"2018\" é um ano, e a folha do mês precisa de um mês", "2018"},
      {"2018", Fechamento, "", "2018"},
      {"2018", FolhaEFechamento, "\"2018\" é um ano, e a folha do mês precisa de um mês", "2018"},
      {"2018", LoteFolha, "\"2018\" é um ano, e a folha do mês precisa de um mês", "2018"},
      {"", Fechamento, "\"\" não é um mês", ""},
      {"07/0000", Tabela,
       "\"07/0000\" está fora do eSocial (períodos de 2018 a 2019): informe-o como 2018-07",
       "07/0000"},
      {"07/2108", Folha, "\"07/2108\" está fora do eSocial", "07/2108"},
      {"2017", Tabela, "\"2017\" está fora do eSocial", "2017"},
      {"2020-01", Fechamento, "\"2020-01\" está fora do eSocial", "2020-01"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.digitado) + " envio " + std::to_string(caso.envio));
    Reinicia();
    c->Tela().edt_MES_FOLHA.Text = caso.digitado;
    c->Tela().check_Somente_Validar.Checked = true;
    switch (caso.envio) {
    case Tabela:
      c->Tela().cbS1000.Checked = true;
      break;
    case Folha:
      c->Tela().cbS1200.Checked = true;
      break;
    case Fechamento:
      c->Tela().cbS1299.Checked = true;
      break;
    case FolhaEFechamento:
      c->Tela().cbS1200.Checked = true;
      c->Tela().cbS1299.Checked = true;
      break;
    case LoteFolha:
      c->CaixaDoLote("c_Lote_1200").Checked = true;
      break;
    }
    if (caso.envio == LoteFolha)
      c->Bnt_Lote_TabelasClick();
    else
      c->btnGerarClick();
    const std::vector<std::string>& validacoes = c->memo_Validacoes();
    if (*caso.recusa)
      EXPECT_TRUE(TemTrecho(validacoes, std::string("Mês da Folha ") + caso.recusa))
          << testing::PrintToString(validacoes);
    else
      EXPECT_FALSE(TemTrecho(validacoes, "Mês da Folha")) << testing::PrintToString(validacoes);
    EXPECT_EQ(c->Tela().edt_MES_FOLHA.Text, caso.fica);
  }
  EXPECT_TRUE(Lotes.empty()) << "only validated";
}

} // namespace

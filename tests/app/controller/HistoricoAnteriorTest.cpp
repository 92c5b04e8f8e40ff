// A company whose history an earlier version wrote: no key beside its rows, and a 13th salary's
// statement under the month the clerk typed. At the opening each row is read as the event it
// records, from the event as sent where it is kept; where it is not, a doubtful row is named.

#include "app/controller/ReinicioFixture.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class HistoricoAnterior : public testing::Test, public ReinicioFixture {
protected:
  // The company as the earlier version leaves it for the next start: the keys beside the
  // history (and the mark of their reading) are not there.
  void ComoVersaoAnterior() { fs::remove(fs::path(firma1) / "VNHISTCH.dbf"); }

  std::map<int, std::string> Chaves() {
    std::map<int, std::string> chaves;
    for (auto& r : LeTabela("VNHISTCH", {"COD_REG", "CHAVE"}))
      chaves[std::stoi(r.at("COD_REG"))] = r.at("CHAVE");
    return chaves;
  }

  // The history row of the receipt.
  std::map<std::string, std::string> LinhaDoRecibo(const std::string& recibo) {
    for (auto& h : LeTabela("ES_HIST", {"COD_REG", "REGISTRO", "PERAPUR", "NR_RECIBO"}))
      if (h.at("NR_RECIBO") == recibo)
        return h;
    return {};
  }

  // The receipt of the last history row.
  std::string UltimoRecibo() { return LeTabela("ES_HIST", {"NR_RECIBO"}).back().at("NR_RECIBO"); }

  static std::string Tag(const std::string& xml, const std::string& tag) {
    std::smatch m;
    const std::regex r("<" + tag + ">([^<]*)</" + tag + ">");
    return std::regex_search(xml, m, r) ? m[1].str() : "";
  }
};

class PeriodoAnterior : public HistoricoAnterior, public testing::WithParamInterface<bool> {};

// The 13th salary's statement went with perApur 2018, and the earlier version wrote its row
// under 2018-12. Kept, the event gives the row its period: 46 rectifies its receipt, and the
// month's statement of December is not taken as sent. Not kept, the row is named once and left.
TEST_P(PeriodoAnterior, AnAnnualStatementWrittenUnderAMonthIsReadByItsOwnPeriod) {
  const bool guardado = GetParam();
  Altera("ES1200", "NO_REG", "1", "PERAPUR", "2018");
  Altera("ES1200", "NO_REG", "1", "INDAPUR", "2");
  Reinicia("46", "1");
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 1u);
  const std::string recibo = UltimoRecibo();
  ASSERT_FALSE(recibo.empty());
  Altera("ES_HIST", "NR_RECIBO", recibo, "PERAPUR", "2018-12");
  ComoVersaoAnterior();
  if (!guardado)
    fs::remove_all(Pasta("Logsxml"));

  Reinicia("46", "1");
  const auto linha = LinhaDoRecibo(recibo);
  if (!guardado) {
    ASSERT_EQ(porta.Mensagens.size(), 1u);
    EXPECT_TRUE(Contem(porta.Mensagens[0], "pode ser o 13º salário de 2018")) << porta.Mensagens[0];
    EXPECT_TRUE(Contem(porta.Mensagens[0], "recibo " + recibo)) << porta.Mensagens[0];
    EXPECT_EQ(linha.at("PERAPUR"), "2018-12") << "nothing to read it by";
    // The year's statement goes as an original only on the clerk's word.
    ASSERT_FALSE(porta.Perguntas.empty());
    EXPECT_TRUE(Contem(porta.Perguntas.back(), "como um evento novo (original)"));
    porta.Respostas = {false};
    Reinicia("46", "1");
    EXPECT_FALSE(c->Tela().btnGerar.Enabled) << "no original without the clerk's word";
    porta.Respostas = {true};
    Reinicia("46", "1");
    EXPECT_TRUE(c->Tela().btnGerar.Enabled);
    Reinicia();
    EXPECT_TRUE(porta.Mensagens.empty()) << "named once";
    return;
  }
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(linha.at("PERAPUR"), "2018");
  EXPECT_FALSE(c->DM.BuscaUltimoCD_Es_Hist_Mes(52, linha.at("REGISTRO"), "2018-12"))
      << "December's statement is still to send";
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 1) << "the receipt was found";
  EXPECT_EQ(c->Tela().edRecibo.Text, recibo);
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Tag(Lotes[1], "indRetif"), "2") << "a rectification, never a second original";
  EXPECT_EQ(Tag(Lotes[1], "nrRecibo"), recibo);
  EXPECT_EQ(Tag(Lotes[1], "perApur"), "2018");
}

INSTANTIATE_TEST_SUITE_P(Guardado, PeriodoAnterior, testing::Bool());

// A change of a worker the earlier version recorded takes, at the opening, the key the send
// records today (the date of the change), read from its event as sent.
TEST_F(HistoricoAnterior, AChangeRecordedWithoutItsKeyTakesItsDateOfChange) {
  const struct {
    const char* atalho;
    const char* registro;
  } casos[] = {{"18", "00002"}, {"21", "00010"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.atalho);
    Reinicia(caso.atalho, caso.registro);
    c->btnGerarClick();
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    const auto linha = LinhaDoRecibo(UltimoRecibo());
    const int codReg = std::stoi(linha.at("COD_REG"));
    const std::string chave = Chaves()[codReg];
    ASSERT_TRUE(std::regex_match(chave, std::regex("\\d{4}-\\d{2}-\\d{2}"))) << chave;
    EXPECT_EQ(chave, Tag(Lotes.back(), "dtAlteracao"));
    ComoVersaoAnterior();

    Reinicia();
    EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    EXPECT_EQ(Chaves()[codReg], chave);
  }
}

} // namespace

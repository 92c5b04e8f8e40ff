// A 13th-salary payment goes in the S-1210 of the month it was paid, with the year as its period
// of reference; a row kept under the year is named with what to write, and writing it makes the
// payment go. A record whose data cannot be built is named and left out; the rest of its group
// goes, and the run does not read as a success.

#include "app/controller/ReinicioFixture.h"
#include "platform/DbfQuery.h"
#include "platform/Utf8.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

class PagamentoDo13 : public testing::Test, public ReinicioFixture {
protected:
  static std::vector<std::string> Tags(const std::string& xml, const std::string& tag) {
    std::vector<std::string> valores;
    const std::regex r("<" + tag + ">([^<]*)</" + tag + ">");
    for (std::sregex_iterator i(xml.begin(), xml.end(), r), fim; i != fim; ++i)
      valores.push_back((*i)[1]);
    return valores;
  }
  static bool Tem(const std::vector<std::string>& valores, const std::string& valor) {
    return std::find(valores.begin(), valores.end(), valor) != valores.end();
  }
  std::string Aguarde() const {
    std::string s;
    for (const std::string& l : porta.LinhasAguarde)
      s += l + "\n";
    return s;
  }
  // The workers whose S-1210 has a receipt: an employee by his code, a worker without bond
  // (who may share it) as "TSV" and his.
  std::set<std::string> PagamentosRecebidos() {
    std::set<std::string> trabalhadores;
    for (const auto& h : Historico())
      if (h.at("EVENTO") == "S-1210" && !h.at("NR_RECIBO").empty())
        trabalhadores.insert((h.at("TIPO_REG") == "66" ? "TSV " : "") + h.at("REGISTRO"));
    return trabalhadores;
  }
};

// Shortcut 47 on a monthly payment row of worker 00001 (a payroll payment, row 1) with each
// form of PER_REF: a month in either form or a year goes, posted as eSocial takes it and
// accepted by the schema; anything else names the worker, the row, the column and the value.
TEST_F(PagamentoDo13, APaymentRefersToAMonthOrToTheYearOfA13thSalary) {
  const struct {
    const char* perRef;
    const char* postado; // "" refused
  } casos[] = {{"2018", "2018"},
               {"07/2018", "2018-07"},
               {"2018-06", "2018-06"},
               {"13/2018", ""},
               {"18", ""}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.perRef);
    Altera("ES1210", "NO_REG", "1", "PER_REF", caso.perRef);
    Lotes.clear();
    Reinicia("47", "1");
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    c->btnGerarClick();
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    const std::vector<std::string>& validacoes = c->memo_Validacoes();
    if (*caso.postado) {
      EXPECT_TRUE(validacoes.empty()) << testing::PrintToString(validacoes);
      ASSERT_EQ(Lotes.size(), 1u) << Aguarde();
      EXPECT_TRUE(Tem(Tags(Lotes[0], "perRef"), caso.postado))
          << testing::PrintToString(Tags(Lotes[0], "perRef"));
      EXPECT_EQ(Tags(Lotes[0], "perApur"), std::vector<std::string>{"2018-07"});
      EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Geração Finalizada.")) << Aguarde();
      continue;
    }
    EXPECT_TRUE(Lotes.empty()) << "nothing half-built is sent";
    const std::string nomeado = std::string("linha 1 do ES1210: \"") + caso.perRef +
                                "\" não é um mês (AAAA-MM) nem um ano (AAAA) (PER_REF)";
    EXPECT_TRUE(TemTrecho(validacoes, "Renum. Pgto:00001")) << testing::PrintToString(validacoes);
    EXPECT_TRUE(TemTrecho(validacoes, nomeado)) << testing::PrintToString(validacoes);
    EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, nomeado)) << Aguarde();
    EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Geração Finalizada.")) << Aguarde();
  }
}

// The demo keeps its 13th salary's payment (row 18) under the year. Shortcut 47 says what to
// write; written so, the payment goes in July's S-1210 with the year as its reference.
TEST_F(PagamentoDo13, FollowingTheAdviceFor13thSalaryKeptUnderTheYearMakesItGo) {
  Reinicia("47", "18");
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  const std::string conselho = porta.Mensagens[0];
  EXPECT_FALSE(c->Tela().btnGerar.Enabled) << conselho;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(conselho, m,
                                std::regex("escreva nessa linha (\\S+) em PERAPUR .*, (\\S+) em "
                                           "INDAPUR e (\\S+) em PER_REF\\.")))
      << conselho;
  EXPECT_EQ(m[1], "2018-07") << "the month of its payment date";
  Altera("ES1210", "NO_REG", "18", "PERAPUR", m[1]);
  Altera("ES1210", "NO_REG", "18", "INDAPUR", m[2]);
  Altera("ES1210", "NO_REG", "18", "PER_REF", m[3]);

  Reinicia("47", "18");
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_TRUE(c->Tela().btnGerar.Enabled);
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(c->memo_Validacoes().empty()) << testing::PrintToString(c->memo_Validacoes());
  ASSERT_EQ(Lotes.size(), 1u) << Aguarde();
  EXPECT_EQ(Tags(Lotes[0], "perApur"), std::vector<std::string>{"2018-07"});
  EXPECT_TRUE(Tem(Tags(Lotes[0], "perRef"), "2018"));
  EXPECT_TRUE(Tem(Tags(Lotes[0], "ideDmDev"), "13S2018"));
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Geração Finalizada.")) << Aguarde();
  EXPECT_EQ(PagamentosRecebidos(), std::set<std::string>{"00007"});
}

struct CasoDoLote {
  const char* coluna; // of the ES1210 row 2; "" no fault
  const char* valor;
  const char* nomeado;
};

class PagamentosDoMes : public PagamentoDo13, public testing::WithParamInterface<CasoDoLote> {};

// July's "Envia Lote" of payments, with the closing ticked where a row has a fault: the fault
// leaves its worker out, named with the row, column and value, while every other worker's
// payments go; the month is not closed and the run does not end as a success. The 13th salary
// kept under the year is named as left out, with what to write, in every run.
TEST_P(PagamentosDoMes, GoWithoutTheRecordThatCannotBeBuilt) {
  const CasoDoLote& caso = GetParam();
  const bool falha = *caso.coluna != '\0';
  if (falha)
    Altera("ES1210", "NO_REG", "2", caso.coluna, caso.valor);
  Reinicia();
  platform::DbfRowSet linhas = platform::DbfRowSet::Read(c->DM.Tabela("ES1210"));
  ASSERT_TRUE(linhas.Locate({{"NO_REG", platform::DbfValue::Text("2")}}));
  ASSERT_EQ(platform::Trim(linhas.Current().GetText("TP_TRAB")), "F") << "an employee's row";
  const std::string trabalhador = platform::Trim(linhas.Current().GetText("CODTRAB"));
  c->Tela().cbS1299.Checked = falha;
  EnviaLote({"c_Lote_1210"});
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde,
                        "Não enviado no S-1210 de 2018-07, do trabalhador 00007: O pagamento da "
                        "linha 18 do ES1210 tem o período 2018, um ano"))
      << Aguarde();

  const std::set<std::string> recebidos = PagamentosRecebidos();
  ASSERT_GE(recebidos.size(), 3u) << Aguarde();
  EXPECT_EQ(recebidos.count(trabalhador), falha ? 0u : 1u);
  EXPECT_EQ(recebidos.count("00007"), 1u) << "its monthly payment goes";
  if (!falha) {
    EXPECT_TRUE(c->memo_Validacoes().empty()) << testing::PrintToString(c->memo_Validacoes());
    EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Geração Finalizada.")) << Aguarde();
    return;
  }
  const std::vector<std::string>& validacoes = c->memo_Validacoes();
  EXPECT_TRUE(TemTrecho(validacoes, "Renum. Pgto:" + trabalhador))
      << testing::PrintToString(validacoes);
  EXPECT_TRUE(TemTrecho(validacoes, caso.nomeado)) << testing::PrintToString(validacoes);
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, caso.nomeado)) << Aguarde();
  EXPECT_FALSE(TemLinha(porta.LinhasAguarde, "Geração Finalizada.")) << Aguarde();
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Lote encerrado: 1 registro não pôde ser gerado e "
                                            "ficou de fora do envio (veja as Validações)."))
      << Aguarde();
  EXPECT_TRUE(c->Tela().cbS1299.Checked) << "the month is not closed";
  for (const std::string& lote : Lotes)
    EXPECT_EQ(lote.find("evtFechaEvPer"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PagamentosDoMes,
    testing::Values(CasoDoLote{"", "", ""},
                    CasoDoLote{"DT_PGTO", "31/02/2018",
                               "linha 2 do ES1210: \"31/02/2018\" não é uma data válida (DT_PGTO)"},
                    CasoDoLote{"PER_REF", "2018-13",
                               "linha 2 do ES1210: \"2018-13\" não é um mês (AAAA-MM) nem um "
                               "ano (AAAA) (PER_REF)"}));

} // namespace

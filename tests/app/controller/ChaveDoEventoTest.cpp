// A receipt is rectified only by the same event at eSocial. For each kind the program rectifies,
// through the individual mode against the local service: the record's event goes, a second
// start rectifies its receipt, the record's next event (another month, a later change, the
// cancellation, the end, another contract or term) goes as an original, and a start after that
// rectifies the next event's own receipt.

#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct CasoChave {
  const char* nome;
  int atalho;
  const char* chave;
  const char* evento;
  // Sets the demo up before the first start (may be empty).
  std::function<void(LoteFixture&)> antes;
  // Makes the record's next event: another key of the same record.
  std::function<void(LoteFixture&)> proximo;
  const char* chaveDoProximo = nullptr; // the next event's shortcut key, when another row's
  const char* noProximo = "";           // what the next event's post holds
  const char* foraDoProximo = nullptr;  // and what it must not hold
};

void PrintTo(const CasoChave& caso, std::ostream* os) {
  *os << caso.nome;
}

class ChaveDoEvento : public testing::TestWithParam<CasoChave>, public LoteFixture {
protected:
  void Inicia(const char* chave) {
    c->iAtalho = GetParam().atalho;
    c->mSelecao1 = chave;
    c->Tela().chb_Retificacao.Checked = false;
    c->Tela().edRecibo.Text.clear();
    c->Tela().edRetificador.Text.clear();
    c->Tela().rdgOperacao.ItemIndex = 0;
    c->eSocialEvento(std::string("Evento ") + GetParam().evento);
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    ASSERT_TRUE(c->Tela().btnGerar.Enabled);
  }
  // Sends and returns the post and the receipt it got.
  std::pair<std::string, std::string> Envia() {
    const std::size_t antes = Postados().size();
    c->btnGerarClick();
    EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    const std::vector<std::string> postados = Postados();
    EXPECT_EQ(postados.size(), antes + 1) << c->sMsgErro();
    const auto h = Historico();
    if (postados.size() != antes + 1 || h.empty())
      return {};
    return {postados.back(), h.back().at("NR_RECIBO")};
  }
  static bool Original(const std::string& post) {
    return post.find("<indRetif>1</indRetif>") != std::string::npos &&
           post.find("<nrRecibo>") == std::string::npos;
  }
  static bool Retifica(const std::string& post, const std::string& recibo) {
    return post.find("<indRetif>2</indRetif><nrRecibo>" + recibo + "<") != std::string::npos;
  }
};

TEST_P(ChaveDoEvento, TheSameEventRectifiesItsReceiptAndTheNextGoesAsAnOriginal) {
  const CasoChave& caso = GetParam();
  if (caso.antes)
    caso.antes(*this);
  Inicia(caso.chave);
  const auto [primeiro, recibo1] = Envia();
  EXPECT_TRUE(Original(primeiro)) << primeiro;

  Inicia(caso.chave);
  EXPECT_EQ(c->Tela().edRecibo.Text, recibo1);
  EXPECT_TRUE(c->Tela().chb_Retificacao.Checked);
  const auto [segundo, recibo2] = Envia();
  EXPECT_TRUE(Retifica(segundo, recibo1)) << segundo;

  caso.proximo(*this);
  const char* chaveDoProximo = caso.chaveDoProximo ? caso.chaveDoProximo : caso.chave;
  Inicia(chaveDoProximo);
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 0) << "Inclusão";
  EXPECT_FALSE(c->Tela().chb_Retificacao.Checked);
  const auto [terceiro, recibo3] = Envia();
  EXPECT_TRUE(Original(terceiro)) << terceiro;
  EXPECT_NE(terceiro.find(caso.noProximo), std::string::npos) << terceiro;
  if (caso.foraDoProximo) {
    EXPECT_EQ(terceiro.find(caso.foraDoProximo), std::string::npos) << terceiro;
  }
  EXPECT_EQ(Historico().back().at("OPCAO"), "1");

  Inicia(chaveDoProximo);
  EXPECT_EQ(c->Tela().edRecibo.Text, recibo3);
  const auto [quarto, recibo4] = Envia();
  EXPECT_TRUE(Retifica(quarto, recibo3)) << quarto;
  EXPECT_NE(recibo4, recibo3);
}

// A month later: the clock the events are dated by.
void UmMesDepois(LoteFixture& f) {
  f.relogio.Momento += 31;
}

// The payroll moves to August: the worker's rows and the window's month.
std::function<void(LoteFixture&)> Agosto(const char* tabela, const char* codigo) {
  return [=](LoteFixture& f) {
    if (*tabela)
      f.Altera(tabela, "CODTRAB", codigo, "PERAPUR", "2018-08");
    f.c->Tela().edt_MES_FOLHA.Text = "2018-08";
  };
}

const CasoChave kCasos[] = {
    {"AlteracaoCadastral", 18, "00002", "S-2205", nullptr, UmMesDepois, nullptr,
     "<dtAlteracao>2018-08-14</dtAlteracao>"},
    {"AlteracaoContratual", 21, "00010", "S-2206", nullptr, UmMesDepois, nullptr,
     "<dtAlteracao>2018-08-14</dtAlteracao>"},
    // The employee's notice, then its cancellation kept as a row of its own.
    {"AvisoECancelamento", 22, "2", "S-2250", nullptr, [](LoteFixture&) {}, "3",
     "<dtCancAvPrv>2018-07-10</dtCancAvPrv>"},
    // The leave's start goes before the worker is back; the end goes alone.
    {"InicioEFimDoAfastamento", 23, "1", "S-2230",
     [](LoteFixture& f) { f.Altera("FUNAFA", "CODIGO_AFA", "00001", "DTFIM_AFA", ""); },
     [](LoteFixture& f) { f.Altera("FUNAFA", "CODIGO_AFA", "00001", "DTFIM_AFA", "25/06/2018"); },
     nullptr, "<dtTermAfast>2018-06-25</dtTermAfast>", "<dtIniAfast>"},
    // A readmission under the same code: another matrícula and admission.
    {"NovoContrato", 8, "8", "S-2200", nullptr,
     [](LoteFixture& f) {
       f.Altera("FUNCIONA", "CODIGO_FUN", "00008", "CD_ESOCIAL", "MAT00008B");
       f.Altera("FUNCIONA", "CODIGO_FUN", "00008", "DT_ADM_FUN", "01/08/2018");
     },
     nullptr, "<matricula>MAT00008B</matricula>"},
    {"DemissaoDeOutroContrato", 24, "13", "S-2299", nullptr,
     [](LoteFixture& f) { f.Altera("FUNCIONA", "CODIGO_FUN", "00013", "CD_ESOCIAL", "MAT13B"); },
     nullptr, "<matricula>MAT13B</matricula>"},
    {"NovoTermo", 28, "4", "S-2300", nullptr,
     [](LoteFixture& f) { f.Altera("FOCADAUT", "CODCAD_AUT", "00004", "DATA_ADM", "01/08/2018"); },
     nullptr, "<dtInicio>2018-08-01</dtInicio>"},
    {"RemuneracaoDoMesSeguinte", 26, "1", "S-1200", nullptr, Agosto("ES1200", "00001"), nullptr,
     "<perApur>2018-08</perApur>"},
    {"PagamentosDoMesSeguinte", 27, "1", "S-1210", nullptr, Agosto("ES1210", "00001"), nullptr,
     "<perApur>2018-08</perApur>"},
    // A payment whose number is not its worker's code is looked up as it is recorded.
    {"PagamentoSemVinculo", 29, "31", "S-1200",
     [](LoteFixture& f) { f.Altera("FOAUTONO", "CODIGO_AUT", "00001", "CODIGO_AUT", "00031"); },
     Agosto("", ""), nullptr, "<perApur>2018-08</perApur>"},
};
INSTANTIATE_TEST_SUITE_P(Tipos, ChaveDoEvento, testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nome); });

// An exclusion names the period of the event it excludes, whatever the window's month, and is
// recorded under it: the next start sends an original.
TEST(ChaveDoEventoExclusao, NamesTheExcludedEventsPeriod) {
  LoteFixture f;
  f.Altera("ES_1270", "NO_REG", "1", "PERAPUR", "2018-06");
  const auto inicia = [&] {
    f.c->iAtalho = 37;
    f.c->mSelecao1 = "1";
    f.c->Tela().chb_Retificacao.Checked = false;
    f.c->eSocialEvento("Evento S-1270");
  };
  inicia();
  f.c->btnGerarClick();
  ASSERT_EQ(f.Historico().size(), 1u);
  EXPECT_EQ(f.Historico()[0].at("PERAPUR"), "2018-06");
  const std::string recibo = f.Historico()[0].at("NR_RECIBO");

  inicia();
  ASSERT_EQ(f.c->Tela().edRetificador.Text, recibo);
  f.c->Tela().rdgOperacao.ItemIndex = 2;
  f.c->btnGerarClick();
  ASSERT_EQ(f.Postados().size(), 2u);
  const std::string exclusao = f.Postados()[1];
  EXPECT_NE(exclusao.find("<nrRecEvt>" + recibo + "<"), std::string::npos) << exclusao;
  EXPECT_NE(exclusao.find("<perApur>2018-06</perApur>"), std::string::npos) << exclusao;
  ASSERT_EQ(f.Historico().size(), 2u);
  EXPECT_EQ(f.Historico()[1].at("OPCAO"), "3");
  EXPECT_EQ(f.Historico()[1].at("PERAPUR"), "2018-06");

  inicia();
  EXPECT_EQ(f.c->Tela().rdgOperacao.ItemIndex, 0);
  EXPECT_FALSE(f.c->Tela().chb_Retificacao.Checked);
}

} // namespace

namespace {

// One CPF under two employee codes in a month (two contracts, or a readmission under a new
// code): one S-1200 holds both, and a start on either code's row rectifies its one receipt.
TEST(ChaveDoEventoCpf, OneStatementPerCpfAndPeriodWhicheverCodeOpensIt) {
  LoteFixture f;
  std::string cpf, linhaDo1, linhaDo2;
  for (const auto& r : f.LeTabela("ES1200", {"NO_REG", "CODTRAB", "CPF", "PERAPUR"})) {
    if (r.at("PERAPUR") != "2018-07")
      continue;
    if (r.at("CODTRAB") == "00001" && linhaDo1.empty()) {
      cpf = r.at("CPF");
      linhaDo1 = r.at("NO_REG");
    }
    if (r.at("CODTRAB") == "00002" && linhaDo2.empty())
      linhaDo2 = r.at("NO_REG");
  }
  ASSERT_FALSE(linhaDo1.empty());
  ASSERT_FALSE(linhaDo2.empty());
  f.Altera("ES1200", "CODTRAB", "00002", "CPF", cpf);
  f.Altera("FUNCIONA", "CODIGO_FUN", "00002", "CPF_FUN", cpf);
  const auto inicia = [&](const std::string& linha) {
    f.c->iAtalho = 46;
    f.c->mSelecao1 = linha;
    f.c->Tela().chb_Retificacao.Checked = false;
    f.c->Tela().edRecibo.Text.clear();
    f.c->eSocialEvento("Evento S-1200");
    ASSERT_TRUE(f.porta.Mensagens.empty()) << f.porta.Mensagens.front();
  };
  inicia(linhaDo1);
  f.c->btnGerarClick();
  ASSERT_EQ(f.Postados().size(), 1u);
  const std::string primeiro = f.Postados()[0];
  std::size_t dmDev = 0;
  for (std::size_t i = primeiro.find("<dmDev>"); i != std::string::npos;
       i = primeiro.find("<dmDev>", i + 1))
    ++dmDev;
  EXPECT_GE(dmDev, 2u) << "both codes' statements: " << primeiro;
  const std::string recibo = f.Historico().back().at("NR_RECIBO");

  inicia(linhaDo2);
  EXPECT_EQ(f.c->Tela().edRecibo.Text, recibo);
  EXPECT_TRUE(f.c->Tela().chb_Retificacao.Checked);
  f.c->btnGerarClick();
  ASSERT_EQ(f.Postados().size(), 2u);
  EXPECT_NE(f.Postados()[1].find("<indRetif>2</indRetif><nrRecibo>" + recibo + "<"),
            std::string::npos)
      << f.Postados()[1];
}

} // namespace

namespace {

// "Envia Lote" sends an employee once; a new contract under his code (another matrícula and
// admission) goes once more, as an original.
TEST(ChaveDoEventoLote, ANewContractUnderASentCodeGoesOnceAsAnOriginal) {
  LoteFixture f;
  f.c->CaixaDoLote("c_Lote_2200").Checked = true;
  const auto admissoes = [&] {
    std::vector<std::string> opcoes;
    for (const auto& h : f.Historico())
      if (h.at("EVENTO") == "S-2200" && h.at("REGISTRO") == "00008")
        opcoes.push_back(h.at("OPCAO"));
    return opcoes;
  };
  f.c->Bnt_Lote_TabelasClick();
  ASSERT_EQ(admissoes(), std::vector<std::string>{"1"});
  f.c->Bnt_Lote_TabelasClick();
  EXPECT_EQ(admissoes().size(), 1u) << "sent once";

  f.Altera("FUNCIONA", "CODIGO_FUN", "00008", "CD_ESOCIAL", "MAT00008B");
  f.Altera("FUNCIONA", "CODIGO_FUN", "00008", "DT_ADM_FUN", "01/08/2018");
  const std::size_t antes = f.Postados().size();
  f.c->Bnt_Lote_TabelasClick();
  EXPECT_EQ(admissoes(), (std::vector<std::string>{"1", "1"}));
  ASSERT_EQ(f.Postados().size(), antes + 1) << "the new contract alone";
  EXPECT_NE(f.Postados().back().find("<matricula>MAT00008B</matricula>"), std::string::npos);
  EXPECT_NE(f.Postados().back().find("<indRetif>1</indRetif>"), std::string::npos);
  f.c->Bnt_Lote_TabelasClick();
  EXPECT_EQ(admissoes().size(), 2u) << "and once";
}

} // namespace

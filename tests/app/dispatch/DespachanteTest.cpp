// The dispatcher over a small company, with builders made here that only note what they were
// asked to build: which records each box walks, from which row, within which batch limit.

#include "app/data/EmpresaTeste.h"

#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "app/dispatch/uDespachante.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

using empresateste::CriaTabela;

// What the builders made here were asked to build, the CPF whose builder finds a problem and
// the one whose data cannot be built.
std::vector<std::string> gConstruidos;
std::string gCpfComProblema, gCpfQueNaoSeConstroi;

void Anota(TContextoBuilder& ctx, const TEntradaBuilder& e) {
  ctx.IniciaEvento(0, "S-TESTE", e.Chave);
  ctx.MostraAguarde();
  ctx.RegistraEnvio("teste", e.Chave);
  gConstruidos.push_back(e.Chave);
  if (e.Linhas && !e.Linhas->empty() && e.Linhas->rows().front().GetText("CPF") == gCpfComProblema)
    ctx.Validacoes.AdicionaValidacao("CPF", "", gCpfComProblema);
  if (e.Linhas && !e.Linhas->empty() &&
      e.Linhas->rows().front().GetText("CPF") == gCpfQueNaoSeConstroi) {
    ctx.Validacoes.AdicionaValidacao("CODCATEG", "", "");
    throw std::runtime_error("\"31/02/2018\" não é uma data (DT_PGTO)");
  }
}

std::string Codigo(int n, int digitos) {
  char s[16];
  std::snprintf(s, sizeof s, "%0*d", digitos, n);
  return s;
}

class Despachante : public testing::Test {
protected:
  // A rubric or position with a receipt is sent already; one whose last receipt is an
  // exclusion is to be sent again.
  empresateste::Empresa empresa{{{"1", "S-1010", "49", "0003", "1", "P1", "", "R1"},
                                 {"2", "S-1010", "49", "0005", "1", "P1", "", "R2"},
                                 {"3", "S-1010", "49", "0005", "3", "P2", "", "R3"},
                                 {"4", "S-1200", "52", "000002", "1", "P3", "2018-07", "R4"}}};
  TDMeSocial dm;
  TContextoBuilder ctx{dm};
  std::vector<TLinhaEvento> tabela;
  std::unique_ptr<TDespachante> d;
  std::set<std::string> marcadas;
  std::vector<std::string> aguarde;

  void SetUp() override {
    gConstruidos.clear();
    gCpfComProblema.clear();
    gCpfQueNaoSeConstroi.clear();
    const auto e = [&](const std::string& t) { return empresa.firma1 + "/" + t; };
    std::vector<std::vector<std::string>> rubricas, funcoes, cpfs, funcionarios;
    for (int i = 1; i <= 100; ++i)
      rubricas.push_back({Codigo(i, 4), "R", i % 10 == 0 ? "N" : "S"});
    CriaTabela(e("EVENTOS"), "CODIGO_EVE C(4); CD_ESOCIAL C(30); STATUS_EVE C(1)", rubricas);
    funcoes.push_back({"", "SEM CODIGO"});
    funcoes.push_back({"00000", " "});
    for (int i = 1; i <= 60; ++i)
      funcoes.push_back({Codigo(i, 5), "FUNCAO " + std::to_string(i)});
    CriaTabela(empresa.firma0 + "/FUNCAO", "COD_FUNC C(5); DESC_FUNC C(40)", funcoes);
    // 70 employees of the month and one worker found nowhere (code 999999).
    for (int i = 1; i <= 70; ++i) {
      cpfs.push_back({"2018-07", "1", Codigo(i, 11), Codigo(i, 6), "F", "101", "FOLHA"});
      funcionarios.push_back({std::to_string(i)});
    }
    cpfs.insert(cpfs.begin(), {"2018-07", "1", Codigo(0, 11), "999999", "F", "101", "FOLHA"});
    CriaTabela(e("ES1200"),
               "PERAPUR C(7); INDAPUR C(1); CPF C(11); CODTRAB C(6); TP_TRAB C(1); "
               "CODCATEG C(3); IDEDMDEV C(30)",
               cpfs);
    CriaTabela(e("FUNCIONA"), "CODIGO_FUN N(6,0)", funcionarios);
    CriaTabela(e("ES_1000"), "NO_REG N(6,0); CDES_REG N(10,0)", {{"1", "7"}});
    CriaTabela(e("ES_1005"), "NO_REG N(6,0); CDES_REG N(10,0)", {{"1", "0"}, {"2", "3"}, {"3"}});

    dm.Conecta(empresa.firma1, empresa.firma0);
    for (TLinhaEvento l : TabelaEventos()) {
      l.Builder = &Anota;
      tabela.push_back(l);
    }
    d = std::make_unique<TDespachante>(ctx, tabela);
    d->CaixaMarcada = [this](std::string_view c) { return marcadas.count(std::string(c)) > 0; };
    ctx.OnAguarde = [this](const std::string& l) { aguarde.push_back(l); };
  }

  std::vector<std::string> Faixa(int de, int ate, int digitos, bool semDezenas) {
    std::vector<std::string> v;
    for (int i = de; i <= ate; ++i)
      if (!semDezenas || i % 10 != 0)
        v.push_back(Codigo(i, digitos));
    return v;
  }
};

TEST_F(Despachante, RubricsUpToFortyEightPerBatchFromTheCurrentRow) {
  marcadas = {"cbS1010", "cbS1030"}; // the rubric block ends the dispatcher
  d->GeraEventosSelecionados();
  // 0003 has a receipt; 0005's last receipted row is an exclusion; every tenth is "N".
  std::vector<std::string> esperados = Faixa(1, 53, 4, true);
  esperados.erase(std::find(esperados.begin(), esperados.end(), "0003"));
  ASSERT_EQ(esperados.size(), 47u);
  esperados.push_back("0054");
  EXPECT_EQ(gConstruidos, esperados);
  EXPECT_EQ(aguarde.back(), "Rubricas de:0001 a 0054");
  EXPECT_EQ(dm.vt_esENVIO().size(), 48u);
  EXPECT_EQ(d->Cursores["EVENTOS"].Current().GetText("CODIGO_EVE"), "0054")
      << "the table stays where the batch filled up";

  // The next batch goes on from there; only validating, nothing limits it.
  gConstruidos.clear();
  ctx.SomenteValidar = true;
  d->GeraEventosSelecionados();
  EXPECT_EQ(gConstruidos.front(), "0054");
  EXPECT_EQ(gConstruidos.back(), "0099");
  EXPECT_EQ(aguarde.back(), "Rubricas de:0054 a 0100");

  // Standing on the last row, only that row is examined; past it, none.
  gConstruidos.clear();
  d->Cursores["EVENTOS"].Last();
  d->GeraEventosSelecionados();
  EXPECT_TRUE(gConstruidos.empty()) << "0100 is \"N\"";
}

TEST_F(Despachante, PositionsWithCodeAndNameUpToFiftyPerBatch) {
  marcadas = {"cbS1030"};
  ctx.SomenteValidar = true; // lifts only the rubrics' limit
  d->GeraEventosSelecionados();
  EXPECT_EQ(gConstruidos, Faixa(1, 50, 5, false));
  EXPECT_EQ(aguarde.back(), "Funções de:00001 a 00050");
}

TEST_F(Despachante, PayrollOfFortyNineWorkersOrUpToTheFirstProblem) {
  marcadas = {"cbS1200"};
  d->CpfsDoMes["ES1200"].Grupos = dm.ADSq_ES1200CPFMes("2018-07", "1");
  d->GeraEventosSelecionados();
  // The worker found nowhere is skipped and not counted; 000002 has its receipt for the month.
  std::vector<std::string> esperados = Faixa(1, 50, 6, false);
  esperados.erase(esperados.begin() + 1);
  EXPECT_EQ(gConstruidos, esperados);
  EXPECT_EQ(ctx.rdgGrupo, 2);
  EXPECT_EQ(ctx.sTipoTrabalhador, "F");

  // The next batch starts at the CPF where this one stopped.
  gConstruidos.clear();
  d->GeraEventosSelecionados();
  EXPECT_EQ(gConstruidos.front(), "000050");
  EXPECT_EQ(gConstruidos.back(), "000070");

  // A problem at the 10th CPF: that worker is the last one built.
  gConstruidos.clear();
  d->CpfsDoMes["ES1200"].Posicao = 0;
  gCpfComProblema = Codigo(11, 11);
  d->GeraEventosSelecionados();
  ASSERT_EQ(gConstruidos.size(), 10u);
  EXPECT_EQ(gConstruidos.back(), "000011");
  EXPECT_TRUE(ctx.Validacoes.TemValidacoes());
}

// A record whose builder throws is left out, with its staging row, and named; what its builder
// noted before failing no longer holds the others back, which are built.
TEST_F(Despachante, ARecordThatCannotBeBuiltIsLeftOutAndTheOthersGo) {
  marcadas = {"cbS1200"};
  d->CpfsDoMes["ES1200"].Grupos = dm.ADSq_ES1200CPFMes("2018-07", "1");
  gCpfQueNaoSeConstroi = Codigo(11, 11);
  d->GeraEventosSelecionados();
  std::vector<std::string> esperados = Faixa(1, 50, 6, false);
  esperados.erase(esperados.begin() + 1);
  EXPECT_EQ(gConstruidos, esperados) << "the batch goes on past it";
  std::vector<std::string> registros;
  for (const TvtEnvio& l : dm.vt_esENVIO())
    registros.push_back(l.REGISTRO);
  esperados.erase(std::find(esperados.begin(), esperados.end(), "000011"));
  EXPECT_EQ(registros, esperados) << "no staging row of the record left out";
  EXPECT_EQ(dm.iNoEventos_Enviar, static_cast<int>(esperados.size()));
  EXPECT_EQ(d->EventosDoEnvio().size(), esperados.size());
  EXPECT_FALSE(ctx.Validacoes.TemValidacoes());
  EXPECT_EQ(ctx.Validacoes.RegistrosDeFora(), 1);
  // Under the header of the record, after the entry its builder noted.
  const std::vector<std::string>& linhas = ctx.Validacoes.Linhas();
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_EQ(linhas[1], "Evento:S-TESTE 000011 CODCATEG não informado");
  EXPECT_EQ(platform::Trim(linhas[3]), "Não gerado: \"31/02/2018\" não é uma data (DT_PGTO); o "
                                       "registro fica de fora do envio.");
  EXPECT_NE(std::find(aguarde.begin(), aguarde.end(),
                      "Não enviado: S-TESTE 000011: \"31/02/2018\" não é uma data (DT_PGTO). "
                      "Corrija o dado e envie-o de novo."),
            aguarde.end())
      << testing::PrintToString(aguarde);
}

// A CPF that is an employee and a worker without bond at once has one event a month: once
// either has its receipt for the month, the CPF is done.
TEST_F(Despachante, ACpfWithAReceiptForTheMonthUnderAnyOfItsWorkersIsDone) {
  CriaTabela(empresa.firma1 + "/FOCADAUT", "CODCAD_AUT C(6)", {{"000900"}});
  platform::DbfTable& folha = dm.Tabela("ES1200");
  platform::DbfRecord r = folha.NewRecord();
  for (const auto& [campo, valor] :
       std::vector<std::pair<const char*, std::string>>{{"PERAPUR", "2018-07"},
                                                        {"INDAPUR", "1"},
                                                        {"CPF", Codigo(3, 11)},
                                                        {"CODTRAB", "000900"},
                                                        {"TP_TRAB", "A"},
                                                        {"CODCATEG", "721"},
                                                        {"IDEDMDEV", "PRO"}})
    r.SetText(campo, valor);
  folha.Append(r);
  platform::DbfTable& hist = dm.Tabela("ES_HIST");
  platform::DbfRecord h = hist.NewRecord();
  h.SetInteger("COD_REG", 5);
  h.SetText("EVENTO", "S-1200");
  h.SetInteger("TIPO_REG", 65);
  h.SetText("REGISTRO", "000900");
  h.SetInteger("OPCAO", 1);
  h.SetText("PERAPUR", "2018-07");
  h.SetText("NR_RECIBO", "R5");
  hist.Append(h);

  marcadas = {"cbS1200"};
  d->CpfsDoMes["ES1200"].Grupos = dm.ADSq_ES1200CPFMes("2018-07", "1");
  d->GeraEventosSelecionados();
  ASSERT_FALSE(gConstruidos.empty());
  EXPECT_EQ(gConstruidos.front(), "000001");
  EXPECT_EQ(std::count(gConstruidos.begin(), gConstruidos.end(), "000003"), 0)
      << "the director's receipt covers the employee who shares his CPF";
  EXPECT_EQ(std::count(gConstruidos.begin(), gConstruidos.end(), "000900"), 0);
}

TEST_F(Despachante, TableRowsNotYetLinkedAndTheirWaitLines) {
  marcadas = {"cbS1000", "cbS1005", "cbS1070"};
  d->GeraEventosSelecionados();
  // ES_1005 row 1 holds 0 and row 3 nothing: both are still to be sent.
  EXPECT_EQ(gConstruidos, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(aguarde.front(), "Evento 1000 sem registros informados");
  EXPECT_EQ(aguarde.back(), "Evento 1070 sem registros informados");

  gConstruidos.clear();
  d->chkS1000Excluir = true;
  marcadas = {"cbS1000"};
  d->GeraEventosSelecionados();
  EXPECT_EQ(gConstruidos, (std::vector<std::string>{"1"})) << "the removal goes once";
}

TEST_F(Despachante, IndividualModeBuildsTheShortcutsEvent) {
  d->bEvento_Individual = true;
  d->iAtalho = 30;
  d->GeraEventosSelecionados();
  EXPECT_TRUE(gConstruidos.empty()) << "shortcut 30 builds nothing";

  d->iAtalho = 25;
  ctx.rdgGrupo = 2;
  d->Posicionados["ES_1000"].Chave = "1";
  ctx.eMostraMsgAguarde = true;
  d->GeraEventosSelecionados();
  EXPECT_EQ(gConstruidos, (std::vector<std::string>{"1"}));
  EXPECT_EQ(ctx.rdgGrupo, 0);
  EXPECT_FALSE(ctx.eMostraMsgAguarde) << "no progress lines in this mode";
}

TEST_F(Despachante, AnEventWithoutItsBuilderIsAnError) {
  for (TLinhaEvento& l : tabela)
    if (std::string_view(l.Caixa) == "cbS1005")
      l.Builder = nullptr;
  marcadas = {"cbS1005"};
  EXPECT_THROW(d->GeraEventosSelecionados(), std::runtime_error);
}

} // namespace

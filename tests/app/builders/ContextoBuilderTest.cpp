// The builder context: the staging operation from the window's choices, the progress line, and
// the lookups in the payroll tables.

#include "app/data/EmpresaTeste.h"

#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"

#include <gtest/gtest.h>

namespace {

// Checks the builder context alone, with no builder run: how the window's choices become a staging
// operation, when progress lines are sent, and what the table lookups return or report. Each test
// gets a fresh company, a data module connected to it and a context over that module, declared in
// this order because each rests on the one before. IniciaEvento comes first where a message or
// staging row is expected, since it sets the event they name.
class ContextoBuilder : public testing::Test {
protected:
  empresateste::Empresa empresa;
  TDMeSocial dm;
  TContextoBuilder ctx{dm};

  void SetUp() override {
    dm.Conecta(empresa.firma1, empresa.firma0);
    // The period the staging row must repeat in PERAPUR.
    dm.sPerApur = "2018-07";
  }
  // Queries the employees again on each call. A code that is not found fails the test but does not
  // stop it.
  platform::DbfRecord Funcionario(const std::string& codigo) {
    auto linhas = dm.adsq_FUNCIONARIOS();
    EXPECT_TRUE(linhas.Locate({{"CODIGO_FUN", platform::DbfValue::Text(codigo)}}));
    return linhas.Current();
  }
};

TEST_F(ContextoBuilder, StagingOperationFromTheWindowsChoices) {
  // Rectification turns insertion and change (1 and 2) into 4, but an exclusion stays 3 with or
  // without it.
  const struct {
    int indice;
    bool retificacao;
    int operacao;
  } casos[] = {{0, false, 1}, {1, false, 2}, {2, false, 3},
               {0, true, 4},  {1, true, 4},  {2, true, 3}};
  for (const auto& c : casos) {
    ctx.IndiceOperacao = c.indice;
    ctx.Retificacao = c.retificacao;
    EXPECT_EQ(ctx.OperacaoEnvio(), c.operacao) << c.indice << " " << c.retificacao;
  }

  // Type 51 and the event code given here are what RegistraEnvio stores; TIPO and REGISTRO come
  // from its own arguments.
  ctx.IniciaEvento(51, "S-2200", "Funcionário 12 BRUNO");
  ctx.IndiceOperacao = 1;
  ctx.Retificacao = false;
  ASSERT_TRUE(ctx.RegistraEnvio("Funcionário", "12"));
  const TvtEnvio& v = dm.vt_esENVIO().back();
  EXPECT_EQ(v.OPCAO, 2);
  EXPECT_EQ(v.TIPO_REG, 51);
  EXPECT_EQ(v.EVENTO, "S-2200");
  EXPECT_EQ(v.TIPO, "Funcionário");
  EXPECT_EQ(v.REGISTRO, "12");
  EXPECT_EQ(v.PERAPUR, "2018-07");
  EXPECT_EQ(dm.iNoEventos_Enviar, 1);
}

TEST_F(ContextoBuilder, ProgressLineOnlyWhileAsked) {
  std::vector<std::string> linhas;
  ctx.OnAguarde = [&](const std::string& l) { linhas.push_back(l); };
  ctx.IniciaEvento(48, "S-1030", "Função 10");
  // Asked for before the flag is set, so it must send nothing: three calls, two lines.
  ctx.MostraAguarde();
  ctx.eMostraMsgAguarde = true;
  ctx.MostraAguarde();
  ctx.SomenteValidar = true;
  ctx.MostraAguarde("x");
  EXPECT_EQ(linhas, (std::vector<std::string>{"Gerando/Enviando Evento:S-1030 Função 10 ",
                                              "Validando  Evento:S-1030 Função 10 x"}));
}

TEST_F(ContextoBuilder, RubricLotacaoAndEstablishmentLookups) {
  std::optional<platform::DbfRecord> rubrica;
  EXPECT_EQ(ctx.Busca_CodRubr("0100", &rubrica), "HORAS");
  ASSERT_TRUE(rubrica);
  EXPECT_EQ(rubrica->GetText("CODIGO_EVE"), "0100");
  EXPECT_TRUE(ctx.Validacoes.Linhas().empty());
  EXPECT_EQ(ctx.Busca_CodRubr("100"), "HORAS") << "a code read from a number column";
  // A failed search must also empty the record left by the earlier hit, or the caller would go on
  // with rubric 0100.
  EXPECT_EQ(ctx.Busca_CodRubr("9999", &rubrica), "") << "only the folder DADOS names";
  EXPECT_FALSE(rubrica);
  EXPECT_EQ(ctx.Validacoes.Linhas().back(), "Busca_CodRubr 9999");

  // A section that is not sent to SEFIP takes the first one in code order that is.
  EXPECT_EQ(ctx.BuscaLotacao("A"), "LOT B");
  EXPECT_EQ(ctx.BuscaLotacao("C"), "LOT C");
  // A section that is not found comes back as it was given.
  EXPECT_EQ(ctx.BuscaLotacao("Z"), "Z");

  EXPECT_EQ(ctx.SufixoEstabelecimento(), "0001");
  auto dados = platform::DbfTable::Open(empresa.Caminho("DADOS"));
  auto r = dados->Read(1);
  // The suffix is digits 9 to 12 of the CNPJ: 11222333 0002 90 gives 0002. It follows the table's
  // change at once.
  r.SetText("CGC", "11222333000290");
  dados->Update(r);
  EXPECT_EQ(ctx.SufixoEstabelecimento(), "0002");
  // A mask with no digits counts as blank and falls back to 0001.
  r.SetText("CGC", "  .   .   /    -  ");
  dados->Update(r);
  EXPECT_EQ(ctx.SufixoEstabelecimento(), "0001");
}

TEST_F(ContextoBuilder, LinkedTablesOfAnEmployee) {
  ctx.IniciaEvento(51, "S-2200", "Funcionário 1");
  const TCadastrosFuncionario ana = ctx.ChecaCadastrosFuncionario(Funcionario("1"));
  EXPECT_TRUE(ana.Sindicato && ana.Entidade && ana.Funcao && ana.Horario && ana.Plano);
  EXPECT_EQ(ana.Funcao->GetText("NOME"), "AUXILIAR");
  EXPECT_TRUE(ctx.Validacoes.Linhas().empty());

  ctx.IniciaEvento(51, "S-2200", "Funcionário 3");
  const TCadastrosFuncionario carla = ctx.ChecaCadastrosFuncionario(Funcionario("3"));
  // Joined by "or", so a single record found would fail the check.
  EXPECT_FALSE(carla.Sindicato || carla.Entidade || carla.Funcao || carla.Horario || carla.Plano);
  // Later lines are indented to the width of the first line's prefix. In UTF-8 the accented letter
  // takes two bytes, so the 29 bytes less 1 give the 28 columns.
  const std::string recuo(std::string("Evento:S-2200 Funcionário 3 ").size() - 1, ' ');
  EXPECT_EQ(ctx.Validacoes.sMsgErro(), "Evento:S-2200 Funcionário 3 Sindicato  09\r" + recuo +
                                           "Entidade Sindicato:09\r" + recuo + "Função  99\r" +
                                           recuo + "Horario  6\r" + recuo +
                                           "Plano de Saude  00007 não encontrado\r");
}

} // namespace

// The validation list's text and every code converter: a code it knows, one it does not, and
// number and text inputs.

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/eValidacoes.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the wording of validation entries and the result of each listed code conversion. A
// TValidacoes collects the entries: AdicionaValidacao writes one when the checked value is blank,
// under the event held in sEvento_Codigo and sEvento_Descricao, so those must be set before the
// call. Converte takes a converter, an input and that same list, returns the converted code or a
// fallback, and may leave an entry in the list. The table kCasos feeds the parameterised test, and
// a separate count catches a converter that has no row.
TEST(AdicionaValidacao, HeaderOnceThenIndentedWithABlankLineBeforeEachEntry) {
  TValidacoes v;
  // With no event set the entry gets neither header nor indentation, and an empty third argument
  // is worded "não informado".
  v.AdicionaValidacao("Sem evento", "", "");
  v.sEvento_Codigo = "S-2200";
  // The outer spaces are trimmed and one is put on each side, so this text and "Rubrica 1" below,
  // which has none, are spaced alike in the header.
  v.sEvento_Descricao = " Funcionário 12 JOSÉ ";
  v.AdicionaValidacao("Função ", "", "07");
  // The second argument is the value being checked: " x " is not blank, so no line is added, while
  // the "  " of the next call counts as blank.
  v.AdicionaValidacao("Presente", " x ", "");
  v.AdicionaValidacao("Horario ", "  ", " 3 ");

  // The header is 7 + 6 + 1 + 19 + 1 = 34 characters long, which is where the 34 spaces below come
  // from. In UTF-8 it takes 36 bytes, so an indentation measured in bytes would be two too wide.
  const std::string cabecalho = "Evento:S-2200 Funcionário 12 JOSÉ ";
  // The field name is kept as passed and the value is trimmed: "Função " plus a separating space
  // plus "07" gives the two spaces expected here.
  const std::vector<std::string> esperado = {"", "Sem evento não informado",
                                             "", cabecalho + "Função  07",
                                             "", std::string(34, ' ') + "Horario  3"};
  EXPECT_EQ(v.Linhas(), esperado);
  // The message text leaves out the blank separator lines and ends each entry, the last one
  // included, with a carriage return.
  EXPECT_EQ(v.sMsgErro(), "Sem evento não informado\r" + cabecalho + "Função  07\r" +
                              std::string(34, ' ') + "Horario  3\r");
  EXPECT_TRUE(v.TemValidacoes());

  // A new event gets its own header.
  v.sEvento_Codigo = "S-1010";
  v.sEvento_Descricao = "Rubrica 1";
  v.AdicionaValidacao("codIncFGTS", "", "77");
  EXPECT_EQ(v.Linhas().back(), "Evento:S-1010 Rubrica 1 codIncFGTS 77");

  v.Limpar();
  EXPECT_TRUE(v.Linhas().empty());
  EXPECT_FALSE(v.TemValidacoes());
}

struct CasoConversor {
  TConversor conversor;
  const char* codigo;
  const char* resultado;
  const char* entrada; // "" when no entry is added
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoConversor. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoConversor& c, std::ostream* os) {
  *os << NomeDoConversor(c.conversor) << "(\"" << c.codigo << "\")";
}

using C = TConversor;

// For each converter a code it knows and one it does not.
const CasoConversor kCasos[] = {
    {C::BuscaTpPgto1210, "9", "9", ""},
    {C::BuscaTpPgto1210, "4", "1", "BuscaTpPgto1210 4"},
    {C::BuscaClassTrabEstrang, " 7 ", "07", ""},
    {C::BuscaClassTrabEstrang, "12", "12", ""},
    {C::BuscaClassTrabEstrang, "13", "01", "BuscaTipoSalarioFixo 13"},
    {C::BuscaClassTrib, "05", "06", ""},
    {C::BuscaClassTrib, "99", "99", ""},
    {C::BuscaClassTrib, "06", "00", "BuscaClassTrib 06"},
    {C::BuscaCodIncCP, "98", "98", ""},
    {C::BuscaCodIncCP, "33", "00", "CodIncCp 33"},
    {C::BuscaCodIncFGTS, "21", "21", ""},
    {C::BuscaCodIncFGTS, "92", "00", "codIncFGTS 92"},
    {C::BuscaCodIncIRRF, "47", "47", ""},
    {C::BuscaCodIncIRRF, "45", "00", "codIncIRRF 45"},
    {C::BuscaCodIncSIND, "31", "31", ""},
    {C::BuscaCodIncSIND, "01", "00", "codIncSIND 01"},
    {C::BuscacodSupessaoProcessoJudicial, "92", "92", ""},
    {C::BuscacodSupessaoProcessoJudicial, "06", "01", "BuscacodSupessaoProcessoJudicial 06"},
    {C::BuscaHorarioDia, "3", "3", ""},
    {C::BuscaHorarioDia, "08", "8", ""},
    {C::BuscaHorarioDia, "12", "1", "BuscaHorarioDia 12"},
    {C::BuscaHorarioDia, "  ", "1", "BuscaHorarioDia, Horario Turno/Dia   não informado"},
    {C::BuscaRacaCor, "1", "5", ""},
    {C::BuscaRacaCor, "3", "6", ""},
    {C::BuscaEstadoCivil, "3", "5", ""},
    {C::BuscaEstadoCivil, "6", "2", "BuscaEstadoCivil 6"},
    {C::BuscaGrauExpAgNocivo, "07", "3", ""},
    {C::BuscaGrauExpAgNocivo, "09", "1", "BuscaGrauExpAgNocivo 09"},
    {C::BuscaGrauInstrucao, "B", "12", ""},
    {C::BuscaGrauInstrucao, "D", "", "BuscaGrauInstrucao D"},
    {C::BuscaTpJornada, "9", "9", ""},
    {C::BuscaTpJornada, "4", "1", ""},
    {C::BuscaTipoDependente, "99", "99", ""},
    {C::BuscaTipoDependente, "05", "01", "BuscaTipoDependente 05"},
    {C::BuscaTipoEventoExclusao, "S2299", "S-2299", ""},
    {C::BuscaTipoEventoExclusao, "S1000", "S-1200",
     "BuscaTipoEventoExclusao S1000 Não Configurado"},
    {C::BuscaTipoIndicadorCumprimentoAviso, "4", "4", ""},
    {C::BuscaTipoIndicadorCumprimentoAviso, "5", "0", "BuscaTipoIndicadorCumprimentoAviso 5"},
    {C::BuscaPensAlim, "3", "3", ""},
    {C::BuscaPensAlim, "4", "0", ""},
    {C::BuscaTpRegJor, "4", "4", ""},
    {C::BuscaTpRegJor, "5", "1", ""},
    {C::BuscaTipoReintegracao, "9", "9", ""},
    {C::BuscaTipoReintegracao, "6", "1", "BuscaTipoReintegracao 6"},
    {C::BuscaTipoSalarioFixo, "7", "7", ""},
    {C::BuscaTipoSalarioFixo, "8", "1", "BuscaTipoSalarioFixo 8"},
    {C::BuscaTp1200iaPagAnt, "51", "51", ""},
    {C::BuscaTp1200iaPagAnt, "01", "00", "BuscaTp1200iaPagAnt 01"},
    {C::BuscatpIndSimples, "3", "3", ""},
    {C::BuscatpIndSimples, "0", "1", "BuscatpIndSimples 0"},
    {C::Busca_Categoria_Cnh, "AE ", "AE", ""},
    {C::Busca_Categoria_Cnh, "F", "A", "Busca_Categoria_Cnh F"},
    {C::Busca_MotivoAfastamento, "34", "34", ""},
    {C::Busca_MotivoAfastamento, "32", "01", "Busca_MotivoAfastamento 32"},
    {C::Busca_TemporarioTipoContrato, "3", "3", ""},
    {C::Busca_TemporarioTipoContrato, "4", "1", "Busca_TemporarioTipoContrato 4"},
    {C::Busca_TipoDesligamento, "5", "5", ""},
    {C::Busca_TipoDesligamento, "3", "1", "Busca_TipoDesligamento 3"},
    {C::Busca_Cancela_TipoDesligamento, "9", "9", ""},
    {C::Busca_Cancela_TipoDesligamento, "4", "1", "Busca_Cancela_TipoDesligamento 4"},
    {C::Busca_Tipo_Admissao, "5", "5", ""},
    {C::Busca_Tipo_Admissao, " / ", "1", ""},
    {C::Busca_Tipo_Admissao, "6", "1", "Busca_Tipo_Admissao 6"},
    {C::BuscaTpInsc, "4", "4", ""},
    {C::BuscaTpInsc, "5", "1", ""},
    {C::Busca_UF, "PR", "PR", ""},
    {C::Busca_UF, "SC", "MG", "Busca_UF Solicitar ao Desenvolvedor acrecentar a UF:SC"},
    {C::BuscaINdMultiploVinculos, "3", "3", ""},
    {C::BuscaINdMultiploVinculos, "4", "1", "BuscaINdMultiploVinculos 4"},
};

class Conversores : public testing::TestWithParam<CasoConversor> {};

// Each case starts with a fresh list and no event, so an expected entry is the bare message after
// its blank line, with no header.
TEST_P(Conversores, GiveTheCodeOrTheFallbackWithItsEntry) {
  const CasoConversor& c = GetParam();
  TValidacoes v;
  EXPECT_EQ(Converte(c.conversor, c.codigo, v), c.resultado);
  // A fallback may be silent: BuscaTpJornada turns "4" into "1" without an entry, while
  // BuscaTpPgto1210 does the same and reports it. The list is therefore checked in both branches.
  if (*c.entrada)
    EXPECT_EQ(v.Linhas(), (std::vector<std::string>{"", c.entrada}));
  else
    EXPECT_TRUE(v.Linhas().empty());
}

// A converter has several rows and googletest needs unique names, so the row index is appended.
// Inserting a row renames the cases after it.
INSTANTIATE_TEST_SUITE_P(Tabela, Conversores, testing::ValuesIn(kCasos), [](const auto& info) {
  return std::string(NomeDoConversor(info.param.conversor)) + "_" + std::to_string(info.index);
});

TEST(Conversores, EveryConverterHasCases) {
  // The set drops repeats, so its size is the number of distinct converters in the table. It
  // proves one row for each, not that both a known and an unknown code are covered.
  std::set<TConversor> vistos;
  for (const auto& c : kCasos)
    vistos.insert(c.conversor);
  EXPECT_EQ(vistos.size(), static_cast<std::size_t>(kQuantidadeConversores));
}

TEST(Conversores, NumberAndTextInputs) {
  // The list is shared by the calls below, which is why the entry is read with back().
  TValidacoes v;
  EXPECT_EQ(Converte(TConversor::BuscaTpPgto1210, 5, v), "5");
  // Codes are taken as read: a padded code is not the code.
  EXPECT_EQ(Converte(TConversor::BuscaClassTrib, "05 ", v), "00");
  // The entry shows the value trimmed, so it reads like the known code "05", which converts to
  // "06" in the table. Other converters do accept padding: BuscaClassTrabEstrang takes " 7 " as
  // "07".
  EXPECT_EQ(v.Linhas().back(), "BuscaClassTrib 05");
  // A day that is no number ends the builder.
  EXPECT_THROW(Converte(TConversor::BuscaHorarioDia, "x", v), platform::EConvertError);
}

TEST(Checa_Categoria_TSV, ExactlyTheThreeCategories) {
  for (const char* c : {"701", "711", "712"})
    EXPECT_TRUE(Checa_Categoria_TSV(c)) << c;
  // The near misses rule out trimming (" 701") and prefix matching ("7010").
  for (const char* c : {"101", " 701", "7010", ""})
    EXPECT_FALSE(Checa_Categoria_TSV(c)) << c;
}

} // namespace

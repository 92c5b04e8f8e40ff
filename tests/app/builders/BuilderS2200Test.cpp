// The admission builder over the demo employees: each signed and valid, its values from the
// employee's rows, the entries of its error branches, and tables of other column types.

#include "app/builders/BuildersTabelasFixture.h"

#include "app/builders/uBuilderS2200.h"
#include "app/builders/uBuildersTabelasLeitura.h"
#include "app/common/eFuncoeseSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

namespace {

using namespace buildertest;
using platform::DbfRecord;
using platform::DbfValue;

// A date column as the XML writes it.
std::string DataXml(const DbfRecord& r, const char* campo) {
  return platform::FormatDateTime("yyyy-mm-dd", CampoData(r, campo));
}

// Moves one byte past each hit, so overlapping occurrences count too: "aa" is found twice in
// "aaa". The tags counted here cannot overlap.
std::size_t Conta(const std::string& xml, const std::string& texto) {
  std::size_t n = 0;
  for (std::size_t p = xml.find(texto); p != std::string::npos; p = xml.find(texto, p + 1))
    ++n;
  return n;
}

// The parameter is the layout version, which the test hands to Construcao; the fixture needs no
// state of its own.
class BuilderS2200Assinado : public testing::TestWithParam<TVersaoeSocial> {};

// Every employee of the demo: clean of validation entries, one staging row each, and every
// admission signed and accepted by the official schema and xmlsec1.
TEST_P(BuilderS2200Assinado, EveryEmployeeOfTheDemo) {
  EmpresaDemo demo;
  Construcao c(demo, GetParam());
  const platform::DbfRowSet funcionarios = demo.dm.adsq_FUNCIONARIOS();
  for (const DbfRecord& f : funcionarios.rows())
    c.Constroi(GeraS2200, f);
  EXPECT_TRUE(c.ctx.Validacoes.Linhas().empty()) << c.ctx.Validacoes.sMsgErro();
  const auto& envio = demo.dm.vt_esENVIO();
  // Stops the test when the sizes differ, because the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(envio.size(), funcionarios.size());
  for (std::size_t i = 0; i < envio.size(); ++i) {
    EXPECT_EQ(envio[i].EVENTO, "S-2200");
    EXPECT_EQ(envio[i].TIPO_REG, 51);
    EXPECT_EQ(envio[i].TIPO, "Funcionário");
    // Staging rows are expected in the order the employees were built, so row i must carry the
    // code of employee i.
    EXPECT_EQ(envio[i].REGISTRO, Col(funcionarios.rows()[i], "CODIGO_FUN"));
    EXPECT_EQ(envio[i].OPCAO, 1);
  }
  EXPECT_EQ(c.comp.comp.Eventos().NaoPeriodicos().S2200.Count(), funcionarios.size());
  // One call after the loop covers all the admissions that have gathered in the component.
  c.GeraEVerifica();
}

// Runs the whole demo once for each layout in kLeiautes; a layout added to that list is tested
// here without further changes.
INSTANTIATE_TEST_SUITE_P(Versoes, BuilderS2200Assinado, testing::ValuesIn(buildertest::kLeiautes),
                         buildertest::NomeDoLeiaute);

// Adds to the demo fixture a lookup of an employee by code and a shorter Gera that fixes the
// builder and the list of admissions its events land in.
class BuilderS2200Valores : public DemoConstruida {
protected:
  DbfRecord Funcionario(const std::string& codigo) {
    return demo.Linha("FUNCIONA", "CODIGO_FUN", codigo);
  }
  std::string Gera(const DbfRecord& f) {
    // The base class name is required: the one-argument Gera declared here hides the inherited
    // one, so an unqualified call would not compile.
    return DemoConstruida::Gera(GeraS2200, f, c.comp.comp.Eventos().NaoPeriodicos().S2200);
  }
};

TEST_F(BuilderS2200Valores, AWorkerAndHerBondFromTheEmployeeRowAndItsLinkedRows) {
  const DbfRecord f = Funcionario("00001");
  const std::string xml = Gera(f);
  // The entity is looked up by its own code and its number reduced to digits, since the XML
  // carries no punctuation. The same value is expected twice below, as the union of the category
  // and as the union of the worker.
  const std::string entidade = platform::OnlyDigits(
      Col(demo.Linha("FOENTIDA.DBF", "CODIGO_ENT", "1", "ARQ_ENT"), "CGC_ENT"));
  // Values read with Col, SemAcento or DataXml follow the demo row when its data changes. The
  // literals, such as 9850.00 for vrSalFx or CARGO001 for codCargo, do not, and must be kept in
  // step with the demo tables by hand.
  Confere(xml, {{"cpfTrab", Col(f, "CPF_FUN")},
                {"nisTrab", Col(f, "NO_PIS_FUN")},
                {"nmTrab", SemAcento(f, "NOME_FUN")},
                {"sexo", "F"},
                {"racaCor", "5"},
                {"estCiv", "2"},
                {"grauInstr", "09"},
                {"indPriEmpr", "N"},
                {"dtNascto", DataXml(f, "DT_NAS_FUN")},
                {"codMunic", Col(f, "COD_M_NAS")},
                {"uf", Col(f, "UF_NAS")},
                {"paisNascto", Col(f, "PAIS_NASC")},
                {"nmMae", SemAcento(f, "MAE_FUN")},
                {"nrCtps", Col(f, "CART_FUN")},
                {"nrRg", Col(f, "CART_I_FUN")},
                {"orgaoEmissor", Col(f, "CI_EXP")},
                {"nrRegCnh", Col(f, "CNH_NO")},
                {"ufCnh", Col(f, "CNH_UFEMIS")},
                {"dtValid", DataXml(f, "CNH_DTVAL")},
                {"categoriaCnh", Col(f, "CNH_CATEG")},
                {"tpLograd", "R"},
                {"dscLograd", SemAcento(f, "END_FUN")},
                {"nrLograd", Col(f, "NRO_FUN")},
                {"cep", Col(f, "CEP_FUN")},
                {"fonePrinc", platform::OnlyDigits(Col(f, "FONE_FUN"))},
                {"emailPrinc", Col(f, "EMAIL_FUN")},
                {"matricula", Col(f, "CD_ESOCIAL")},
                {"tpRegTrab", "1"},
                {"tpRegPrev", "1"},
                {"cadIni", "S"},
                {"dtAdm", DataXml(f, "DT_ADM_FUN")},
                {"tpAdmissao", Col(f, "TP_ADM_ES")},
                {"tpRegJor", Col(f, "TPREGJOR")},
                {"natAtividade", "1"},
                {"dtBase", "5"},
                {"cnpjSindCategProf", entidade},
                {"dtOpcFGTS", DataXml(f, "DT_OPC_FUN")},
                {"codCargo", "CARGO001"},
                {"codCateg", Col(f, "CODCATEG")},
                {"vrSalFx", "9850.00"},
                {"undSalFixo", Col(f, "TP_SAL_FUN")},
                {"tpContr", "1"},
                {"nrInsc", testenv::kCnpjEmpregador},
                {"qtdHrsSem", "44.00"},
                {"tpJornada", Col(f, "TPJORNADA")},
                {"dia", "1"},
                {"codHorContrat", "ESC001"},
                {"cnpjSindTrab", entidade}});
  // The list above names one value for each tag, so the repeated timetable group is counted
  // separately, and the optional groups that do not apply to this employee are checked for
  // absence.
  EXPECT_EQ(Conta(xml, "<horario>"), 5u);
  EXPECT_EQ(xml.find("<trabEstrangeiro>"), std::string::npos) << "a Brazilian worker";
  EXPECT_EQ(xml.find("<afastamento>"), std::string::npos);
  EXPECT_EQ(xml.find("<dependente>"), std::string::npos);
}

// The demo employees that stand for the builder's branches.
TEST_F(BuilderS2200Valores, TheBranchesOfTheDemoEmployees) {
  // Each case names a demo employee, the tags to find and one text that must not occur; a null
  // pointer skips that last check. For the foreign worker the text joins two tags, so it fails
  // only if a municipality directly follows the birth date.
  const struct {
    const char* codigo;
    const char* caso;
    std::vector<std::pair<std::string, const char*>> tags; // tag, column (or "=value")
    const char* ausente;
  } casos[] = {
      {"00008",
       "foreign worker",
       {{"dtChegada", "TE_DT_CHE"},
        {"classTrabEstrang", "=1"},
        {"casadoBr", "TE_CASADO"},
        {"filhosBr", "TE_FILHOS"},
        {"paisNascto", "PAIS_NASC"},
        {"paisNac", "PAIS_NAC"},
        {"nrRne", "RNE_NO"}},
       "</dtNascto><codMunic>"},
      {"00007",
       "disabilities",
       {{"defVisual", "DEF_VIS"}, {"defFisica", "=N"}, {"infoCota", "DEF_COTA"}},
       "<trabEstrangeiro>"},
      {"00004",
       "succession",
       {{"cnpjEmpregAnt", "EANT_CNPJ"},
        {"dtTransf", "DT_TRANSF"},
        {"matricAnt", "EANT_MAT"},
        {"tpAdmissao", "TP_ADM_ES"}},
       nullptr},
      {"00005",
       "on leave when the events began",
       {{"cadIni", "=S"}, {"dtIniAfast", "DT_DEM_FUN"}, {"codMotAfast", "SITAFA_ES"}},
       nullptr},
      {"00011",
       "admitted after the start",
       {{"cadIni", "=N"}, {"codCateg", "CODCATEG"}},
       "<afastamento>"},
      {"00009", "weekly hours from the monthly count", {{"qtdHrsSem", "=44.00"}}, nullptr},
      {"00012",
       "apprentice",
       {{"tpContr", "=2"},
        {"dtTerm", "CONT_DTTER"},
        {"clauAssec", "CLAUASSEC"},
        {"qtdHrsSem", "=20.00"},
        {"codHorContrat", "=ESC002"}},
       nullptr},
      {"00006", "12x36 working day", {{"tpJornada", "=2"}}, nullptr},
      {"00010",
       "education coded A, working regime and day left blank",
       {{"grauInstr", "=11"}, {"tpRegTrab", "=2"}, {"tpRegJor", "=1"}, {"tpJornada", "=1"}},
       "<trabEstrangeiro>"},
  };
  for (const auto& caso : casos) {
    // Adds the case's description to a failure message, since all cases run inside one test.
    SCOPED_TRACE(caso.caso);
    const DbfRecord f = Funcionario(caso.codigo);
    const std::string xml = Gera(f);
    for (const auto& [tag, origem] : caso.tags) {
      std::string valor;
      // Three ways to get the expected value: "=44.00" is taken literally as 44.00, a column
      // holding a date is written as yyyy-mm-dd, and other columns are compared as their text. The
      // kind is asked of the record, so the case table need not say which columns are dates.
      if (origem[0] == '=')
        valor = origem + 1;
      else if (f.Get(origem).kind() == DbfValue::Kind::Date)
        valor = DataXml(f, origem);
      else
        valor = Col(f, origem);
      EXPECT_TRUE(TemTag(xml, tag, valor)) << "<" << tag << ">" << valor << "\n" << xml;
    }
    if (caso.ausente) {
      EXPECT_EQ(xml.find(caso.ausente), std::string::npos) << caso.ausente;
    }
  }
}

// Brazil's code or zeros in the country of residence are a Brazilian address, with its
// checks; only another country gives the foreign address.
TEST_F(BuilderS2200Valores, OnlyAnotherCountryOfResidenceIsAForeignAddress) {
  const struct {
    const char* pais;
    bool exterior;
  } casos[] = {{"105", false}, {"0", false}, {"000", false}, {"", false}, {"063", true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.pais);
    DbfRecord f = Funcionario("00001");
    // The empty case stores a null value rather than an empty text, so it stands for a column left
    // blank.
    f.Set("REX_PAIS", *caso.pais ? DbfValue::Text(caso.pais) : DbfValue());
    // The foreign address columns are filled in all cases, including the Brazilian ones, to show
    // that the country alone decides and not the presence of a foreign street or city.
    f.Set("REX_L_DES", DbfValue::Text("Avenida Corrientes"));
    f.Set("REX_L_NO", DbfValue::Text("1234"));
    f.Set("REX_CIDADE", DbfValue::Text("Buenos Aires"));
    // Without a municipality code the Brazilian address must produce a validation entry. That
    // entry is how the last check sees whether the Brazilian checks ran.
    f.Set("COD_MUN", DbfValue());
    // The context is shared by all passes. Without this, the CodMunic entry of the earlier
    // Brazilian cases would still be there for "063" and its last check would fail.
    c.ctx.Validacoes.Limpar();
    c.Constroi(GeraS2200, f);
    auto& lista = c.comp.comp.Eventos().NaoPeriodicos().S2200;
    // The list keeps the admissions of the earlier passes, so the one just built is at the end.
    TEvtAdmissao& e = lista[lista.Count() - 1].EvtAdmissao();
    e.GerarXML();
    const std::string xml = e.XML();
    // Comparing two booleans checks both directions: the foreign group must be present for "063"
    // and absent for the other four, and the Brazilian group the reverse.
    EXPECT_EQ(xml.find("<exterior>") != std::string::npos, caso.exterior) << xml;
    EXPECT_EQ(xml.find("<brasil>") != std::string::npos, !caso.exterior) << xml;
    EXPECT_EQ(TemTag(xml, "paisResid", "063"), caso.exterior);
    // The Brazilian address is checked only where it is the one sent.
    EXPECT_EQ(c.ctx.Validacoes.sMsgErro().find("Trabalhador.Endereco.Brasil.CodMunic") !=
                  std::string::npos,
              !caso.exterior)
        << c.ctx.Validacoes.sMsgErro();
  }
}

TEST_F(BuilderS2200Valores, DependantsInTheQuerysOrder) {
  const std::string xml = Gera(Funcionario("00002"));
  EXPECT_EQ(Conta(xml, "<dependente>"), 3u);
  // Takes the position of the first child (03) and the first spouse (01) in the XML; their order
  // there must be the order in which the query returned the rows.
  const std::size_t filho = xml.find("<tpDep>03</tpDep>");
  const std::size_t conjuge = xml.find("<tpDep>01</tpDep>");
  EXPECT_NE(filho, std::string::npos);
  EXPECT_LT(filho, conjuge) << "the spouse's row comes after the children's";
  EXPECT_TRUE(TemTag(xml, "depIRRF", "S"));
  EXPECT_TRUE(TemTag(xml, "incTrab", "N"));
}

TEST_F(BuilderS2200Valores, ARectificationCarriesTheReceipt) {
  // The operation is chosen through the context, not through the employee's row, so both values
  // must be set before the builder runs.
  c.ctx.Retificacao = true;
  c.ctx.Recibo = "1.2.0000000000000000123";
  const std::string xml = Gera(Funcionario("00003"));
  EXPECT_TRUE(TemTag(xml, "indRetif", "2"));
  EXPECT_TRUE(TemTag(xml, "nrRecibo", c.ctx.Recibo));
  // OPCAO tells the operations apart in the staging row: 1 for the admissions of the demo run, 3
  // for an exclusion and 4 for a rectification.
  EXPECT_EQ(demo.dm.vt_esENVIO().back().OPCAO, 4);
}

TEST_F(BuilderS2200Valores, AnAdmissionOnTheStartDateIsNoInitialRegistration) {
  DbfRecord f = Funcionario("00001");
  // The comparison with the start date is strict. Admission on 10 January gives N, and one day
  // earlier, on 9 January, gives S.
  f.Set("DT_ADM_FUN", DbfValue::Date(platform::EncodeDate(2018, 1, 10))); // DT_INIES
  EXPECT_TRUE(TemTag(Gera(f), "cadIni", "N"));
  f.Set("DT_ADM_FUN", DbfValue::Date(platform::EncodeDate(2018, 1, 9)));
  EXPECT_TRUE(TemTag(Gera(f), "cadIni", "S"));
}

TEST_F(BuilderS2200Valores, ExclusionHandsTheRowToTheExclusionBuilder) {
  // The callback captures nothing, so it reports through static variables. They outlive the test
  // body, which is why both the count and the code must start afresh or be overwritten when the
  // test is repeated in one process.
  static int chamadas;
  static std::string registro;
  chamadas = 0;
  // Takes the place of the exclusion builder and only records how often it was called and for
  // which employee.
  c.ctx.ConstroiExclusao = [](TContextoBuilder&, const TEntradaBuilder& e) {
    ++chamadas;
    registro = e.Registro->GetText("CODIGO_FUN");
  };
  c.ctx.IndiceOperacao = 2;
  // Rectification is switched on as well, yet OPCAO is expected to be 3 and not 4: exclusion wins
  // when both are set.
  c.ctx.Retificacao = true;
  DbfRecord f = Funcionario("00003");
  // Union 09 leads to a validation entry, checked at the end. It shows that an exclusion still
  // goes through the union lookup, although no admission is added to the component.
  f.Set("SINDIC_FUN", DbfValue::Text("09"));
  c.Constroi(GeraS2200, f);
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(registro, "00003");
  EXPECT_EQ(c.comp.comp.Eventos().NaoPeriodicos().S2200.Count(), 0u);
  ASSERT_EQ(demo.dm.vt_esENVIO().size(), 1u);
  EXPECT_EQ(demo.dm.vt_esENVIO()[0].OPCAO, 3);
  EXPECT_EQ(demo.dm.vt_esENVIO()[0].TIPO_REG, 51);
  EXPECT_NE(c.ctx.Validacoes.sMsgErro().find("Sindicato  09"), std::string::npos)
      << c.ctx.Validacoes.sMsgErro();
}

// A positive weekly count is used as it stands; zero or a negative one falls back to a fifth of
// the monthly count, rounded, with 1 as the least result. So 222 gives 44.4 and then 44, 223 gives
// 44.6 and then 45, and 2 gives 0.4, raised to 1.
TEST(BuilderS2200Horas, WeeklyHoursFromTheWeeklyOrTheMonthlyCount) {
  const struct {
    int semana, mes, horas;
  } casos[] = {{44, 220, 44}, {0, 220, 44}, {0, 0, 1},     {0, 2, 1},
               {0, 222, 44},  {0, 223, 45}, {-3, 180, 36}, {30, 0, 30}};
  for (const auto& caso : casos)
    EXPECT_EQ(HorasSemanais(caso.semana, caso.mes), caso.horas) << caso.semana << " " << caso.mes;
}

// The validation entries of the builder's error branches, from a demo employee with some
// columns changed; a blank column is blank whatever its type.
buildertest::ErroDoBuilder Erro(const char* nome, const char* codigo,
                                std::vector<std::pair<const char*, const char*>> colunas,
                                std::vector<std::string> entradas) {
  // Builder, table and key column are the same for all cases, so a case gives only its name,
  // employee, changed columns and expected entries. The braces fill the structure by position, so
  // the order must follow its members.
  return {nome,
          {GeraS2200, "FUNCIONA", "", "CODIGO_FUN", codigo},
          std::move(colunas),
          std::move(entradas),
          true};
}

class BuilderS2200Erros : public testing::TestWithParam<buildertest::ErroDoBuilder> {};

TEST_P(BuilderS2200Erros, GiveTheEntriesOfTheirBranches) {
  ExecutaErro(GetParam());
}

// The first argument of each case becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. Two cases list no entries: for a Brazilian, a blank
// foreigner class or a missing arrival date is no error. For the foreign worker with class 13, the
// missing arrival date is the entry listed; the unknown class is listed in the case that keeps the
// date.
INSTANTIATE_TEST_SUITE_P(
    Casos, BuilderS2200Erros,
    testing::Values(
        Erro("identificacao_e_enderecos", "00003",
             {{"CPF_FUN", ""},
              {"PAIS_NASC", "0"},
              {"COD_M_NAS", ""},
              {"END_FUN", ""},
              {"COD_MUN", ""},
              {"ESTADO_FUN", "SC"}},
             {"Evento:S-2200 Funcionário:Márcia Helena Antunes Trabalhador.Nascimento.codMunic "
              "não informado",
              "Trabalhador.Endereco.Brasil.CodMunic não informado",
              "Busca_UF Solicitar ao Desenvolvedor acrecentar a UF:SC",
              "Trabalhador.CpfTrab não informado",
              "Trabalhador.Endereco.Brasil.DscLograd não informado",
              "Trabalhador.Nascimento.PaisNascto não informado"}),
        Erro("documentos_sem_datas", "00003",
             {{"RIC_NO", "123"},
              {"CART_I_FUN", "MG1"},
              {"CNH_NO", "99"},
              {"CNH_UFEMIS", "MG"},
              {"CNH_CATEG", "B"}},
             {"Trabalhador.Documentos.RIC.dtExp não informado", "RG.OrgaoEmissor não informado",
              "Trabalhador.Documentos.RG.dtExped não informado",
              "Trabalhador.Documentos.CNH.dtExped não informado",
              "Trabalhador.Documentos.CNH.dtVal não informado",
              "Trabalhador.Documentos.CNH.dtPriHab não informado"}),
        Erro("codigos_desconhecidos", "00003",
             {{"ESTCIV_FUN", "9"},
              {"GRAU_I_FUN", "X"},
              {"TPREGJOR", "7"},
              {"TP_SAL_FUN", "8"},
              {"CNH_NO", ""}},
             {"BuscaEstadoCivil 9", "BuscaGrauInstrucao X",
              "FUNCIONA.TPREGJOR código 7 não reconhecido", "BuscaTipoSalarioFixo 8"}),
        Erro("estrangeiro_sem_chegada", "00008", {{"TE_DT_CHE", ""}, {"E_CLASTRA", "13"}},
             {"Trabalhador.TrabEstrangeiro.DtChegada não informado"}),
        Erro("estrangeiro_de_classe_desconhecida", "00008", {{"E_CLASTRA", "13"}},
             {"BuscaTipoSalarioFixo 13"}),
        Erro("brasileiro_sem_classe_de_estrangeiro", "00003", {{"E_CLASTRA", ""}}, {}),
        Erro("brasileiro_com_classe_e_sem_chegada", "00003",
             {{"E_CLASTRA", "2"}, {"TE_DT_CHE", ""}}, {}),
        Erro("admissao_sindicato_categoria_e_sucessao", "00004",
             {{"DT_ADM_FUN", ""},
              {"SITAFA_ES", "03"},
              {"DT_DEM_FUN", ""},
              {"SINDIC_FUN", "9"},
              {"CODCATEG", ""},
              {"DT_TRANSF", ""}},
             {"Sindicato  9", "Entidade Sindicato:9",
              "Data de Admissão não informada não informado",
              "afastamento.DtIniAfast Motivo Afastamento sem data informada",
              "InfoRegimeTrab.InfoCeletista.dtBase Data Base não informada",
              "InfoCeletista.cnpjSindCategProf  Informar CNPJ do Sindicato",
              "Trabalhador.Vinculo.InfoContrato.CodCateg não informado",
              "Vinculo.SucessaoVinc.dtTransf não informado"})),
    [](const auto& info) { return std::string(info.param.nome); });

// The row copied into a table of the installation's own making: the same columns, except
// those `tipos` gives another type or width.
DbfRecord Variante(const std::filesystem::path& arquivo, const DbfRecord& original,
                   const std::map<std::string, platform::DbfFieldSpec>& tipos) {
  std::vector<platform::DbfFieldSpec> campos;
  for (const platform::DbfFieldDef& f : original.fields()) {
    // The lookup uses the column's name exactly as the original spells it; a key in another case
    // would leave the column unchanged. Column order stays that of the original.
    const auto t = tipos.find(f.name);
    campos.push_back(t != tipos.end()
                         ? t->second
                         : platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
  }
  auto tabela = platform::DbfTable::Create(arquivo.string(), campos);
  DbfRecord r = tabela->NewRecord();
  for (const platform::DbfFieldDef& f : original.fields()) {
    // Values pass through text, the one form that suits both the old and the new type of a column.
    // A blank one is set as null and not as an empty text.
    const std::string texto = CampoTexto(original, f.name);
    r.Set(f.name, texto.empty() ? DbfValue() : DbfValue::Text(texto));
  }
  tabela->Append(r);
  // Reads the row back from the new table, so that its values have the kinds a builder would meet
  // there, not the texts set above. The record is returned by value, because the row set holding
  // it is a temporary.
  return platform::DbfRowSet::Read(*tabela).rows().front();
}

// Removes what differs between two events with the same data: the identifier and the signature,
// which depends on it. In this pattern the dot does not match a line break, so the signature block
// must be on one line to be removed.
std::string SemIdNemAssinatura(std::string xml) {
  xml = std::regex_replace(xml, std::regex(" Id=\"[^\"]*\""), "");
  return std::regex_replace(xml, std::regex("<Signature.*</Signature>"), "");
}

// Installations keep codes as numbers and dates as text: the admission comes out the same.
TEST(BuilderS2200Variantes, CodesAsNumbersAndDatesAsTextBuildTheSameAdmission) {
  using platform::DbfType;
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_01);
  // Employee 00005 is the one on leave, so the changed types of SITAFA_ES and DT_DEM_FUN take part
  // in the result; for others there would be no leave group to compare.
  const DbfRecord original = demo.Linha("FUNCIONA", "CODIGO_FUN", "00005");
  const DbfRecord variante = Variante(demo.dir / "FUNCIONA_V.dbf", original,
                                      {{"SEXO_FUN", {"SEXO_FUN", DbfType::Numeric, 1, 0}},
                                       {"RACA_FUN", {"RACA_FUN", DbfType::Numeric, 2, 0}},
                                       {"GRAU_I_FUN", {"GRAU_I_FUN", DbfType::Numeric, 2, 0}},
                                       {"SITAFA_ES", {"SITAFA_ES", DbfType::Numeric, 2, 0}},
                                       {"CODCATEG", {"CODCATEG", DbfType::Numeric, 4, 0}},
                                       {"COD_MUN", {"COD_MUN", DbfType::Numeric, 7, 0}},
                                       {"TP_SAL_FUN", {"TP_SAL_FUN", DbfType::Numeric, 1, 0}},
                                       {"DT_NAS_FUN", {"DT_NAS_FUN", DbfType::Character, 10, 0}},
                                       {"DT_ADM_FUN", {"DT_ADM_FUN", DbfType::Character, 10, 0}},
                                       {"DT_OPC_FUN", {"DT_OPC_FUN", DbfType::Character, 10, 0}},
                                       {"DT_DEM_FUN", {"DT_DEM_FUN", DbfType::Character, 10, 0}},
                                       {"SAL_CONT", {"SAL_CONT", DbfType::Character, 12, 0}}});
  // Makes sure the variant really holds a date as text; otherwise the comparison would prove
  // nothing about such tables.
  ASSERT_EQ(variante.Get("DT_ADM_FUN").kind(), DbfValue::Kind::Text);
  // The order fixes the indexes used below: the original admission is item 0 and the variant item
  // 1.
  c.Constroi(GeraS2200, original);
  c.Constroi(GeraS2200, variante);
  EXPECT_TRUE(c.ctx.Validacoes.Linhas().empty()) << c.ctx.Validacoes.sMsgErro();
  c.GeraEVerifica();
  auto& lista = c.comp.comp.Eventos().NaoPeriodicos().S2200;
  const std::string xml = lista[1].EvtAdmissao().XML();
  EXPECT_EQ(SemIdNemAssinatura(xml), SemIdNemAssinatura(lista[0].EvtAdmissao().XML()));
  // Equality alone would also hold if both documents lacked these tags. The first also shows that
  // a numeric column, which keeps no leading zero, still gives the two-digit code 03.
  EXPECT_TRUE(TemTag(xml, "codMotAfast", "03"));
  EXPECT_TRUE(TemTag(xml, "sexo", "F"));
}

// A blank option date is not collected as a validation entry, as a blank admission date is, but
// thrown as a conversion error. Code that runs this builder must expect the exception.
TEST(BuilderS2200Datas, AnOptionDateThatIsNoDateEndsTheGeneration) {
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_02);
  DbfRecord f = demo.Linha("FUNCIONA", "CODIGO_FUN", "00003");
  f.Set("DT_OPC_FUN", DbfValue());
  EXPECT_THROW(c.Constroi(GeraS2200, f), platform::EConvertError);
}

} // namespace

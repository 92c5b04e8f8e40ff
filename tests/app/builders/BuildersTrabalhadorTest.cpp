// The registration-change and exclusion builders: built from the demo signed and valid, the
// groups each excluded type carries, and the entries of missing data.

#include "app/builders/BuildersTeste.h"

#include "app/builders/uBuildersTrabalhador.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace builderteste;
using platform::DbfRecord;

// Runs worker event builders on demo employees and compares the XML, the entries and the
// component's event lists with the rows they came from. The table of cases goes through
// ExecutaCaso in both layouts; the other tests open an EmpresaBuilders of their own, change
// columns first, read the row afterwards and then build. Exclusions take their type, receipt, CPF
// and NIS from the context's panel values. Entries and events pile up between builds, so tests
// clear the entries and pick events by index, type or last position.
const std::vector<CasoBuilder> kCasos = {
    {"S2190", GeraS2190, "FUNCIONA", "CODIGO_FUN", "00001", 78, "S-2190", "Funcionário", "00001",
     [](EmpresaBuilders&, const DbfRecord& f, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), f.GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "dtNascto"), DataXml(f, "DT_NAS_FUN"));
       EXPECT_EQ(Tag(xml, "dtAdm"), DataXml(f, "DT_ADM_FUN"));
     }},
    {"S2205", GeraS2205, "FUNCIONA", "CODIGO_FUN", "00002", 58, "S-2205", "Funcionário", "00002",
     [](EmpresaBuilders& e, const DbfRecord& f, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), f.GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "nisTrab"), f.GetText("NO_PIS_FUN"));
       EXPECT_EQ(Tag(xml, "nmTrab"), SemAcento(f.GetText("NOME_FUN")));
       EXPECT_EQ(Tag(xml, "sexo"), f.GetText("SEXO_FUN") == "1" ? "M" : "F");
       // The raw column is pinned before its translation: kept code 1 must leave as 5 here, and
       // the marital status below goes from 1 to 2. If the demo row changes, these checks fail
       // first and show that the data moved, not the mapping.
       EXPECT_EQ(f.GetText("RACA_FUN"), "1");
       EXPECT_EQ(Tag(xml, "racaCor"), "5");
       EXPECT_EQ(f.GetText("ESTCIV_FUN"), "1");
       EXPECT_EQ(Tag(xml, "estCiv"), "2");
       // The kept code has one digit and the XML wants two, so this comparison holds just for demo
       // rows with a code below 10.
       EXPECT_EQ(Tag(xml, "grauInstr"), "0" + f.GetText("GRAU_I_FUN"));
       EXPECT_EQ(Tag(xml, "cep"), f.GetText("CEP_FUN"));
       EXPECT_EQ(Tag(xml, "codMunic"), f.GetText("COD_MUN"));
       EXPECT_EQ(Tag(xml, "fonePrinc"), "35998765432");
       std::vector<std::string> dependentes;
       const platform::DbfRowSet deps = e.dm.adsq_FODEPEND("00002");
       for (const DbfRecord& d : deps.rows())
         dependentes.push_back(SemAcento(d.GetText("NOME_DEP")));
       // The lists are compared whole, so the dependants must also leave in the order the query
       // returns them.
       EXPECT_EQ(Tags(xml, "nmDep"), dependentes);
       // Without this an employee with no dependants would pass the list comparison with two empty
       // lists.
       EXPECT_GE(dependentes.size(), 2u);
       // The birth group reaches the registration change from 02_04_02 on; each dependant
       // has a birth date of its own.
       EXPECT_EQ(Tags(xml, "dtNascto").size(), (V02(e) ? 1u : 0u) + dependentes.size());
     }},
    {"S2206", GeraS2206, "FUNCIONA", "CODIGO_FUN", "00012", 59, "S-2206", "Funcionário", "00012",
     [](EmpresaBuilders& e, const DbfRecord& f, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), f.GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "matricula"), f.GetText("CD_ESOCIAL"));
       // The event carries the job's CD_ESOCIAL, reached through the employee's FUNCAO_FUN, and
       // not the internal code itself.
       EXPECT_EQ(Tag(xml, "codCargo"),
                 e.Linha("FUNCAO", "COD_FUNC", f.GetText("FUNCAO_FUN")).GetText("CD_ESOCIAL"));
       EXPECT_EQ(Tag(xml, "codCateg"), f.GetText("CODCATEG"));
       EXPECT_EQ(Tag(xml, "vrSalFx"), "954.00");
       EXPECT_EQ(Tag(xml, "tpContr"), "2");
       EXPECT_EQ(Tag(xml, "dtTerm"), DataXml(f, "CONT_DTTER"));
       EXPECT_EQ(Tag(xml, "qtdHrsSem"), f.GetText("NO_HOR_SEM") + ".00");
       // The same schedule code must appear exactly five times; a missing or an extra one changes
       // the vector's length and fails.
       EXPECT_EQ(Tags(xml, "codHorContrat"), std::vector<std::string>(5, "ESC002"));
       EXPECT_EQ(Tag(xml, "dtBase"), "5");
       // CGC_ENT is stripped of its separators before comparing, and the one number must then fill
       // both union tags below.
       const std::string entidade =
           SemSeparadores(e.Linha("FOENTIDA", "CODIGO_ENT", "1", "ARQ_ENT").GetText("CGC_ENT"));
       EXPECT_EQ(Tag(xml, "cnpjSindCategProf"), entidade);
       EXPECT_EQ(Tag(xml, "cnpjSindTrab"), entidade);
       // A CNPJ has 14 digits and its first 8 are the company's root, which is what the employer's
       // group carries.
       EXPECT_EQ(Tag(xml, "nrInsc"), e.cnpj.substr(0, 8));
     }},
};

// The macro's runs are listed under the prefix Demo/, which is why the plain TESTs further down
// can use the same suite name.
BUILDERS_CASOS_DO_DEMO(BuildersTrabalhador, kCasos);

class ExclusaoTrabalhador : public testing::TestWithParam<TVersaoeSocial> {};

// Each excluded type with the groups its exclusion carries, in both layouts.
TEST_P(ExclusaoTrabalhador, EveryExcludedTypeCarriesItsOwnGroups) {
  EmpresaBuilders e(GetParam());
  const DbfRecord f = e.Linha("FUNCIONA", "CODIGO_FUN", "00003");
  // The flags say which groups the exclusion must hold: S-1210 has the CPF and the period but no
  // NIS, S-1250 the period alone, S-2190 the CPF alone.
  const struct {
    const char* cbEvento;
    const char* tpEvento;
    bool cpf, nis, folha;
  } casos[] = {
      {"S1200", "S-1200", true, true, true},   {"S1210", "S-1210", true, false, true},
      {"S1250", "S-1250", false, false, true}, {"S1260", "S-1260", false, false, true},
      {"S1270", "S-1270", false, false, true}, {"S1280", "S-1280", false, false, true},
      {"S1300", "S-1300", false, false, true}, {"S2190", "S-2190", true, false, false},
      {"S2200", "S-2200", true, true, false},  {"S2205", "S-2205", true, true, false},
      {"S2206", "S-2206", true, true, false},  {"S2230", "S-2230", true, true, false},
      {"S2250", "S-2250", true, true, false},  {"S2260", "S-2260", true, true, false},
      {"S2298", "S-2298", true, true, false},  {"S2299", "S-2299", true, true, false},
      {"S2300", "S-2300", true, true, false},
  };
  int chave = 0;
  for (const auto& c : casos) {
    e.ctx.cbEvento = c.cbEvento;
    // The receipt is built before the counter moves, so the first case gets the ending 100 with
    // key 1 and the seventeenth 116 with key 17. The ending keeps three digits throughout.
    e.ctx.edRetificador = "1.2.0000000000000000" + std::to_string(100 + chave);
    // Blanks are put around the CPF on purpose; the check on cpfTrab below expects it without
    // them.
    e.ctx.edCPF = " " + f.GetText("CPF_FUN") + " ";
    e.ctx.edNIS = f.GetText("NO_PIS_FUN");
    TEntradaBuilder entrada;
    // The entry holds a pointer to the row, so the row must outlive the builder call.
    entrada.Registro = &f;
    entrada.Chave = std::to_string(++chave);
    // Called directly because Constroi takes just a builder and a row, which leaves no place for
    // the key set here.
    GeraS3000(e.ctx, entrada);
  }
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  EXPECT_EQ(e.ctx.rdgGrupo, 1);
  EXPECT_TRUE(e.dm.vt_esENVIO().empty()) << "the exclusion registers no staging row of its own";
  const std::vector<std::string> xmls = e.GeraEVerifica();
  // Fatal on a wrong count, since the searches below assume one file for each case.
  ASSERT_EQ(xmls.size(), std::size(casos));
  for (const auto& c : casos) {
    // Events are found by their excluded type, so the check does not depend on the order in which
    // files are saved.
    const auto it = std::find_if(xmls.begin(), xmls.end(), [&](const std::string& x) {
      return Tag(x, "tpEvento") == c.tpEvento;
    });
    ASSERT_NE(it, xmls.end()) << c.tpEvento;
    const std::string& xml = *it;
    // Just the 20 characters shared by the receipts are compared; the three that follow differ
    // from case to case.
    EXPECT_EQ(Tag(xml, "nrRecEvt").substr(0, 20), "1.2.0000000000000000") << c.tpEvento;
    // Comparing the full list of tags proves presence and absence alike: one value where the flag
    // is set, an empty list where the group must be left out.
    EXPECT_EQ(Tags(xml, "cpfTrab"),
              c.cpf ? std::vector<std::string>{f.GetText("CPF_FUN")} : std::vector<std::string>{})
        << c.tpEvento;
    EXPECT_EQ(Tags(xml, "nisTrab").size(), c.nis ? 1u : 0u) << c.tpEvento;
    EXPECT_EQ(Tags(xml, "perApur"),
              c.folha ? std::vector<std::string>{"2018-07"} : std::vector<std::string>{})
        << c.tpEvento;
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, ExclusaoTrabalhador, testing::ValuesIn(buildertest::kLeiautes),
                         buildertest::NomeDoLeiaute);

TEST(ExclusaoTrabalhador, ChosenOnTheWindowTheWorkerBuilderSendsTheExclusionInstead) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  // Points the employee at a union code that is not in its table, to show that the linked tables
  // are still looked up when an exclusion is chosen.
  e.Altera("FUNCIONA", "CODIGO_FUN", "00012", "SINDIC_FUN", "99");
  // Index 2 gives staging operation 3 even with the rectification flag set, hence the OPCAO of 3
  // expected below.
  e.ctx.IndiceOperacao = 2;
  e.ctx.Retificacao = true;
  e.ctx.cbEvento = "S2206";
  e.ctx.edRetificador = "1.2.0000000000000000777";
  const DbfRecord f = e.Linha("FUNCIONA", "CODIGO_FUN", "00012");
  e.ctx.edCPF = f.GetText("CPF_FUN");
  e.ctx.edNIS = f.GetText("NO_PIS_FUN");
  e.Constroi(GeraS2206, f);

  // The linked tables are checked before the exclusion, as for the contract itself.
  EXPECT_TRUE(e.TemEntrada("Sindicato  99"));
  EXPECT_EQ(e.ctx.Validacoes.Linhas().size(), 4u) << e.ctx.Validacoes.sMsgErro();
  ASSERT_EQ(e.dm.vt_esENVIO().size(), 1u);
  EXPECT_EQ(e.dm.vt_esENVIO()[0].OPCAO, 3);
  // The staging row remains the contract change's own, type 59 as in the table of cases, although
  // the event added is an exclusion.
  EXPECT_EQ(e.dm.vt_esENVIO()[0].TIPO_REG, 59);
  EXPECT_EQ(e.comp.comp.Eventos().NaoPeriodicos().S2206.Count(), 0u);
  ASSERT_EQ(e.comp.comp.Eventos().NaoPeriodicos().S3000.Count(), 1u);
  // With no key set by this test, the sequence is the employee code 00012 read as a number.
  EXPECT_EQ(e.comp.comp.Eventos().NaoPeriodicos().S3000[0].EvtExclusao().Sequencial, 12);
  // The entries above do not hold the event back: it is still written, signed and validated.
  const auto xmls = e.GeraEVerifica();
  ASSERT_EQ(xmls.size(), 1u);
  EXPECT_EQ(Tag(xmls[0], "tpEvento"), "S-2206");
  EXPECT_EQ(Tag(xmls[0], "nrRecEvt"), "1.2.0000000000000000777");
}

TEST(ExclusaoTrabalhador, MissingPanelValuesAreEntries) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_01);
  const DbfRecord f = e.Linha("FUNCIONA", "CODIGO_FUN", "00003");
  TEntradaBuilder entrada;
  entrada.Registro = &f;
  // Expected entries are in the order they are raised: S2230 with both values blank names the NIS
  // first, then the CPF. S1210 with both blank gives none, and S1000 is refused as a type that
  // cannot be looked up.
  const struct {
    const char* cbEvento;
    const char* cpf;
    const char* nis;
    std::vector<std::string> entradas;
  } casos[] = {
      {"",
       "11144477735",
       "12345678901",
       {"Evento 3000 não foi Informado Tipo de Evento não informado"}},
      {"S1200", "11144477735", "", {"Evento 3000 NrINsc não informado"}},
      {"S1210", "", "", {}},
      {"S2190", "", "", {"Evento 3000 CPF não informado"}},
      {"S2230", "", "", {"Evento 3000 NrINsc não informado", "Evento 3000 CPF não informado"}},
      {"S1000", "11144477735", "12345678901", {"BuscaTipoEventoExclusao S1000 Não Configurado"}},
  };
  for (const auto& c : casos) {
    // Entries and event code are both reset, so each case is compared with its own messages and
    // not with what the previous one left.
    e.ctx.Validacoes.Limpar();
    e.ctx.Validacoes.sEvento_Codigo.clear();
    e.ctx.cbEvento = c.cbEvento;
    e.ctx.edCPF = c.cpf;
    e.ctx.edNIS = c.nis;
    GeraS3000(e.ctx, entrada);
    // Each entry ends in a carriage return, so two entries become "A\rB\r" and a case without
    // entries expects an empty string. Being an exact match, it also fails on an unexpected extra
    // entry.
    std::string esperado;
    for (const std::string& t : c.entradas)
      esperado += t + "\r";
    EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), esperado) << c.cbEvento;
  }
  // Without a key the employee row gives the sequence.
  EXPECT_EQ(e.comp.comp.Eventos().NaoPeriodicos().S3000[3].EvtExclusao().Sequencial, 3);
}

TEST(BuildersTrabalhador, MissingDataAreEntriesWithTheirLabels) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  e.Altera("FUNCIONA", "CODIGO_FUN", "00001", "CPF_FUN", "");
  e.Altera("FUNCIONA", "CODIGO_FUN", "00001", "DT_ADM_FUN", "");
  // The row is read after both changes; one fetched earlier would still hold the CPF and the date.
  e.Constroi(GeraS2190, e.Linha("FUNCIONA", "CODIGO_FUN", "00001"));
  EXPECT_TRUE(e.TemEntrada("Trabalhador.Nascimento.cpfTrab não informado"));
  EXPECT_TRUE(e.TemEntrada("Trabalhador.Nascimento.dtAdm não informado"));
  const TEvtAdmPrelim& prelim = e.comp.comp.Eventos().NaoPeriodicos().S2190[0].EvtAdmPrelim();
  // Missing values still reach the event, as an empty text and a zero date, beside the entries
  // that name them.
  EXPECT_EQ(prelim.InfoRegPrelim.cpfTrab, "");
  EXPECT_EQ(prelim.InfoRegPrelim.dtAdm, 0);

  // A dependant without a birth date is still listed, and named in an entry.
  e.ctx.Validacoes.Limpar();
  // The change is by employee code, so it blanks the birth date of all the dependants of 00004,
  // not just the first.
  e.Altera("FODEPEND", "CODIGO_FUN", "00004", "DTNASC_DEP", "");
  e.Altera("FUNCIONA", "CODIGO_FUN", "00004", "GRAU_I_FUN", "X");
  e.Constroi(GeraS2205, e.Linha("FUNCIONA", "CODIGO_FUN", "00004"));
  EXPECT_TRUE(e.TemEntrada("Depedend.DtNacto não informado"));
  EXPECT_TRUE(e.TemEntrada("BuscaGrauInstrucao X"));
  const TEvtAltCadastral& alt = e.comp.comp.Eventos().NaoPeriodicos().S2205[0].EvtAltCadastral();
  EXPECT_EQ(alt.Trabalhador.Dependente.Count(), 2u);
  EXPECT_EQ(alt.Trabalhador.Dependente[0].dtNascto, 0);

  // An RG without its issue date is sent without it, and named.
  e.Altera("FUNCIONA", "CODIGO_FUN", "00004", "CART_I_FUN", "MG1234567");
  e.Altera("FUNCIONA", "CODIGO_FUN", "00004", "CI_EXP", "SSP");
  auto r = e.Linha("FUNCIONA", "CODIGO_FUN", "00004");
  // Confirms that the demo leaves the issue date blank, which the entry expected below depends on.
  EXPECT_EQ(CampoTexto(r, "CI_DTEXP"), "");
  // Drops the entries of the earlier build, so the one found next can come only from this one.
  e.ctx.Validacoes.Limpar();
  e.Constroi(GeraS2205, r);
  EXPECT_TRUE(e.TemEntrada("Trabalhador.Documentos.RG.DtExped não informado"));
}

// The row copied into a table of the installation's own making, where `campo` is text.
DbfRecord ComColunaDeTexto(EmpresaBuilders& e, const DbfRecord& original,
                           const std::string& campo) {
  // Field definitions are copied one by one and just the chosen column is swapped for text of
  // width 10, enough for "15/03/2011".
  std::vector<platform::DbfFieldSpec> campos;
  for (const platform::DbfFieldDef& f : original.fields())
    campos.push_back(f.name == campo
                         ? platform::DbfFieldSpec{f.name, platform::DbfType::Character, 10, 0}
                         : platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
  auto tabela = platform::DbfTable::Create(
      (std::filesystem::path(e.firma1) / "FUNC_TXT.dbf").string(), campos);
  DbfRecord r = tabela->NewRecord();
  // The chosen column is left blank, as its old value belongs to another type; the caller fills in
  // the text.
  for (const platform::DbfFieldDef& f : original.fields())
    if (f.name != campo)
      r.Set(f.name, original.Get(f.name));
  tabela->Append(r);
  // Reading the row back gives it the column types of the new table, which is what the builder
  // sees. It is returned by value because the row set ends with this statement.
  return platform::DbfRowSet::Read(*tabela).rows().front();
}

// The RG's issue date kept as text: empty or only separators is no date but an entry; a date
// in either written form is read; text that is no date stops the build.
TEST(BuildersTrabalhador, TheRgIssueDateKeptAsText) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  // An RG number and issuer are given so that the missing issue date is worth an entry.
  e.Altera("FUNCIONA", "CODIGO_FUN", "00004", "CART_I_FUN", "MG1234567");
  e.Altera("FUNCIONA", "CODIGO_FUN", "00004", "CI_EXP", "SSP");
  DbfRecord f = ComColunaDeTexto(e, e.Linha("FUNCIONA", "CODIGO_FUN", "00004"), "CI_DTEXP");
  // A data of 0 stands for no date and goes with the entry; the three written forms must all give
  // the same day.
  const struct {
    const char* texto;
    bool entrada;
    platform::TDateTime data;
  } casos[] = {
      {"", true, 0},
      {"  /  /    ", true, 0},
      {"--", true, 0},
      {"15/03/2011", false, platform::EncodeDate(2011, 3, 15)},
      {"2011-03-15", false, platform::EncodeDate(2011, 3, 15)},
      {"20110315", false, platform::EncodeDate(2011, 3, 15)},
  };
  auto& lista = e.comp.comp.Eventos().NaoPeriodicos().S2205;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    f.SetText("CI_DTEXP", c.texto);
    // Without this the entry left by "--" would still be found when "15/03/2011" is checked.
    e.ctx.Validacoes.Limpar();
    e.Constroi(GeraS2205, f);
    EXPECT_EQ(e.TemEntrada("Trabalhador.Documentos.RG.DtExped não informado"), c.entrada)
        << e.ctx.Validacoes.sMsgErro();
    // Each build appends to the same list, so the current case's event is the last one.
    EXPECT_EQ(lista[lista.Count() - 1].EvtAltCadastral().Trabalhador.Documentos.RG.DtExped, c.data);
  }
  // An impossible day in either form and an incomplete date must throw out of the builder instead
  // of becoming an entry.
  for (const char* texto : {"31/02/2011", "2011-02-31", "15.03"}) {
    f.SetText("CI_DTEXP", texto);
    EXPECT_THROW(e.Constroi(GeraS2205, f), platform::EConvertError) << texto;
  }
}

} // namespace

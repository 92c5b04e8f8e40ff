// The dismissal builder: the demo's terminations signed and valid, the final pay's rubrics in
// order, the health plan, the exclusion and the workplace of the employee's section.

#include "app/builders/BuildersTeste.h"

#include "app/builders/uBuilderS2299.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "platform/DbfTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using builderteste::CasoBuilder;
using builderteste::DataXml;
using builderteste::EmpresaBuilders;
using builderteste::Tag;
using builderteste::Tags;
using platform::DbfRecord;
using V = std::vector<std::string>;

// Lets a case expect different XML from each layout. It is used for `idConsig`, which is asked for
// under 02.04.01 and must be missing under the other layout the cases run on.
bool V01(EmpresaBuilders& e) {
  return e.versao == TVersaoeSocial::ve02_04_01;
}

// In each case the lambda gets the fixture, the source row and the generated XML. Dates,
// registrations and certificates are mostly read back from the tables, so those checks follow the
// demo data. Literal values such as "15.00" also pin how the builder formats or maps a column, and
// they need updating if the demo row changes.
const std::vector<CasoBuilder> kCasos = {
    {"ComVerbasAvisoIndenizadoEPensao", GeraS2299, "FORECISA", "CODFUN_REC", "00013", 63, "S-2299",
     "Rescisão", "00013",
     [](EmpresaBuilders& e, const DbfRecord& r, const std::string& xml) {
       // The dismissal row holds only the employee's code. CPF, registration and section come from
       // this second row, so the checks below also prove that the builder joined the right
       // employee.
       const DbfRecord f = e.Linha("FUNCIONA", "CODIGO_FUN", "00013");
       EXPECT_EQ(Tag(xml, "cpfTrab"), f.GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "matricula"), f.GetText("CD_ESOCIAL"));
       EXPECT_EQ(Tag(xml, "mtvDeslig"), r.GetText("MTVDESL"));
       EXPECT_EQ(Tag(xml, "dtDeslig"), DataXml(r, "DT_DEM"));
       // The paid notice ends when the employee's notice said.
       EXPECT_EQ(Tag(xml, "indPagtoAPI"), "S");
       // The projected end is not a column of the dismissal. It comes from the employee's notice
       // in FO_AVISOP, here number 4, so changing that notice changes this event.
       EXPECT_EQ(Tag(xml, "dtProjFimAPI"),
                 DataXml(e.Linha("FO_AVISOP", "NO_REG", "4"), "DTPREVDES"));
       EXPECT_EQ(Tag(xml, "pensAlim"), "1");
       EXPECT_EQ(Tag(xml, "percAliment"), "15.00");
       EXPECT_EQ(Tag(xml, "indCumprParc"), "4");
       EXPECT_EQ(Tag(xml, "observacao"), "Dispensa sem justa causa; aviso previo indenizado.");
       EXPECT_EQ(Tag(xml, "ideDmDev"), "20");
       // The workplace takes two steps: the employee's SECAO_FUN finds the row in SECAO, and that
       // row's CD_ESOCIAL is the code sent.
       EXPECT_EQ(Tag(xml, "codLotacao"),
                 e.Linha("SECAO", "CODIGO_SEC", f.GetText("SECAO_FUN")).GetText("CD_ESOCIAL"));
       EXPECT_EQ(Tag(xml, "grauExp"), "1");
       EXPECT_TRUE(Tags(xml, "infoSimples").empty());
       // The rubrics in the columns holding their code, then the movement rows.
       EXPECT_EQ(Tags(xml, "codRubr"), (V{"001", "901", "010"}));
       // Each of the three rubrics repeats the same table identifier, the four characters of the
       // CNPJ from index 8. A CNPJ of 00360305000104 would give 0001.
       EXPECT_EQ(Tags(xml, "ideTabRubr"), V(3, e.cnpj.substr(8, 4)));
       // The three lists run in parallel by position. The first two amounts come from columns and
       // count a quantity of 1.00, while the last is the movement row, 350.00 with its own
       // quantity of 20.00.
       EXPECT_EQ(Tags(xml, "vrRubr"), (V{"2233.33", "245.67", "350.00"}));
       EXPECT_EQ(Tags(xml, "qtdRubr"), (V{"1.00", "1.00", "20.00"}));
       EXPECT_TRUE(Tags(xml, "vrUnit").empty());
       EXPECT_EQ(Tag(xml, "dtFimQuar"), DataXml(r, "DT_FIMQU"));
       // The earlier layout always states the loan flag; the later one lists loans only.
       EXPECT_EQ(Tags(xml, "idConsig"), V01(e) ? V{"N"} : V{});
       EXPECT_TRUE(Tags(xml, "insConsig").empty());
     }},
    {"SemVerbasAntesDosPeriodicos", GeraS2299, "FORECISA", "CODFUN_REC", "00004", 63, "S-2299",
     "Rescisão", "00004",
     [](EmpresaBuilders& e, const DbfRecord& r, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "dtDeslig"), DataXml(r, "DT_DEM"));
       EXPECT_EQ(Tag(xml, "indPagtoAPI"), "N");
       EXPECT_TRUE(Tags(xml, "dtProjFimAPI").empty());
       // With nothing to pay the whole group has to be absent, not present and empty. Checking
       // `codRubr` alone would not tell these two apart.
       EXPECT_TRUE(Tags(xml, "verbasResc").empty());
       EXPECT_TRUE(Tags(xml, "codRubr").empty());
       EXPECT_EQ(Tags(xml, "idConsig"), V01(e) ? V{"N"} : V{});
     }},
    {"PorFalecimentoComConsignado", GeraS2299, "FORECISA", "CODFUN_REC", "00006", 63, "S-2299",
     "Rescisão", "00006",
     [](EmpresaBuilders& e, const DbfRecord& r, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "mtvDeslig"), "09");
       EXPECT_EQ(Tag(xml, "nrCertObito"), r.GetText("NRCERTO"));
       EXPECT_EQ(Tags(xml, "codRubr"), (V{"001", "030"}));
       EXPECT_EQ(Tags(xml, "qtdRubr"), (V{"1.00", "1.00"}));
       EXPECT_EQ(Tags(xml, "idConsig"), V01(e) ? V{"S"} : V{});
       // The loan's institution and contract are expected under both layouts, while the S flag
       // above belongs to the earlier one only.
       EXPECT_EQ(Tag(xml, "insConsig"), r.GetText("CONS_INS"));
       EXPECT_EQ(Tag(xml, "nrContr"), r.GetText("CONS_NRC"));
     }},
};

BUILDERS_CASOS_DO_DEMO(BuilderS2299, kCasos);

// Gives the dismissal data of the event built last, since each build on the same fixture appends
// to the list. At least one S-2299 must have been built before the call, because `Count() - 1` has
// no valid index on an empty list. The result is a reference into the fixture's list, so the
// fixture must outlive it.
const pcesS2299::TInfoDeslig& Ultimo(EmpresaBuilders& e) {
  auto& lista = e.comp.comp.Eventos().NaoPeriodicos().S2299;
  return lista[lista.Count() - 1].EvtDeslig().InfoDeslig;
}

// Goes straight to the first establishment of the first pay statement without checking that either
// exists. Use it only for a dismissal that has rubrics, as employee 00013 has in the demo.
const TideEstabLotItem& Estab(const pcesS2299::TInfoDeslig& info) {
  return info.VerbasResc().dmDev[0].infoPerApur().ideEstabLot[0];
}

// Every amount is a different small number, so a value in the result tells which column it came
// from and where it landed. The 17 fixed columns take 1 to 17 and the 6 columns with a code beside
// them take 18 to 23.
TEST(BuilderS2299, EveryPositiveColumnAndMovementRowIsARubricInOrder) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  // The order of this list is the order expected in the event, not the numeric order of the column
  // names. Moving an entry changes the number it is given and breaks the comparison below.
  const char* fixas[] = {"CAM28_2", "CAM26_2", "CAM31_2", "CAM33_2", "CAM39_2", "CAM42_2",
                         "CAM45_2", "CAM36_2", "CAM40_2", "CAM29_2", "CAM34_2", "CAM32_2",
                         "CAM37_2", "CAM35_2", "CAM38_2", "CAM41_2", "CA52_2"};
  const char* daLinha[][2] = {{"EVE42", "CAM43_2"}, {"EVE43", "CAM46_2"}, {"EVE44", "CA44_2"},
                              {"EVE45", "CA45_2"},  {"EVE51", "CAM47_2"}, {"EVE53", "CA53_2"}};
  int n = 0;
  for (const char* c : fixas)
    e.Altera("FORECISA", "CODFUN_REC", "00013", c, std::to_string(++n));
  // These amounts have their rubric code in a neighbouring column of the same row. The code is
  // written as 9, without zeros, to show that the lookup pads it to 009.
  for (const auto& c : daLinha) {
    e.Altera("FORECISA", "CODFUN_REC", "00013", c[0], "9");
    e.Altera("FORECISA", "CODFUN_REC", "00013", c[1], std::to_string(++n));
  }
  // The new rows follow the employee's existing movement of 350, so the event must end with 350,
  // 19, 20. Their negative quantity tests the lower limit of one.
  platform::DbfTable& mov = e.dm.Tabela("FOREC_MOV");
  for (const char* v : {"19", "20"}) {
    DbfRecord r = mov.NewRecord();
    r.SetText("CODFUN_REC", "00013");
    r.SetText("CODEVE_REC", "001");
    r.SetText("QTDEVE_REC", "-2");
    r.SetText("VR_EVE_REC", v);
    mov.Append(r);
  }
  // A column worth nothing, or less, is no rubric.
  e.Altera("FORECISA", "CODFUN_REC", "00013", "CAM45_2", "0");
  // The two columns overwritten here had been given 7 and 8, the seventh and eighth of the fixed
  // list. That is why the expected values skip exactly those two numbers.
  e.Altera("FORECISA", "CODFUN_REC", "00013", "CAM36_2", "-8");

  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
  const TRubricaCollection& verbas = Estab(Ultimo(e)).detVerbas;
  std::vector<double> valores;
  for (const auto& r : verbas)
    valores.push_back(r.vrRubr);
  std::vector<double> esperado;
  for (int i = 1; i <= 23; ++i)
    if (i != 7 && i != 8)
      esperado.push_back(i);
  esperado.insert(esperado.end(), {350, 19, 20});
  EXPECT_EQ(valores, esperado);
  // A rubric whose code is not found stays in the event with its amount and an empty code. The
  // problem is reported as an entry, so the total paid does not silently shrink.
  EXPECT_EQ(verbas[0].codRubr, "") << "rubric 500 is not in EVENTOS";
  EXPECT_TRUE(e.TemEntrada("Busca_CodRubr 500"));
  EXPECT_TRUE(e.TemEntrada("Busca_CodRubr 603"));
  EXPECT_TRUE(e.TemEntrada("Busca_CodRubr 009")) << "the row's code 9 is rubric 009";
  EXPECT_EQ(verbas[verbas.Count() - 1].qtdRubr, 1) << "a quantity below one counts one";
  // The third from the end is the demo's own movement, whose quantity of 20 passes through
  // unchanged. Only the appended rows, with -2, are raised to one.
  EXPECT_EQ(verbas[verbas.Count() - 3].qtdRubr, 20);
}

// The holder's amount joins the two sources of rubrics: 100 from the column CA53_2 and 50 from the
// movement row make the 150.00 expected in `vrPgTit`. The plan's operator data comes from FOPLANO
// through the employee's COD_PLANO.
TEST(BuilderS2299, HealthPlanRubricsAddUpToTheHoldersAmount) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_01);
  e.Altera("EVENTOS", "CODIGO_EVE", "903", "NATRUBR", "9219", "ARQ_EVE");
  e.Altera("FUNCIONA", "CODIGO_FUN", "00013", "COD_PLANO", "1");
  e.Altera("FORECISA", "CODFUN_REC", "00013", "CA53_2", "100");
  // The movement row is found by the employee's code alone, which is enough because 00013 has a
  // single row in FOREC_MOV. With a second row the key would no longer say which one is changed.
  e.Altera("FOREC_MOV", "CODFUN_REC", "00013", "CODEVE_REC", "903");
  e.Altera("FOREC_MOV", "CODFUN_REC", "00013", "VR_EVE_REC", "50");
  e.Altera("FORECISA", "CODFUN_REC", "00013", "INDSIMP", "2");
  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  const auto xmls = e.GeraEVerifica();
  ASSERT_EQ(xmls.size(), 1u);
  const DbfRecord plano = e.Linha("FOPLANO", "COD_PLA", "1", "ARQ_EVE");
  EXPECT_EQ(Tags(xmls[0], "cnpjOper"), (V{plano.GetText("CNPJ_PLA")}));
  EXPECT_EQ(Tag(xmls[0], "regANS"), plano.GetText("REG_ANS"));
  EXPECT_EQ(Tag(xmls[0], "vrPgTit"), "150.00");
  EXPECT_EQ(Tag(xmls[0], "indSimples"), "2");
}

TEST(BuilderS2299, APaidNoticeWithoutItsNoticeIsAnEntryNotToday) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  // An N in this column makes the notice a paid one, as `indPagtoAPI` confirms below. Employee
  // 00006 has no notice the builder can use, so there is no date to project.
  e.Altera("FORECISA", "CODFUN_REC", "00006", "AVISOTRAB", "N");
  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00006"));
  EXPECT_TRUE(e.TemEntrada("InfoDeslig.dtProjFimAPI Aviso prévio indenizado sem aviso registrado"));
  EXPECT_EQ(Ultimo(e).indPagtoAPI, tpSimNao::tpSim);
  // Zero is the empty date here. The entry reports the gap, and the field must not be filled with
  // the current day.
  EXPECT_EQ(Ultimo(e).dtProjFimAPI, 0);

  // A cancelled notice gives no projected end either.
  e.ctx.Validacoes.Limpar();
  // Notice 4 is the one that supplied the projected end in the demo case of 00013. Once it has a
  // cancellation date it no longer counts, and the same entry appears. The entries were cleared
  // first, so this check cannot be met by the earlier message.
  e.Altera("FO_AVISOP", "NO_REG", "4", "DTCANCAV", "25/07/2018");
  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
  EXPECT_TRUE(e.TemEntrada("InfoDeslig.dtProjFimAPI Aviso prévio indenizado sem aviso registrado"));
}

TEST(BuilderS2299, ExclusionRegistersTheDismissalAndSendsTheS3000) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  // The operation, the event type, the receipt and the worker's documents are read from the
  // context, so they must be set before the build. Building with this operation then takes the
  // exclusion path instead of adding a dismissal.
  e.ctx.IndiceOperacao = 2;
  e.ctx.cbEvento = "S2299";
  e.ctx.edRetificador = "1.2.0000000000000000321";
  const DbfRecord f = e.Linha("FUNCIONA", "CODIGO_FUN", "00013");
  e.ctx.edCPF = f.GetText("CPF_FUN");
  e.ctx.edNIS = f.GetText("NO_PIS_FUN");
  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  ASSERT_EQ(e.dm.vt_esENVIO().size(), 1u);
  // The two numberings differ: operation index 2 in the context is stored as OPCAO 3 in the record
  // to send.
  EXPECT_EQ(e.dm.vt_esENVIO()[0].OPCAO, 3);
  EXPECT_EQ(e.dm.vt_esENVIO()[0].REGISTRO, "00013");
  // No S-2299 may be built beside the exclusion. The one XML generated below names S-2299 only as
  // the type of the event being excluded.
  EXPECT_EQ(e.comp.comp.Eventos().NaoPeriodicos().S2299.Count(), 0u);
  const auto xmls = e.GeraEVerifica();
  ASSERT_EQ(xmls.size(), 1u);
  EXPECT_EQ(Tag(xmls[0], "tpEvento"), "S-2299");
  EXPECT_EQ(Tag(xmls[0], "cpfTrab"), f.GetText("CPF_FUN"));
}

// The employee's table rewritten without one of its columns, as some installations keep it.
void SemColuna(const std::string& firma1, const std::string& coluna) {
  const std::string caminho = firma1 + "/FUNCIONA.dbf";
  std::vector<platform::DbfFieldSpec> campos;
  std::vector<std::vector<std::pair<std::string, platform::DbfValue>>> linhas;
  {
    // The rows are copied into memory inside this block so that the old table is let go before its
    // file is removed and a new one is created at the same path.
    auto antiga = platform::DbfTable::Open(caminho);
    for (const platform::DbfFieldDef& f : antiga->fields())
      if (f.name != coluna)
        campos.push_back({f.name, f.type, f.length, f.decimals});
    for (const DbfRecord& r : antiga->ReadAll()) {
      linhas.emplace_back();
      for (const platform::DbfFieldSpec& c : campos)
        linhas.back().emplace_back(c.name, r.Get(c.name));
    }
  }
  // The index files go together with the table, because they were made for the old file and would
  // not match the one written below.
  for (const char* t : {"FUNCIONA.dbf", "FOCODFUN.CDX", "FODATFUN.CDX", "FONOMFUN.CDX"})
    std::filesystem::remove(firma1 + "/" + t);
  auto nova = platform::DbfTable::Create(caminho, campos);
  for (const auto& valores : linhas) {
    DbfRecord r = nova->NewRecord();
    for (const auto& [nome, valor] : valores)
      r.Set(nome, valor);
    nova->Append(r);
  }
}

// The workplace is the employee's section's; a payroll that keeps no section for the employee
// gives the first section's, and a section without a workplace code is an entry.
TEST(BuilderS2299, TheWorkplaceOfTheEmployeesSection) {
  // Each call builds a new dismissal and reads the workplace from the last one, so one fixture can
  // be asked several times as its tables change. The dismissal date is set again on each call, to
  // the same value.
  const auto lotacao = [](EmpresaBuilders& e) {
    e.Altera("FORECISA", "CODFUN_REC", "00013", "DT_DEM", "20/07/2018");
    e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
    return Estab(Ultimo(e)).codLotacao;
  };
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  e.Altera("FUNCIONA", "CODIGO_FUN", "00013", "SECAO_FUN", "00003");
  EXPECT_EQ(lotacao(e), "LOT002");
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  // A blank code does not fall back to the first section's workplace. The section is known, so the
  // code stays empty and an entry tells the user to complete it.
  e.Altera("SECAO", "CODIGO_SEC", "00003", "CD_ESOCIAL", "");
  EXPECT_EQ(lotacao(e), "");
  EXPECT_TRUE(e.TemEntrada("ideEstabLot.codLotacao Seção do funcionário sem lotação"));

  // The callback rewrites FUNCIONA without SECAO_FUN before anything is built from it. A missing
  // column is a different case from a blank workplace: here LOT001 is used and no entry is made.
  EmpresaBuilders semSecao(TVersaoeSocial::ve02_04_02,
                           [](const std::string& firma1) { SemColuna(firma1, "SECAO_FUN"); });
  EXPECT_EQ(lotacao(semSecao), "LOT001");
  EXPECT_EQ(semSecao.ctx.Validacoes.sMsgErro(), "");
  EXPECT_EQ(semSecao.GeraEVerifica().size(), 1u);
}

} // namespace

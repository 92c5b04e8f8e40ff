// The demo company the tests run on: its named queries read the product's tables in their
// order, and a batch's history reaches the right rows and records.
#include "DemoCompany.h"

#include "app/data/EmpresaTeste.h"
#include "app/data/uDMeSocial.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfTestSupport.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::DbfRowSet;
using platform::DbfTable;

// Keeps the row order of the set, so passing the result to Crescente checks the order the query
// returned.
std::vector<std::string> Coluna(const DbfRowSet& linhas, const std::string& campo) {
  std::vector<std::string> saida;
  for (const auto& r : linhas.rows())
    saida.push_back(r.GetText(campo));
  return saida;
}

// Equal neighbours pass, and so does an empty list. Where rows must exist, a separate size check
// is needed.
bool Crescente(const std::vector<std::string>& v) {
  return std::is_sorted(v.begin(), v.end());
}

// The dump lines of a table, as python3-dbf reads them, that hold every one of the texts.
std::size_t Linhas(const std::string& tabela, const std::vector<std::string>& textos) {
  // Each text is a plain substring of one dump line. A text that spans two fields, such as COD_REG
  // and EVENTO, therefore also requires them to stand side by side in that order.
  std::size_t n = 0;
  for (const auto& l : dbftest::PythonDump(tabela))
    n += std::all_of(textos.begin(), textos.end(),
                     [&](const std::string& t) { return l.find(t) != std::string::npos; });
  return n;
}

// Each test gets its own fixture and so its own copy of the demo company. dm is declared after dir
// and is destroyed before it, while the folder object still exists.
class EmpresaDemo : public testing::Test {
protected:
  testenv::TempDir dir;
  TDMeSocial dm; // made first: the demo's tables are written with the index upkeep on
  std::string firma1;

  void SetUp() override {
    firma1 = demo::WriteDemoCompany(dir.path().string());
    auto hist = DbfTable::Open(firma1 + "/ES_HIST");
    // The cast to a reference throws std::bad_cast if the maintainer is of another type, so set-up
    // stops here instead of going on without the rebuild.
    dynamic_cast<platform::CdxTableIndex&>(*hist->indexMaintainer()).index().rebuild();
    dm.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
    // A fatal failure in SetUp keeps the test body from running against tables that did not open.
    ASSERT_TRUE(dm.AbreTabelas());
    dm.sPerApur = "2018-07";
  }
  // The extension is added only to names without a dot: "FUNCIONA" becomes FUNCIONA.dbf, while
  // "FOAUTONO.DBF" stays as written, which matters where file names are case-sensitive.
  std::string Tabela(const std::string& nome) const {
    return firma1 + "/" + nome + (nome.find('.') == std::string::npos ? ".dbf" : "");
  }
};

TEST_F(EmpresaDemo, NamedQueriesReadTheProductsTablesInTheirOrder) {
  const auto funcionarios = dm.adsq_FUNCIONARIOS();
  EXPECT_EQ(funcionarios.size(), 13u);
  EXPECT_TRUE(Crescente(Coluna(funcionarios, "CODIGO_FUN")));
  // Rubrics and unions come from FIRMA0, positions from the company folder, as DADOS says.
  EXPECT_EQ(dm.adsq_Eventos().size(),
            DbfRowSet::Read(*DbfTable::Open(dir.path().string() + "/FIRMA0/EVENTOS")).size());
  EXPECT_TRUE(Crescente(Coluna(dm.adsq_Eventos(), "CODIGO_EVE")));
  EXPECT_EQ(dm.adsq_FUNCAO().size(), 6u);
  EXPECT_TRUE(Crescente(Coluna(dm.adsq_FUNCAO(), "COD_FUNC")));
  EXPECT_TRUE(Crescente(Coluna(dm.adsq_SINDICATOS(), "CODIGO_SID")));
  EXPECT_TRUE(Crescente(Coluna(dm.adsq_SECAO(), "CODIGO_SEC")));

  const std::string horario = dm.adsq_FOHORARIO().rows().front().GetText("CODIGO_HOR");
  const auto dias = dm.adsq_Auxiliar_HORARIO(horario);
  ASSERT_FALSE(dias.empty());
  // The expected count comes from filtering the other query by the same schedule code, so the
  // combined query may neither drop nor repeat a row.
  EXPECT_EQ(dias.size(),
            dm.adsq_FOHORESC()
                .Where({{"COD_HOR", platform::DbfOp::Equal, platform::DbfValue::Text(horario)}})
                .size());
  for (const auto& d : dias.rows())
    EXPECT_FALSE(d.GetText("DSC_JOR").empty()) << "the schedule's own fields come along";

  const auto folha = dm.ADSq_ES1200("2018-07", "1", "00001");
  // Fatal because the first row of folha is read further down for its CPF.
  ASSERT_FALSE(folha.empty());
  for (const auto& r : folha.rows())
    EXPECT_EQ(r.GetText("CODTRAB"), "00001");
  const auto cpfs = dm.ADSq_ES1200CPFMes("2018-07", "1");
  EXPECT_FALSE(cpfs.empty());
  // These rows carry their grouping values in keys, so the order is checked on the third key
  // rather than through Coluna.
  EXPECT_TRUE(std::is_sorted(cpfs.begin(), cpfs.end(), [](const auto& a, const auto& b) {
    return a.keys[2].asText() < b.keys[2].asText();
  }));
  EXPECT_EQ(dm.ADSq_ES1210CPFMes("2018-07", "1").size(), cpfs.size());
  EXPECT_TRUE(Crescente(Coluna(dm.ADSq_ES1200RE("1"), "IDEDMDEV")));
  EXPECT_EQ(dm.ADSq_ES1210rp("1").size(), 2u);
  // The CPF comes from the payroll row found above, which ties both queries to the same worker.
  EXPECT_EQ(dm.ADSq_ES1210("2018-07", folha.rows().front().GetText("CPF")).size(), 1u);
  EXPECT_EQ(dm.adsq_FOREC_MOV("00013").size(), 1u);
  const auto dependentes = DbfRowSet::Read(*DbfTable::Open(Tabela("FODEPEND")));
  // The employee code is taken from the table itself, so the check does not depend on which
  // employee the demo gives dependants to.
  const std::string pai = dependentes.rows().front().GetText("CODIGO_FUN");
  const auto deles = dm.adsq_FODEPEND(pai);
  EXPECT_FALSE(deles.empty());
  for (const auto& r : deles.rows())
    EXPECT_EQ(r.GetText("CODIGO_FUN"), pai);
  // The rural production of the month, one group per indicator.
  EXPECT_EQ(dm.adsq_s1250Adq("1").size(), 2u);
  EXPECT_EQ(dm.adsq_s1260IndCom("1").size(), 2u);
  EXPECT_TRUE(dm.ADSq_ES1210PA("1", "001").empty());
}

// Four events are queued, filed in ES_HIST under one protocol, then answered one by one by id. The
// links in the company's records and the totals tables are checked against the history row numbers
// that result.
TEST_F(EmpresaDemo, ABatchBecomesHistoryAndItsReceiptsReachTheRightRowsAndRecords) {
  const std::string protocolo = "1.2.201807.0000000000000004711";
  const std::string funcao = dm.adsq_FUNCAO().rows().front().GetText("COD_FUNC");
  // Three of the events share record 00001, so the id has to pick the row. The position's code is
  // padded with zeros to five characters, so "001" would give "00001"; it must not be longer than
  // five, because the subtraction is unsigned.
  struct Evento {
    int tipoReg;
    const char* evento;
    std::string registro;
    std::string id;
  } lote[] = {
      {51, "S-2200", "00001", "ID1605482190000002018071210300000001"},
      {59, "S-2206", "00001", "ID1605482190000002018071210300100001"},
      {65, "S-1200", "00001", "ID1605482190000002018071210300280001"},
      {48, "S-1030", funcao,
       "ID16054821900000020180712103003" + std::string(5 - funcao.size(), '0') + funcao},
  };
  for (const auto& e : lote) {
    dm.IncluirRegistro_Vt_Envio(1, e.tipoReg, "Demo", e.evento, e.registro);
    // The id goes on the row just added, so this must happen before the next one is queued. The
    // answers below find their rows by the same id.
    dm.vt_esENVIO().back().NR_ID = e.id;
  }
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", protocolo, "1.4.0",
                                       "Lote Recebido com Sucesso."));
  const std::string hist = Tabela("ES_HIST");
  // The date was passed day first as 12/07/2018 and must be stored as 12 July, not 7 December.
  EXPECT_EQ(Linhas(hist, {"\"PROTOCOLO\": \"" + protocolo + "\"", R"("DATA": "2018-07-12")"}), 4u);

  // Answers in reverse order; the two events of employee 00001 keep their own rows.
  for (int i = 3; i >= 0; --i) {
    // History numbers follow the queue order, not the answer order: i = 3 is answered first, gets
    // the receipt ending in 13 and must come back as COD_REG 4.
    const auto r = dm.Grava_Consulta_Protocolo(
        lote[i].id, protocolo, "201", "1.2.00000000000000000" + std::to_string(10 + i), "Sucesso.");
    ASSERT_TRUE(r) << lote[i].evento;
    EXPECT_EQ(r->GetText("EVENTO"), lote[i].evento);
    EXPECT_EQ(r->GetInteger("COD_REG"), i + 1);
  }
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 1, "EVENTO": "S-2200")",
                          R"("NR_RECIBO": "1.2.0000000000000000010")"}),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 2, "EVENTO": "S-2206")",
                          R"("NR_RECIBO": "1.2.0000000000000000011")"}),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("DESCRICAO": "Sucesso.")"}), 4u);

  // A second admission row for the employee: the link follows the newest row.
  dm.LimpaVt_Envio();
  // Four history rows exist already, so this one becomes COD_REG 5, the number the checks below
  // expect.
  dm.IncluirRegistro_Vt_Envio(4, 51, "Demo", "S-2200", "00001");
  dm.vt_esENVIO().back().NR_ID = "ID1605482190000002018071310300000001";
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "13/07/2018", "", "P2", "1.4.0", ""));
  ASSERT_TRUE(dm.Grava_Consulta_Protocolo("ID1605482190000002018071310300000001", "P2", "201",
                                          "1.2.0000000000000000020", "ok"));
  const auto antigo = dm.adsq_Consulta_Protocolo_ES_HIST("1").rows().front();
  // Row 1 is the first admission, and row 5 is now the newest for type 51 and employee 00001.
  // Offering the old row must be refused, or the employee's link would go back to 1.
  EXPECT_FALSE(dm.AtualizaTabela(51, "00001", 1, 1, &antigo));

  // Each link holds the history number of the record's own event: 5 for the second admission, 3
  // for the S-1200 and 4 for the S-1030.
  EXPECT_EQ(Linhas(Tabela("FUNCIONA"), {R"("CODIGO_FUN": "00001")", R"("CDES_REG": 5)"}), 1u);
  EXPECT_EQ(Linhas(Tabela("FOAUTONO.DBF"), {R"("CODAUT_AUT": "00001")", R"("CDES_REG": 3)"}), 1u);
  EXPECT_EQ(Linhas(Tabela("FUNCAO"), {"\"COD_FUNC\": \"" + funcao + "\"", R"("CDES_REG": 4)"}), 1u);
  EXPECT_EQ(dm.BuscaUltimoCod_Es_Hist(51, "00001"), 5);

  // Totals of the S-5001 that answers the newest admission.
  const auto novo = dm.adsq_Consulta_Protocolo_ES_HIST("5").rows().front();
  // The row passed in supplies COD_REG, TIPO_REG and REGISTRO, but EVENTO is written as 5001 and
  // not as the S-2200 of that row.
  dm.Grava_Bases_S5001(novo, "101", 11, 9850);
  // The two amounts are easy to swap: the first, 0, lands in VRDESCSEG and the second, 1083.5, in
  // VRCPSEG.
  dm.Grava_Contribuicoes_S5001(novo, "108201", 0, 1083.5);
  EXPECT_EQ(
      Linhas(
          Tabela("ES_HINFB"),
          {R"("COD_REG": 5, "EVENTO": "5001", "TIPO_REG": 51, "REGISTRO": "00001", "CATEGOR": "101", "TIPO": "11", "VALOR": 9850.0000)"}),
      1u);
  EXPECT_EQ(Linhas(Tabela("ES_HINFC"),
                   {R"("TPCR": "108201", "VRCPSEG": 1083.5000, "VRDESCSEG": 0.0000)"}),
            1u);

  // Called last, so it sees the folder after all the writes above.
  empresateste::EsperaTagsDoHistorico(firma1);
}

} // namespace

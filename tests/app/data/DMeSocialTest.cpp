// The data module over a small company: named queries in their order, opening errors, the
// single-user lock, changed tables read again, and the staging and history rows.

#include "app/data/EmpresaTeste.h"
#include "platform/DbfTestSupport.h"

#include "app/data/uDMeSocial.h"
#include "platform/CdxFile.h"
#include "platform/CdxIndex.h"
#include "platform/DbfField.h"
#include "platform/Utf8.h"
#include "support/ProcessoDeTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using empresateste::Empresa;
using platform::DbfRowSet;

// Each record as python3-dbf reads it; the tables here are named without extension.
std::vector<std::string> PythonDump(const std::string& tabela) {
  return dbftest::PythonDump(tabela + ".dbf");
}

// Turns each row into one string, the fields joined by "/", so that comparing two vectors checks
// content and order together. The separator is added only once the string has text: an empty first
// field leaves no slash, while later empty ones do, as in "1/1/P0/2018-06//" for a row without
// version and hour.
std::vector<std::string> Chaves(const DbfRowSet& linhas, const std::vector<std::string>& campos) {
  std::vector<std::string> saida;
  for (const auto& r : linhas.rows()) {
    std::string s;
    for (const auto& c : campos)
      s += (s.empty() ? "" : "/") + r.GetText(c);
    saida.push_back(s);
  }
  return saida;
}

// Does for groups what Chaves does for rows: the keys joined by "/", then "=" and two decimals for
// each sum. Key 2 with the sum 100.3 gives "2=100.30"; a group without sums ends after its keys.
std::vector<std::string> Grupos(const std::vector<platform::DbfGroup>& grupos) {
  std::vector<std::string> saida;
  for (const auto& g : grupos) {
    std::string s;
    for (const auto& k : g.keys)
      s += (s.empty() ? "" : "/") + k.asText();
    for (double v : g.sums)
      s += "=" + platform::FormatNumber(v, 2);
    saida.push_back(s);
  }
  return saida;
}

// One named query with its arguments fixed inside the function, and the rows it must give for the
// company that the test builds.
struct CasoConsulta {
  const char* nome;
  std::function<std::vector<std::string>(TDMeSocial&)> consulta;
  std::vector<std::string> esperado;
};

// GoogleTest finds this overload by the argument's type and prints the case by its name instead of
// dumping the struct's bytes.
void PrintTo(const CasoConsulta& c, std::ostream* os) {
  *os << c.nome;
}

// The expected lists are compared element by element, so their order counts and repeated rows stay
// repeated ("11" twice in adsq_FOHORESC). Some orders are not those of the field shown:
// adsq_FOHORARIO gives 7 before 5, so sorting a list here by eye would break its case.
const CasoConsulta kConsultas[] = {
    {"adsq_FUNCIONARIOS",
     [](auto& d) { return Chaves(d.adsq_FUNCIONARIOS(), {"CODIGO_FUN"}); },
     {"1", "3", "12"}},
    {"adsq_Eventos",
     [](auto& d) { return Chaves(d.adsq_Eventos(), {"CODIGO_EVE"}); },
     {"0100", "0200"}},
    {"adsq_SECAO", [](auto& d) { return Chaves(d.adsq_SECAO(), {"CODIGO_SEC"}); }, {"A", "B", "C"}},
    {"adsq_FUNCAO", [](auto& d) { return Chaves(d.adsq_FUNCAO(), {"COD_FUNC"}); }, {"10", "20"}},
    {"adsq_FOHORARIO",
     [](auto& d) { return Chaves(d.adsq_FOHORARIO(), {"CODIGO_HOR"}); },
     {"7", "5"}},
    {"adsq_SINDICATOS",
     [](auto& d) { return Chaves(d.adsq_SINDICATOS(), {"CODIGO_SID"}); },
     {"01", "02"}},
    {"adsq_FOTABESC",
     [](auto& d) { return Chaves(d.adsq_FOTABESC(), {"DESCR"}); },
     {"TARDE", "MANHA"}},
    {"adsq_FOHORESC",
     [](auto& d) { return Chaves(d.adsq_FOHORESC(), {"COD_ESC"}); },
     {"10", "11", "11"}},
    {"adsq_Auxiliar_HORARIO",
     [](auto& d) {
       // Three fields are read so that the case also checks what goes together in a row: COD_ESC
       // 10 with MANHA, 11 with TARDE.
       return Chaves(d.adsq_Auxiliar_HORARIO("5"), {"COD_ESC", "DIA_ESC", "DESCR"});
     },
     {"10/1/MANHA", "11/3/TARDE"}},
    {"adsq_FODEPEND",
     [](auto& d) { return Chaves(d.adsq_FODEPEND("1"), {"NOME"}); },
     {"FILHO", "FILHA"}},
    {"adsq_FOREC_MOV", [](auto& d) { return Chaves(d.adsq_FOREC_MOV("12"), {"VALOR"}); }, {"10"}},
    {"adsq_s1250P",
     [](auto& d) { return Chaves(d.adsq_s1250P("1", "2"), {"NO_REG"}); },
     {"1", "3"}},
    {"adsq_s1250N", [](auto& d) { return Chaves(d.adsq_s1250N("1"), {"NO_REG"}); }, {"1", "2"}},
    {"adsq_s1250Adq",
     [](auto& d) { return Grupos(d.adsq_s1250Adq("1")); },
     {"1=50.00", "2=100.30"}},
    {"adsq_s1260A",
     [](auto& d) { return Chaves(d.adsq_s1260A("1", "3"), {"NO_REG"}); },
     {"1", "2"}},
    {"adsq_s1260N", [](auto& d) { return Chaves(d.adsq_s1260N("1"), {"NO_REG"}); }, {"4", "5"}},
    {"adsq_s1260IndCom",
     [](auto& d) { return Grupos(d.adsq_s1260IndCom("1")); },
     {"2=7.00", "3=10.10"}},
    {"ADSq_ES1200",
     [](auto& d) { return Chaves(d.ADSq_ES1200("2018-07", "1", "000012"), {"NO_REG"}); },
     {"2", "1"}},
    {"ADSq_ES1200CPFMes",
     [](auto& d) { return Grupos(d.ADSq_ES1200CPFMes("2018-07", "1")); },
     {"2018-07/1/11111111111", "2018-07/1/22222222222"}},
    {"ADSq_ES1200RE",
     [](auto& d) { return Chaves(d.ADSq_ES1200RE("1"), {"IDEDMDEV"}); },
     {"A", "B"}},
    {"ADSq_ES1200OE", [](auto& d) { return Chaves(d.ADSq_ES1200OE("2"), {"CNPJ"}); }, {"Y"}},
    {"ADSq_ES1200SA",
     [](auto& d) { return Chaves(d.ADSq_ES1200SA("1"), {"COD_PLANO"}); },
     {"00001", "00002"}},
    {"ADSq_ES1210",
     [](auto& d) { return Chaves(d.ADSq_ES1210("2018-07", "22222222222"), {"NO_REG"}); },
     {"2", "3"}},
    {"ADSq_ES1210CPFMes",
     [](auto& d) { return Grupos(d.ADSq_ES1210CPFMes("2018-07", "1")); },
     {"2018-07/1/11111111111", "2018-07/1/22222222222"}},
    {"ADSq_ES1210rp", [](auto& d) { return Chaves(d.ADSq_ES1210rp("2"), {"NO_REG"}); }, {"2", "2"}},
    {"ADSq_ES1210PA",
     [](auto& d) {
       // Both values asked for are read back, so a row with the right NO_REG but another
       // CODIGO_EVE fails the comparison.
       return Chaves(d.ADSq_ES1210PA("2", "0200"), {"NO_REG", "CODIGO_EVE"});
     },
     {"2/0200"}},
    {"ADSq_ES1210F", [](auto& d) { return Chaves(d.ADSq_ES1210F("1"), {"NO_REG"}); }, {"1"}},
    {"ADSq_ES1210RF", [](auto& d) { return Chaves(d.ADSq_ES1210RF("2"), {"NO_REG"}); }, {"2"}},
    {"ADSq_ES1210IA", [](auto& d) { return Chaves(d.ADSq_ES1210IA("2"), {"NO_REG"}); }, {"2"}},
    {"adsq_Consulta_Protocolo_ES_HIST",
     [](auto& d) { return Chaves(d.adsq_Consulta_Protocolo_ES_HIST("5"), {"EVENTO"}); },
     {"S-1010"}},
    {"adsq_Consulta_Protocolo_Auxiliar",
     [](auto& d) { return Chaves(d.adsq_Consulta_Protocolo_Auxiliar("P2"), {"COD_REG"}); },
     {"5", "3"}},
};

// The fixture only carries the parameter. Each case builds its own company and module in the test
// body, so no query can see what another one left.
class ConsultasNomeadas : public testing::TestWithParam<CasoConsulta> {};

TEST_P(ConsultasNomeadas, GiveTheRowsInTheQuerysOrder) {
  // The values follow the history's fields: COD_REG, EVENTO, TIPO_REG, REGISTRO, OPCAO, PROTOCOLO,
  // then PERAPUR and NR_RECIBO, which may be left out. The codes are stored as 5, 1, 3 on purpose:
  // the query for P2 must give 5 before 3, which an ascending order by code would not.
  Empresa empresa({{"5", "S-1010", "49", "0100", "1", "P2"},
                   {"1", "S-1000", "56", "1", "1", "P1"},
                   {"3", "S-1010", "49", "0200", "1", "P2"}});
  // Conecta comes first, since it tells the module its two folders: the company's own, then the
  // shared one. The opening is an ASSERT because no query result means anything without the
  // tables.
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  ASSERT_TRUE(dm.AbreTabelas());
  EXPECT_EQ(GetParam().consulta(dm), GetParam().esperado);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tabela, ConsultasNomeadas, testing::ValuesIn(kConsultas),
                         [](const auto& info) { return std::string(info.param.nome); });

// A statement's receipt and its pending row are found by the period itself: a month written
// either way is that month, a year (a 13th salary) only that year.
TEST(DMeSocial, HistorySearchesComparePeriodsAsPeriods) {
  // Three rows of one record (kind 52, key "12") that differ in how the period is written and in
  // the receipt: a month as MM/YYYY, a year alone, and a month as YYYY-MM without a receipt.
  Empresa empresa({{"1", "S-1200", "52", "12", "1", "P1", "07/2018", "1.1.0000000000000000001"},
                   {"2", "S-1200", "52", "12", "1", "P2", "2018", "1.1.0000000000000000002"},
                   {"3", "S-1200", "52", "12", "1", "P3", "2018-08", ""}});
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  ASSERT_TRUE(dm.AbreTabelas());
  // Both spellings of July find row 1 and "2018" finds only row 2. December finds nothing, so the
  // year is not taken for its last month. August has a row without a receipt: no receipt is found,
  // but the record is pending.
  const struct {
    const char* periodo;
    int comRecibo; // COD_REG of the receipt found, 0 none
    bool pendente;
  } casos[] = {{"2018-07", 1, false}, {"07/2018", 1, false}, {"2018", 2, false},
               {"2018-12", 0, false}, {"12/2018", 0, false}, {"2018-08", 0, true},
               {"08/2018", 0, true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.periodo);
    const auto r = dm.BuscaUltimoCD_Es_Hist_Mes(52, "12", caso.periodo);
    // Zero can stand for "no row" because the codes in this history start at 1.
    EXPECT_EQ(r ? r->GetInteger("COD_REG") : 0, caso.comRecibo);
    EXPECT_EQ(dm.RegistroPendente(52, "12", caso.periodo).has_value(), caso.pendente);
  }
}

TEST(DMeSocial, SharedTablesFolderAndOpeningErrors) {
  EXPECT_EQ(TDMeSocial::DiretorioFIRMA0("/srv/Sistema/Firma12"), "/srv/Sistema/FIRMA0");
  // Beside the company folder whatever its name: never the root folder's FIRMA0.
  EXPECT_EQ(TDMeSocial::DiretorioFIRMA0("/srv/dados"), "/srv/FIRMA0");

  Empresa empresa;
  // One missing table is enough to make the opening fail; with the same company left whole, the
  // other tests open it.
  std::filesystem::remove(empresa.Caminho("SECAO.dbf"));
  TDMeSocial dm;
  std::string mensagem;
  // The handler is set before AbreTabelas because the reason for a failure comes only through it;
  // the return value just says that the opening failed.
  dm.OnMensagem = [&](const std::string& m) { mensagem = m; };
  dm.Conecta(empresa.firma1, empresa.firma0);
  EXPECT_FALSE(dm.AbreTabelas());
  // The heading is compared with its three carriage returns. The table's name is then looked for
  // anywhere in the text, so the wording around it may change.
  EXPECT_TRUE(mensagem.starts_with("Situação Atípica encontrado no Sistema\r\r\r")) << mensagem;
  EXPECT_NE(mensagem.find("SECAO"), std::string::npos) << mensagem;
}

TEST(DMeSocial, OneUserPerCompany) {
  // Both modules live in one process, so the refusal may not rest on the users being different
  // processes. A POSIX record lock taken with fcntl belongs to the process and would be granted to
  // both. The first module stays alive through the second call, so its lock is still held.
  Empresa empresa;
  TDMeSocial primeiro, segundo;
  primeiro.Conecta(empresa.firma1, empresa.firma0);
  segundo.Conecta(empresa.firma1, empresa.firma0);
  EXPECT_TRUE(primeiro.BloqueiaEmpresa());
  EXPECT_FALSE(segundo.BloqueiaEmpresa());
}

// Another program saves a table: the rows read keep what they were for the rest of the batch,
// and the next batch sees the change. In-place saves are given a later time, as a save after
// the read has; the clock's tick is coarser than this test.
void SalvaOutroPrograma(const std::string& caminho, const std::string& chave,
                        const std::string& valor, const std::string& campo,
                        const std::string& novo) {
  // Writes through a table handle of its own, so the module under test is not told of the change.
  // Each matching row is updated. When none matches, nothing but the file's time changes and no
  // check fails here, so a mistyped key shows up only in the caller's expectations.
  auto t = platform::DbfTable::Open(caminho);
  for (platform::DbfRecord r : t->ReadAll())
    if (platform::Trim(r.GetText(chave)) == valor) {
      // The key was compared trimmed, so the caller gives it without the padding of a fixed-width
      // field.
      r.SetText(campo, novo);
      t->Update(r);
    }
  std::filesystem::last_write_time(caminho, std::filesystem::last_write_time(caminho) +
                                                std::chrono::seconds(2));
}

// Reads a rubric's CD_ESOCIAL through the module's reading by key, with "-" for no row. The text
// is copied out, so no reference to the module's rows outlives the call.
std::string Rubrica(TDMeSocial& dm, const std::string& codigo) {
  const auto& linhas = dm.LinhasPorChave("EVENTOS", "ARQ_EVE", "CODIGO_EVE", codigo);
  return linhas.empty() ? "-" : linhas.front().GetText("CD_ESOCIAL");
}

TEST(LeituraPorChave, AChangedFileIsSeenInTheNextBatchAndOwnWritesAtOnce) {
  Empresa empresa;
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  // This first read matters: it fixes what the current batch sees, and the checks after the two
  // saves compare against it.
  EXPECT_EQ(Rubrica(dm, "0200"), "SALARIO");

  SalvaOutroPrograma(empresa.Caminho("EVENTOS.dbf"), "CODIGO_EVE", "0200", "CD_ESOCIAL", "BASE");
  {
    // The second outside change adds a record, which lengthens the file, unlike the save in place
    // above. The block ends the handle's life before the module reads again.
    auto t = platform::DbfTable::Open(empresa.Caminho("EVENTOS.dbf"));
    platform::DbfRecord r = t->NewRecord();
    r.SetText("CODIGO_EVE", "0300");
    r.SetText("CD_ESOCIAL", "NOVA");
    t->Append(r);
  }
  // Within the batch the old value stays. The new code 0300 stays unknown too, although it was
  // never asked for before: the batch's view covers keys not yet looked up.
  EXPECT_EQ(Rubrica(dm, "0200"), "SALARIO");
  EXPECT_EQ(Rubrica(dm, "0300"), "-");
  // Starts the next batch; from here on both outside changes must be visible.
  dm.NovaLeitura();
  EXPECT_EQ(Rubrica(dm, "0200"), "BASE");
  EXPECT_EQ(Rubrica(dm, "0300"), "NOVA");

  // The row is copied before it is edited, so the change reaches the module's rows only through
  // the table's Update. As the write goes through the module's own table, the next read shows it
  // without a call to NovaLeitura.
  platform::DbfRecord r = dm.LinhasPorChave("EVENTOS", "ARQ_EVE", "CODIGO_EVE", "0100").front();
  r.SetText("CD_ESOCIAL", "EXTRAS");
  dm.Tabela("EVENTOS", "ARQ_EVE").Update(r);
  EXPECT_EQ(Rubrica(dm, "0100"), "EXTRAS");
}

TEST(LeituraPorChave, ASavedCompanyRowIsReadAgainInTheNextBatch) {
  Empresa empresa;
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  // Reads the company row and the rubrics once, so that the batch holds both before they change.
  // Code 9999 is not in the company's own rubrics.
  EXPECT_EQ(dm.DADOSLido().GetText("CGC"), "11222333000181");
  EXPECT_EQ(Rubrica(dm, "9999"), "-");

  // The rubrics move to the shared folder.
  SalvaOutroPrograma(empresa.Caminho("DADOS.dbf"), "EMPRESA", "EMPRESA DEMO LTDA", "ARQ_EVE", "N");
  // A second field of the same row is changed, so the test can tell that the row itself was read
  // again as well as the folder choice that hangs on it.
  SalvaOutroPrograma(empresa.Caminho("DADOS.dbf"), "EMPRESA", "EMPRESA DEMO LTDA", "CGC",
                     "99888777000166");
  // The old value must stay to the end of the batch; otherwise one batch could mix two states of
  // the company.
  EXPECT_EQ(dm.DADOSLido().GetText("CGC"), "11222333000181");
  dm.NovaLeitura();
  EXPECT_EQ(dm.DADOSLido().GetText("CGC"), "99888777000166");
  // ARQ_EVE, the field named in the reading by key, decides which folder holds the table. With "N"
  // the rubrics come from the shared folder, whose table has 9999 and lacks 0200, so the two
  // answers are the reverse of those from the company's own folder.
  EXPECT_EQ(Rubrica(dm, "9999"), "OUTRA PASTA");
  EXPECT_EQ(Rubrica(dm, "0200"), "-");
}

// --- staging and history

const std::string kProtocolo = "1.2.201807.0000000000000000123";
// The last five digits are the tail compared with a record's key. This identifier and the next
// both end in 00012, for employee 12, and differ only in the digits before the tail.
const std::string kIdFolha = "ID1112223330000002018071210300000012";
const std::string kIdContrato = "ID1112223330000002018071210300100012";
// The tail is 81234 while the worker's key is 01234, so comparing the five digits as they stand
// would not find him.
const std::string kIdTsv = "ID1112223330000002018071210300281234";

// Lines of the python3-dbf dump of a table that contain every one of the texts.
std::vector<std::string> Linhas(const std::string& tabela, const std::vector<std::string>& textos) {
  // The texts are plain pieces of a dump line, so one piece that spans two fields also checks that
  // they are neighbours. With no texts, every line is returned.
  std::vector<std::string> saida;
  for (const auto& l : PythonDump(tabela)) {
    bool todos = true;
    for (const auto& t : textos)
      todos = todos && l.find(t) != std::string::npos;
    if (todos)
      saida.push_back(l);
  }
  return saida;
}

// A history of two rows with the codes 1 and 5, the second marked as deleted. New rows must
// therefore start at 6, and the tests below count on the codes 6, 7 and 8 for the batch of
// EnviaLote.
class Historico : public testing::Test {
protected:
  // Row 5 was deleted: its code is still taken.
  Empresa empresa{{{"1", "S-1000", "56", "1", "1", "P0", "2018-06", "1.1.0000000000000000001"},
                   {"5", "S-1010", "49", "0100", "1", "P0", "2018-06", ""}}};
  TDMeSocial dm;

  void SetUp() override {
    // Record numbers start at 1, so record 2 is the row with code 5. It is marked as deleted
    // before the module connects, so the module never sees it as a live row.
    auto hist = platform::DbfTable::Open(empresa.Caminho("ES_HIST"));
    auto r = hist->Read(2);
    r.setDeleted(true);
    hist->Update(r);
    dm.Conecta(empresa.firma1, empresa.firma0);
    ASSERT_TRUE(dm.AbreTabelas());
    // The period is set on the module, not on each staged row; it ends up as PERAPUR in the
    // history rows.
    dm.sPerApur = "2018-07";
  }

  // The payroll month's pay and contract change of employee 12 and the pay of worker 01234
  // without bond, each with its identifier once generated (empty: sent before we kept it).
  void EnviaLote(bool comIds) {
    // The arguments are the option (1 or 2 here), the kind of record, the description, the event
    // and the record's key. The first two rows share key 12 on purpose: only the kind, the event
    // or the identifier tells them apart.
    dm.IncluirRegistro_Vt_Envio(1, 52, "Remuneração 2018-07", "S-1200", "12");
    dm.IncluirRegistro_Vt_Envio(2, 59, "Contrato", "S-2206", "12");
    dm.IncluirRegistro_Vt_Envio(1, 65, "TSV 2018-07", "S-1200", "01234");
    if (comIds) {
      // Identifiers are given by position, so these lines must keep the order of the three calls
      // above.
      dm.vt_esENVIO()[0].NR_ID = kIdFolha;
      dm.vt_esENVIO()[1].NR_ID = kIdContrato;
      dm.vt_esENVIO()[2].NR_ID = kIdTsv;
    }
    // An ASSERT in a helper leaves only the helper. The test goes on after a failure here, and its
    // own checks then fail as well.
    ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", kProtocolo, "1.4.0",
                                         "Lote Recebido com Sucesso."));
  }
};

TEST_F(Historico, StagingRowsWithAProtocolBecomeHistoryRowsNumberedAfterTheLargestCode) {
  EnviaLote(true);
  // The counter follows the staged rows, and recording the batch does not clear them: the loop
  // below still finds all three.
  EXPECT_EQ(dm.iNoEventos_Enviar, 3);
  for (const auto& v : dm.vt_esENVIO()) {
    EXPECT_EQ(v.PROTOCOLO, kProtocolo);
    EXPECT_EQ(v.COD_RETORNO, "201");
    EXPECT_EQ(v.HORA, "10:30:00");
  }

  const auto hist = PythonDump(empresa.Caminho("ES_HIST"));
  // The dump also counts the deleted row: two rows from the fixture plus three new ones, which
  // puts the first new row at index 2.
  ASSERT_EQ(hist.size(), 5u);
  // The piece spans neighbouring fields, so it checks them all in one go. The date given as
  // 12/07/2018 is stored as 2018-07-12. COD_RET and DESCRICAO stay empty although the staged rows
  // got 201: that code answers the batch, while the event's own result is recorded later by
  // Grava_Consulta_Protocolo.
  EXPECT_NE(
      hist[2].find(R"("COD_REG": 6, "EVENTO": "S-1200", "TIPO_REG": 52, "REGISTRO": "12", )"
                   R"("OPCAO": 1, "PROTOCOLO": ")" +
                   kProtocolo +
                   R"(", "PERAPUR": "2018-07", "NR_RECIBO": "", "TIPO": "Remuneração 2018-07", )"
                   R"("DATA": "2018-07-12", "HORA": "10:30:00", "VERS_LOTE": "1.4.0", )"
                   R"("COD_RET": "", "DESCRICAO": "")"),
      std::string::npos)
      << hist[2];
  // The option of each staged row goes along: the contract change was staged with 2.
  EXPECT_EQ(
      Linhas(empresa.Caminho("ES_HIST"), {R"("COD_REG": 7, "EVENTO": "S-2206")", R"("OPCAO": 2)"})
          .size(),
      1u);
  EXPECT_EQ(Linhas(empresa.Caminho("ES_HIST"),
                   {R"("COD_REG": 8, "EVENTO": "S-1200", "TIPO_REG": 65, "REGISTRO": "01234")"})
                .size(),
            1u);

  // The identifiers are kept in a table of their own, one row for each history row, joined by
  // COD_REG.
  const auto ids = PythonDump(empresa.Caminho(TDMeSocial::kTabelaIds));
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_NE(ids[1].find(R"("COD_REG": 7, "NR_ID": ")" + kIdContrato + "\""), std::string::npos)
      << ids[1];

  // A second batch continues after the largest code.
  dm.LimpaVt_Envio();
  // The staging was cleared first, so this batch holds a single row. It takes code 9, after 8, and
  // its empty date is stored as null.
  dm.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0200");
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "", "", "P9", "1.4.0", ""));
  EXPECT_EQ(
      Linhas(empresa.Caminho("ES_HIST"), {R"("COD_REG": 9, "EVENTO": "S-1010")", R"("DATA": null)"})
          .size(),
      1u);
}

// The service holds a batch whose rows could not all be written (the history's index refuses
// every write from the first row on): the batch is kept, and the next start writes the rows
// still missing, each once, with its identifier, and the index agrees again.
TEST_F(Historico, ABatchTheHistoryCouldNotTakeIsKeptAndWrittenByTheNextStart) {
  // The same three rows as in EnviaLote, but staged here one by one, because that helper asserts
  // that the recording succeeds.
  const std::string ids[] = {kIdFolha, kIdContrato, kIdTsv};
  dm.IncluirRegistro_Vt_Envio(1, 52, "Remuneração 2018-07", "S-1200", "12");
  dm.IncluirRegistro_Vt_Envio(2, 59, "Contrato", "S-2206", "12");
  dm.IncluirRegistro_Vt_Envio(1, 65, "TSV 2018-07", "S-1200", "01234");
  for (int i = 0; i < 3; ++i)
    dm.vt_esENVIO()[i].NR_ID = ids[i];
  std::string mensagem;
  dm.OnMensagem = [&](const std::string& m) { mensagem = m; };
  // From the first index write on, every write is refused. The switch is static and so holds for
  // the whole process.
  platform::CdxFile::failAfterWrites(0, true);
  // The result is kept in a variable and checked only after the switch is off again. A check that
  // left the test in between would let the later tests run with a failing index.
  const bool gravado = dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", kProtocolo,
                                                "1.4.0", "Lote Recebido com Sucesso.");
  platform::CdxFile::failAfterWrites(-1);
  EXPECT_FALSE(gravado);
  EXPECT_TRUE(mensagem.starts_with("Situação Atípica encontrado no Sistema")) << mensagem;
  // The caller is told of the failure, but the batch is not lost: it can be found by its protocol.
  EXPECT_TRUE(dm.LotePendenteGuardado(kProtocolo));
  // Lets go of the company, so that the modules below stand for new starts of the program.
  dm.Desconecta();

  // The first start writes the batch and names its protocol; the second finds nothing left.
  // Without the second round, a batch written again at each start would go unnoticed.
  for (int inicio = 0; inicio < 2; ++inicio) {
    TDMeSocial proximo;
    proximo.Conecta(empresa.firma1, empresa.firma0);
    EXPECT_EQ(proximo.GravaLotesPendentes(),
              inicio == 0 ? std::vector<std::string>{kProtocolo} : std::vector<std::string>{});
    EXPECT_FALSE(proximo.LotePendenteGuardado(kProtocolo));
  }
  // Exactly one row for each staged event, with the codes 6 to 8 that an untroubled recording
  // would have given. The deleted row 5 is not among them, as this reading leaves deleted rows out
  // while the Python dump counts them.
  const DbfRowSet hist = DbfRowSet::Read(*platform::DbfTable::Open(empresa.Caminho("ES_HIST")));
  EXPECT_EQ(Chaves(hist, {"COD_REG", "REGISTRO", "PROTOCOLO", "PERAPUR", "VERS_LOTE", "HORA"}),
            (std::vector<std::string>{
                "1/1/P0/2018-06//", "6/12/" + std::string(kProtocolo) + "/2018-07/1.4.0/10:30:00",
                "7/12/" + std::string(kProtocolo) + "/2018-07/1.4.0/10:30:00",
                "8/01234/" + std::string(kProtocolo) + "/2018-07/1.4.0/10:30:00"}));
  // The date and the hour are those of the sending, kept with the batch, not those of the start
  // that wrote it.
  EXPECT_EQ(hist.rows()[1].GetDate("DATA"), platform::EncodeDate(2018, 7, 12));
  // Sorted by code, because the order in which the identifiers were stored is not part of what is
  // promised.
  const DbfRowSet idsGravados =
      DbfRowSet::Read(*platform::DbfTable::Open(empresa.Caminho(TDMeSocial::kTabelaIds)))
          .OrderBy({"COD_REG"});
  EXPECT_EQ(Chaves(idsGravados, {"COD_REG", "NR_ID"}),
            (std::vector<std::string>{"6/" + std::string(kIdFolha), "7/" + std::string(kIdContrato),
                                      "8/" + std::string(kIdTsv)}));
  empresateste::EsperaTagsDoHistorico(empresa.firma1);
}

TEST_F(Historico, AnAnswerWithoutProtocolWritesNoHistory) {
  dm.IncluirRegistro_Vt_Envio(1, 52, "Remuneração", "S-1200", "12");
  // A refused batch has no protocol. The call still succeeds and the staged rows take the answer's
  // description, but the history keeps its two rows from the fixture.
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("402", "", "", "", "", "Lote recusado"));
  EXPECT_EQ(dm.vt_esENVIO()[0].DESCRICAO, "Lote recusado");
  EXPECT_EQ(PythonDump(empresa.Caminho("ES_HIST")).size(), 2u);

  std::string mensagem;
  dm.OnMensagem = [&](const std::string& m) { mensagem = m; };
  // 31 February is no date, so the recording fails and says so through the message handler. The
  // empty dates used elsewhere are accepted.
  EXPECT_FALSE(dm.VT_Atualiza_Protocolo("201", "31/02/2018", "", "P1", "", ""));
  EXPECT_TRUE(mensagem.starts_with("Situação Atípica encontrado no Sistema")) << mensagem;
}

TEST_F(Historico, ReceiptsGoToTheRowsOfTheirIdentifiersEvenWithTheSameKey) {
  EnviaLote(true);
  // The contract change answers first; its key and tail are the pay's too.
  auto contrato = dm.Grava_Consulta_Protocolo(kIdContrato, kProtocolo, "201",
                                              "1.2.0000000000000000702", "Sucesso.");
  ASSERT_TRUE(contrato);
  EXPECT_EQ(contrato->GetInteger("COD_REG"), 7);
  auto folha = dm.Grava_Consulta_Protocolo(kIdFolha, kProtocolo, "201", "1.2.0000000000000000701",
                                           "Sucesso.");
  ASSERT_TRUE(folha);
  EXPECT_EQ(folha->GetInteger("COD_REG"), 6);
  auto tsv =
      dm.Grava_Consulta_Protocolo(kIdTsv, kProtocolo, "201", "1.2.0000000000000000703", "Sucesso.");
  ASSERT_TRUE(tsv);
  EXPECT_EQ(tsv->GetInteger("COD_REG"), 8);

  const std::string hist = empresa.Caminho("ES_HIST");
  // Here the event's own code and description reach the row that was stored with both fields
  // empty.
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 6,)", R"("NR_RECIBO": "1.2.0000000000000000701")",
                          R"("COD_RET": "201", "DESCRICAO": "Sucesso.")"})
                .size(),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 7,)", R"("NR_RECIBO": "1.2.0000000000000000702")"}).size(),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 8,)", R"("NR_RECIBO": "1.2.0000000000000000703")"}).size(),
            1u);
  // The worker without bond links back to the history row.
  EXPECT_EQ(Linhas(empresa.Caminho("FOAUTONO"), {R"("CODAUT_AUT": "01234", "CDES_REG": 8)"}).size(),
            1u);
  empresateste::EsperaTagsDoHistorico(empresa.firma1);
}

TEST_F(Historico, WithoutIdentifiersTheTailAndEventDecideAndTheFallbackNeedsOneRowLeft) {
  EnviaLote(false);
  // The tail "00012" fits both rows of employee 12; the event tells them apart.
  auto contrato =
      dm.Grava_Consulta_Protocolo(kIdContrato, kProtocolo, "201", "R-CONTRATO", "ok", "S-2206");
  ASSERT_TRUE(contrato);
  // The event passed as the last argument leaves only the S-2206 row, number 7, of the two that
  // fit the tail.
  EXPECT_EQ(contrato->GetInteger("COD_REG"), 7);
  // A TSV tail "81234" reaches the worker's five-digit key, not a row of another kind.
  auto tsv = dm.Grava_Consulta_Protocolo(kIdTsv, kProtocolo, "201", "R-TSV", "ok");
  ASSERT_TRUE(tsv);
  EXPECT_EQ(tsv->GetInteger("COD_REG"), 8);

  // An identifier no row's key matches: the only row left without a receipt takes it.
  auto resto = dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300099999", kProtocolo,
                                           "201", "R-FOLHA", "ok");
  ASSERT_TRUE(resto);
  // Rows 7 and 8 already have receipts, so row 6 is the only one left under this protocol and
  // there is no doubt whose answer this is.
  EXPECT_EQ(resto->GetInteger("COD_REG"), 6);
  // Nothing is left: a further unmatched event changes nothing.
  EXPECT_FALSE(dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300099998", kProtocolo,
                                           "201", "R-OUTRO", "ok"));
  EXPECT_TRUE(Linhas(empresa.Caminho("ES_HIST"), {"R-OUTRO"}).empty());
}

TEST_F(Historico, TwoUnmatchedRowsReceiveNothing) {
  // Two rows without receipts under one protocol: the fallback to "the only row left" does not
  // apply, and taking either would be a guess.
  dm.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0100");
  dm.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0200");
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "", "", "P5", "", ""));
  EXPECT_FALSE(dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300099999", "P5", "201",
                                           "R-X", "ok"));
  // An empty identifier matches no row and is treated the same way.
  EXPECT_FALSE(dm.Grava_Consulta_Protocolo("", "P5", "201", "R-X", "ok"));
  EXPECT_TRUE(Linhas(empresa.Caminho("ES_HIST"), {"R-X"}).empty());
  // A matched event with an empty receipt writes its code and description, and no link.
  auto r =
      dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300000100", "P5", "401", "", "Erro");
  // The tail 00100 reaches the four-digit key 0100, so the number of leading zeros does not
  // matter.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetText("REGISTRO"), "0100");
  EXPECT_EQ(Linhas(empresa.Caminho("ES_HIST"),
                   {R"("REGISTRO": "0100")", R"("COD_RET": "401", "DESCRICAO": "Erro")"})
                .size(),
            1u);
  // Both rubrics are still without a link: an answer without a receipt does not mark the record as
  // sent.
  EXPECT_EQ(Linhas(empresa.Caminho("EVENTOS"), {R"("CDES_REG": null)"}).size(), 2u);
}

// A receipt the history holds for one row is not given to another: the service holds that
// row's identifier for another event, so the row is recorded as such (no receipt, no link), no
// longer waits, and the line names both.
TEST_F(Historico, AReceiptAnotherRowHoldsIsNotRecordedAndTheRowEndsItsWaitAsIdTaken) {
  EnviaLote(true);
  // This receipt is in the history from the fixture, so giving it to row 6 must collide.
  const std::string antigo = "1.1.0000000000000000001"; // COD_REG 1's
  // Searching and recording are called apart here, so that the recording's own return value and
  // its line about the collision can be checked.
  auto folha = dm.LocalizaConsultaProtocolo(kIdFolha, kProtocolo);
  ASSERT_TRUE(folha);
  std::string colisao;
  // With the last argument given, the line goes to that string, and it must name the row that
  // holds the receipt as well as the one refused.
  EXPECT_FALSE(dm.GravaResultadoConsulta(*folha, "201", antigo, "Sucesso.", &colisao));
  for (const char* parte : {"1.1.0000000000000000001", "COD_REG 1 (S-1000", "COD_REG 6 (S-1200",
                            "com outro identificador"})
    EXPECT_NE(colisao.find(parte), std::string::npos) << colisao;
  const std::string hist = empresa.Caminho("ES_HIST");
  // Only the first holder keeps the receipt. The refused row gets the code "DUP", an empty receipt
  // and a description that quotes the receipt, so the reason can be read in the history itself.
  EXPECT_EQ(Linhas(hist, {R"("NR_RECIBO": ")" + antigo}).size(), 1u);
  const auto tomada = Linhas(hist, {R"("COD_REG": 6,)", R"("COD_RET": "DUP")"});
  ASSERT_EQ(tomada.size(), 1u);
  EXPECT_NE(tomada[0].find(R"("NR_RECIBO": "")"), std::string::npos) << tomada[0];
  EXPECT_NE(tomada[0].find("Identificador tomado: Recibo " + antigo), std::string::npos)
      << tomada[0];

  // Two events of one answer given one receipt: the first takes it, the second is recorded as
  // taken, told through the module's messages when the caller asks for no line.
  std::vector<std::string> mensagens;
  dm.OnMensagem = [&](const std::string& m) { mensagens.push_back(m); };
  // Both rows are found before either is recorded, so the copy of the second is older than the
  // first one's receipt. The collision must still be seen.
  auto contrato = dm.LocalizaConsultaProtocolo(kIdContrato, kProtocolo);
  auto tsv = dm.LocalizaConsultaProtocolo(kIdTsv, kProtocolo);
  ASSERT_TRUE(contrato && tsv);
  EXPECT_TRUE(dm.GravaResultadoConsulta(*contrato, "201", "1.1.77", "Sucesso."));
  EXPECT_FALSE(dm.GravaResultadoConsulta(*tsv, "201", "1.1.77", "Sucesso."));
  // One message only: the first recording succeeded in silence, and the refusal names row 7 as the
  // holder.
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_NE(mensagens[0].find("COD_REG 7 (S-2206"), std::string::npos) << mensagens[0];
  // The same receipt again for the row that has it is no collision.
  EXPECT_TRUE(dm.GravaResultadoConsulta(*contrato, "201", "1.1.77", "Sucesso."));
  EXPECT_EQ(Linhas(hist, {R"("NR_RECIBO": "1.1.77")"}).size(), 1u);

  // Row 7 has its receipt and rows 6 and 8 are marked as taken, so none of the three is waiting
  // any more.
  std::set<int> pendentes;
  for (const TPendente& p : dm.Pendentes())
    pendentes.insert(p.codReg);
  EXPECT_TRUE(!pendentes.count(6) && !pendentes.count(7) && !pendentes.count(8));
  // The row of worker 01234 has no receipt, but its "DUP" code keeps it from counting as pending
  // for the month.
  EXPECT_FALSE(dm.RegistroPendente(65, "01234", "2018-07"));
  // Neither taken row is linked from its record: the record is still to send.
  EXPECT_TRUE(
      Linhas(empresa.Caminho("FOAUTONO"), {R"("CODAUT_AUT": "01234", "CDES_REG": 8)"}).empty());
}

TEST_F(Historico, BackLinksPointAtTheNewestRowAndThePreliminaryReceiptGoesApart) {
  // Two rows for the same employee, an option 1 and an option 2, set up the contest for one link
  // field. The other two rows go to a field and a folder of their own.
  dm.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200", "1");
  dm.IncluirRegistro_Vt_Envio(2, 51, "Admissão", "S-2200", "1");
  dm.IncluirRegistro_Vt_Envio(1, 78, "Preliminar", "S-2190", "3");
  dm.IncluirRegistro_Vt_Envio(1, 48, "Função", "S-1030", "10");
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "", "", "P7", "", ""));

  // Rows 6 to 9. The newer admission row's receipt is recorded before the older one's.
  const auto novo = dm.adsq_Consulta_Protocolo_ES_HIST("7").rows().front();
  // Row 7 is linked first; row 6 is then refused because its code is older than the one linked.
  // Answers may arrive in any order, and the link must not go back to an older row.
  EXPECT_TRUE(dm.AtualizaTabela(51, "1", 2, 7, &novo));
  EXPECT_FALSE(dm.AtualizaTabela(51, "1", 1, 6));
  const std::string funciona = empresa.Caminho("FUNCIONA");
  EXPECT_EQ(Linhas(funciona, {R"("CODIGO_FUN": 1,)", R"("CDES_REG": 7)"}).size(), 1u);

  // The preliminary registration keeps its receipt apart from the link.
  auto prelim = dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300000003", "P7", "201",
                                            "1.2.0000000000000000990", "ok");
  ASSERT_TRUE(prelim);
  EXPECT_EQ(prelim->GetInteger("COD_REG"), 8);
  // The link field stays null: the receipt of the S-2190 goes to REG_PRELIM, so the employee is
  // not taken for one whose admission was sent.
  EXPECT_EQ(Linhas(funciona, {R"("CODIGO_FUN": 3,)", R"("CDES_REG": null)",
                              R"("REG_PRELIM": "1.2.0000000000000000990")"})
                .size(),
            1u);

  // Positions live in the shared-tables folder here.
  ASSERT_TRUE(dm.Grava_Consulta_Protocolo("ID1112223330000002018071210300000010", "P7", "201",
                                          "R-FUNCAO", "ok"));
  EXPECT_EQ(Linhas(empresa.firma0 + "/FUNCAO", {R"("COD_FUNC": 10,)", R"("CDES_REG": 9)"}).size(),
            1u);
  // The company's own FUNCAO table must stay untouched, which shows that the folder was chosen and
  // not just the first table found.
  EXPECT_EQ(Linhas(empresa.Caminho("FUNCAO"), {R"("CDES_REG": null)"}).size(), 1u);

  // Kinds without a link, and keys not found.
  EXPECT_TRUE(dm.AtualizaTabela(52, "12", 1, 6));
  // The call above, of a kind with nothing to link, counts as done and gives true. These two kinds
  // have a link, but no record is found for the key, and that gives false.
  EXPECT_FALSE(dm.AtualizaTabela(59, "12", 1, 6));
  EXPECT_FALSE(dm.AtualizaTabela(51, "777", 1, 6));
}

// Two processes record their batches in one company at once, as two operators (or a shortcut
// that skips the single-user lock) do: every row gets a code of its own, its identifier beside
// it, and the history's index stays current for both, so no opening rebuilds it.
TEST(HistoricoConcorrente, TwoProcessesRecordingAtOnceGiveDistinctCodes) {
  // Enough recordings for the two processes to overlap many times. It must stay below 10000, or
  // the keys of process 1 would run into those of process 2.
  constexpr int kGravacoes = 1000;
  Empresa empresa({{"1", "S-1000", "56", "1", "1", "P0", "2018-06", "R0"}});
  // "ID", one digit for the process and 33 digits for the number make 36 characters, which fit in
  // the buffer with the terminator. The checks below take the process back from that single digit,
  // so it must be below 10.
  const auto id = [](int processo, int i) {
    char s[40];
    std::snprintf(s, sizeof s, "ID%d%033d", processo, i);
    return std::string(s);
  };

  // The pipe is the starting gate: nothing is ever written to it, and its closing lets both
  // children go at once.
  int largada[2];
  ASSERT_EQ(pipe(largada), 0);
  std::vector<pid_t> filhos;
  for (int processo = 1; processo <= 2; ++processo) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's work runs inside this wrapper, whose result becomes the exit code, so the
      // child does not go on into the rest of the test.
      testenv::CorpoDoFilho([&] {
        // The child must close its copy of the writing end: a pipe reports its end only when every
        // writer has closed, and its own copy would keep it waiting for ever.
        close(largada[1]);
        int refeitos = 0;
        // Counts the log lines that tell of a rebuilt index. The log is set before the module
        // connects, so a rebuild at the first opening counts too.
        platform::SetCdxLog([&](const std::string& l) {
          if (l.find("refeito") != std::string::npos)
            ++refeitos;
        });
        TDMeSocial dm;
        dm.OnMensagem = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
        dm.Conecta(empresa.firma1, empresa.firma0);
        char c;
        // A return of 0 is the end of the pipe. Anything else means that the gate failed, and the
        // child ends with code 3.
        if (read(largada[0], &c, 1) != 0) // both start when the pipe closes
          return 3;
        for (int i = 0; i < kGravacoes; ++i) {
          dm.LimpaVt_Envio();
          // One-row batches, so that each turn competes for a new code. The keys run from 10000
          // for process 1 and from 20000 for process 2, so a key alone tells who wrote the row.
          dm.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200",
                                      std::to_string(processo * 10000 + i));
          dm.vt_esENVIO()[0].NR_ID = id(processo, i);
          if (!dm.VT_Atualiza_Protocolo("201", "", "", "P" + std::to_string(processo), "1.4.0", ""))
            return 1;
        }
        // A fresh opening finds both tags current.
        TDMeSocial outro;
        // The other process may still be recording at this point. The index must look current even
        // then, or this opening would rebuild it and the child would end with code 2.
        outro.Conecta(empresa.firma1, empresa.firma0);
        outro.Tabela("ES_HIST");
        return refeitos == 0 ? 0 : 2;
      });
    }
    filhos.push_back(pid);
  }
  close(largada[0]);
  // The clock starts before the gate opens, so the time covers all the recordings but not the
  // forks.
  const auto inicio = std::chrono::steady_clock::now();
  // The parent holds the last writing end, as each child closes its own copy; closing it starts
  // them both.
  close(largada[1]);
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "exit " << WEXITSTATUS(status)
        << " (1: a recording failed, 2: an index was rebuilt, 125: it threw)";
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - inicio)
                      .count();
  std::printf("2 x %d recordings in %lld ms\n", kGravacoes, static_cast<long long>(ms));

  auto hist =
      platform::DbfTable::Open(empresa.Caminho("ES_HIST"), platform::DbfTable::Mode::ReadOnly);
  // The 2000 recorded rows and the one from the fixture: no row was lost or overwritten by the
  // other process.
  ASSERT_EQ(hist->RecordCount(), 2u * kGravacoes + 1);
  std::map<int, std::string> registroDoCodigo;
  int alternancias = 0;
  std::string anterior;
  // Starts at record 2 to leave out the fixture's row.
  for (uint32_t n = 2; n <= hist->RecordCount(); ++n) {
    const auto r = hist->Read(n);
    const std::string protocolo = r.GetText("PROTOCOLO");
    // Counts the places where two neighbouring rows come from different processes: P1, P1, P2, P1
    // gives 2. It is printed and not checked, because it depends on how the system schedules the
    // children.
    alternancias += !anterior.empty() && protocolo != anterior;
    anterior = protocolo;
    // emplace gives false for a code already in the map, so a code handed out twice fails here
    // with its number.
    EXPECT_TRUE(registroDoCodigo.emplace(r.GetInteger("COD_REG"), r.GetText("REGISTRO")).second)
        << "code " << r.GetInteger("COD_REG") << " given twice";
  }
  std::printf("the two processes took turns %d times\n", alternancias);
  EXPECT_EQ(registroDoCodigo.size(), 2u * kGravacoes);
  // With 2000 different codes, a smallest of 2 and a largest of 2001 prove that there are no gaps
  // either.
  EXPECT_EQ(registroDoCodigo.begin()->first, 2);
  EXPECT_EQ(registroDoCodigo.rbegin()->first, 2 * kGravacoes + 1);

  // Each identifier is kept with the row of its own record.
  auto ids = platform::DbfTable::Open(empresa.Caminho(TDMeSocial::kTabelaIds),
                                      platform::DbfTable::Mode::ReadOnly);
  ASSERT_EQ(ids->RecordCount(), 2u * kGravacoes);
  std::set<int> codigos;
  for (uint32_t n = 1; n <= ids->RecordCount(); ++n) {
    const auto r = ids->Read(n);
    const std::string nrId = r.GetText("NR_ID");
    // Takes the identifier apart again: character 2 is the process, and the rest is the number,
    // whose leading zeros stoi accepts.
    const int processo = nrId[2] - '0', i = std::stoi(nrId.substr(3));
    const int codigo = static_cast<int>(r.GetInteger("COD_REG"));
    codigos.insert(codigo);
    // Process 2 with number 7 must lead, through its code, to the history row with key 20007. A
    // code read by one process and used by the other would break this pair.
    EXPECT_EQ(registroDoCodigo[codigo], std::to_string(processo * 10000 + i)) << nrId;
  }
  EXPECT_EQ(codigos.size(), 2u * kGravacoes);

  // Receipts go to their own rows, and both tags hold every row.
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  for (int processo = 1; processo <= 2; ++processo)
    for (int i : {0, 1, kGravacoes / 2, kGravacoes - 1}) {
      // A sample of the first two, the middle and the last identifier of each process, searched
      // through a newly connected module.
      auto linha = dm.Grava_Consulta_Protocolo(id(processo, i), "P" + std::to_string(processo),
                                               "201", "R" + id(processo, i).substr(20), "ok");
      ASSERT_TRUE(linha);
      EXPECT_EQ(linha->GetText("REGISTRO"), std::to_string(processo * 10000 + i));
    }
  empresateste::EsperaTagsDoHistorico(empresa.firma1);
}

TEST(HistoricoBusca, NewestReceiptedRowOfARecordAndExclusions) {
  // Row 23 is the newest of kind 51, key 1, but its receipt is blank, and row 21 has the same key
  // under another kind. Neither may be the answer to a search for kind 51.
  Empresa empresa({{"20", "S-2200", "51", "1", "1", "P1", "2018-07", "R1"},
                   {"21", "S-2206", "59", "1", "2", "P1", "2018-07", "R2"},
                   {"22", "S-2200", "51", "1", "3", "P2", "2018-07", "R3"},
                   {"23", "S-2200", "51", "1", "2", "P3", "2018-08", " "},
                   {"24", "S-1010", "49", "0100", "1", "P1", "2018-07", "R4"},
                   {"25", "S-1010", "49", "0100", "2", "P2", "2018-08", "R5"}});
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);

  auto r = dm.BuscaUltimoCD_Es_Hist(51, "1");
  ASSERT_TRUE(r);
  // Row 22 is found although its option is 3, an exclusion: this search returns the newest row
  // with a receipt, whatever its option.
  EXPECT_EQ(r->GetInteger("COD_REG"), 22);
  EXPECT_EQ(dm.BuscaUltimoCod_Es_Hist(51, "1"), 0) << "the last receipted row is an exclusion";
  // Rows 24 and 25 both have receipts; the newer one wins, and its option 2 is no exclusion. On
  // the next line the record has no rows at all, which also gives 0.
  EXPECT_EQ(dm.BuscaUltimoCod_Es_Hist(49, "0100"), 25);
  EXPECT_EQ(dm.BuscaUltimoCod_Es_Hist(51, "3"), 0);
  EXPECT_FALSE(dm.BuscaUltimoCD_Es_Hist_Mes(51, "1", "2018-08")) << "no receipt that month";
  auto julho = dm.BuscaUltimoCD_Es_Hist_Mes(49, "0100", "2018-07");
  ASSERT_TRUE(julho);
  // The month narrows the search before the newest is taken: row 25 is newer but belongs to
  // August.
  EXPECT_EQ(julho->GetInteger("COD_REG"), 24);
}

// A period-control event is owed when its newest row for its month is a release or "not at
// eSocial under its identifier" (the previous version's spelling too); the list goes by month,
// the reopening before the closing, and holds no other event.
TEST(HistoricoBusca, PeriodControlEventsOwedByTheirNewestRowOfEachMonth) {
  Empresa empresa({{"40", "S-1299", "0", "", "1", "P1", "2018-07", " "},
                   {"41", "S-1299", "0", "", "1", "", "2018-07", " "},
                   {"42", "S-1298", "0", "", "1", "", "2018-07", " "},
                   {"43", "S-1299", "0", "", "1", "", "2018-06", " "},
                   {"44", "S-1299", "0", "", "1", "P2", "2018-06", "1.2.0000000000000000044"},
                   {"45", "S-1295", "0", "", "1", "", "2018-05", " "},
                   {"46", "S-1200", "52", "12", "1", "", "2018-07", " "}});
  {
    // The return codes are set here by COD_REG, since the rows above do not carry them. A row
    // added above needs an entry here, or at() throws.
    const std::map<long, std::string> codigos = {{40, "401"}, {41, "LIB"}, {42, "DUP"},
                                                 {43, "LIB"}, {44, "201"}, {45, "LIBERADO"},
                                                 {46, "LIB"}};
    auto hist = platform::DbfTable::Open(empresa.Caminho("ES_HIST"));
    for (uint32_t n = 1; n <= hist->RecordCount(); ++n) {
      platform::DbfRecord r = hist->Read(n);
      r.SetText("COD_RET", codigos.at(r.GetInteger("COD_REG")));
      hist->Update(r);
    }
  }
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  // Traced by month: in 2018-05 LIBERADO is reported as LIB. In 2018-06 row 44 has a receipt and
  // overrides the release in row 43. In 2018-07 row 41 overrides the 401 of row 40, and S-1298
  // comes before S-1299. The S-1200 row is released too, but is no period-control event.
  std::vector<std::string> devidos;
  for (const TControleDevido& d : dm.ControlesDevidos())
    devidos.push_back(d.evento + " " + d.perapur + " " + d.codigo);
  EXPECT_EQ(devidos, (std::vector<std::string>{"S-1295 2018-05 LIB", "S-1298 2018-07 DUP",
                                               "S-1299 2018-07 LIB"}));
}

TEST(HistoricoTotalizador, BasesAndContributionsOncePerKey) {
  Empresa empresa({{"30", "S-1200", "52", "12", "1", "P1", "2018-07", "R1"}});
  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  // The row is copied out, because the set it comes from lasts only until the end of this
  // statement.
  const auto hist = dm.adsq_Consulta_Protocolo_ES_HIST("30").rows().front();

  // The first value for a key stays: the 999 that follows, for the same category and type, changes
  // nothing. The third call has another type and writes a row of its own even though its value is
  // zero.
  dm.Grava_Bases_S5001(hist, "101", 11, 1234.56789);
  dm.Grava_Bases_S5001(hist, "101", 11, 999);
  dm.Grava_Bases_S5001(hist, "101", 12, 0);
  // Mind the order of the amounts: the first one, 10.5, is stored in VRDESCSEG and the second,
  // 110.25, in VRCPSEG.
  dm.Grava_Contribuicoes_S5001(hist, "108201", 10.5, 110.25);
  dm.Grava_Contribuicoes_S5001(hist, "108201", 1, 1);

  const auto bases = PythonDump(empresa.Caminho("ES_HINFB"));
  ASSERT_EQ(bases.size(), 2u);
  // Code, kind and key come from the history row, but the event is 5001 and not the row's S-1200.
  // The value is rounded to four decimals: 1234.56789 becomes 1234.5679.
  EXPECT_NE(bases[0].find(R"("COD_REG": 30, "EVENTO": "5001", "TIPO_REG": 52, "REGISTRO": "12", )"
                          R"("CATEGOR": "101", "TIPO": "11", "VALOR": 1234.5679)"),
            std::string::npos)
      << bases[0];
  EXPECT_NE(bases[1].find(R"("TIPO": "12", "VALOR": 0.0000)"), std::string::npos) << bases[1];
  const auto contrib = PythonDump(empresa.Caminho("ES_HINFC"));
  ASSERT_EQ(contrib.size(), 1u);
  EXPECT_NE(contrib[0].find(R"("TPCR": "108201", "VRCPSEG": 110.2500, "VRDESCSEG": 10.5000)"),
            std::string::npos)
      << contrib[0];
}

} // namespace

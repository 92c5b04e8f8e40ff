// The month of July 2018: statements and payments built from each worker's pay items and the 2018
// contribution table, written to the monthly tables with the periodic records beside them.

#include "DemoFolha.h"

#include "DemoNumeros.h"

#include "DemoCompany.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfField.h"
#include "platform/DbfTable.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;
using platform::DbfValue;

namespace demo {

namespace {

// Values are given as text; the column's type decides how they are stored. Columns a table
// does not have are left out, so the rows survive changes of the registers' layout.
void AppendRows(DbfTable& table, const std::vector<Row>& rows) {
  // An empty list adds nothing, which is how Write leaves a table created but without rows.
  for (const Row& row : rows) {
    DbfRecord r = table.NewRecord();
    for (const auto& [name, value] : row)
      if (r.layout().FieldIndex(name))
        r.Set(name, DbfValue::Text(value));
    table.Append(r);
  }
}

// Makes the table anew from its definition and fills it. The path comes from the definition, not
// from the `file` argument, which serves only to look the definition up.
void Write(const std::string& root, const std::string& file, const std::vector<Row>& rows) {
  const TableDef& def = Table(file);
  AppendRows(*CreateTable(FolderOf(root, def.folder), def), rows);
}

// Adds to a table that must already be in the company folder. Nothing here looks for a row with
// the same code, so running the same append twice asks for the same rows twice.
void Append(const std::string& root, const std::string& file, const std::vector<Row>& rows) {
  const TableDef& def = Table(file);
  AppendRows(*DbfTable::Open((fs::path(FolderOf(root, def.folder)) / def.file).string()), rows);
}

// A large table at once: `count` rows made one at a time by `row` go to the file in large
// writes, without the product's index files, which a program reading the table does without.
void WriteAtOnce(const std::string& root, const std::string& file, std::size_t count,
                 const std::function<Row(std::size_t)>& row) {
  // The steps below have a fixed order: old index files and table go first, then an empty table
  // supplies the header and record layout, then the records are written behind it, and the record
  // count is put in the header last.
  const TableDef& def = Table(file);
  const fs::path path = fs::path(FolderOf(root, def.folder)) / def.file;
  const std::string stem = fs::path(def.file).stem().string();
  for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
    if (t.table == stem)
      for (const std::string& f : t.files)
        fs::remove(path.parent_path() / f);
  // The old table goes together with its index files, since indexes of the former rows would not
  // match the new ones.
  fs::remove(path);
  // The opener is a static setting of DbfTable, not one of this table, so it is emptied before
  // Create and set again at the end of the function.
  platform::DbfTable::SetIndexOpener({});
  auto table = DbfTable::Create(path.string(), def.fields, platform::DbfFlavor::FoxPro, def.page);
  // A second stream on the same file: `table` stays open only to give the header length and blank
  // records, while the bytes themselves go through `f`.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // The first record begins right after the header, so the writing starts there and runs on
  // without gaps.
  f.seekp(table->headerLength());
  std::string records;
  for (std::size_t i = 0; i < count; ++i) {
    DbfRecord r = table->NewRecord();
    // Unlike AppendRows, this does not ask first whether the table has the column, so `row` should
    // name only columns of the definition.
    for (const auto& [name, value] : row(i))
      r.Set(name, DbfValue::Text(value));
    records += r.raw();
    // Flushes once the buffer passes 1 MiB (1,048,576 bytes) and again at the last record, so that
    // no remainder stays behind. With a count of zero the loop does not run and the file holds a
    // header alone.
    if (records.size() > (1u << 20) || i + 1 == count) {
      f.write(records.data(), static_cast<std::streamsize>(records.size()));
      records.clear();
    }
  }
  // A DBF file ends with the byte 1A after its last record.
  f.put('\x1A');
  // The records bypassed the table object, so the header does not know of them yet. The count is
  // laid out by hand as four bytes, lowest first: 100000 is 000186A0 in hexadecimal and becomes A0
  // 86 01 00. It has to fit in 32 bits.
  const auto n = static_cast<uint32_t>(count);
  const char le[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                      static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
  // The DBF header keeps its record count in the four bytes from offset 4. Writing there
  // overwrites these bytes and leaves the rest of the header as Create made it.
  f.seekp(4);
  f.write(le, 4);
  if (!f)
    throw platform::EDbfError("não foi possível gravar " + path.string());
  // Puts the CDX opener back, so that tables opened after this one are kept with their indexes
  // again.
  platform::DbfTable::SetIndexOpener(platform::CdxIndexOpener());
}

// Loads the whole table as it stands at the call. Rows appended later do not show up in the
// result, so the callers below read a table again when they need its new rows.
std::vector<DbfRecord> Read(const std::string& root, const std::string& file) {
  const TableDef& def = Table(file);
  return DbfTable::Open((fs::path(FolderOf(root, def.folder)) / def.file).string())->ReadAll();
}

// Character columns of a DBF are padded with blanks on the right, so codes must pass through here
// before they are compared or used as map keys. Blanks on the left are kept.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

std::string Money(double v) {
  return platform::FormatNumber(v, 2);
}

// The month's own tax numbers, from a fixed seed of their own.
constexpr uint32_t kSementeFolha = 1207;

// Rubrics the month needs beyond the register's: each income-tax incidence the payroll
// events treat apart, the health plan (nature 9219), alimony and vacation.
const Rubric kMonthRubrics[] = {
    {"040", "Férias gozadas", "1016", "1", "11", "13"},
    {"041", "Terço constitucional de férias", "1017", "1", "11", "13"},
    {"905", "INSS sobre férias", "9201", "2", "31", "33"},
    {"910", "Pensão alimentícia", "9213", "2", "00", "51"},
    {"920", "Plano de saúde", "9219", "2", "00", "00"},
    {"950", "Depósito judicial de IRRF", "9299", "2", "00", "81"},
    {"050", "Décimo terceiro salário", "5001", "1", "12", "12"},
    {"906", "INSS sobre décimo terceiro", "9201", "2", "32", "32"},
};

// Employee contribution by the 2018 table, progressive on the salary.
double Inss(double salary) {
  // One rate applies to the whole salary, not slice by slice, and each limit still belongs to the
  // lower band: 1693.72 pays 8%, or 135.50, while 1693.73 pays 9%, or 152.44.
  double rate = salary <= 1693.72 ? 0.08 : salary <= 2822.90 ? 0.09 : 0.11;
  // The ceiling is applied before rounding to cents. A salary of 6000.00 would give 660.00 and is
  // held at 621.04, while 2000.00 gives 180.00.
  return std::round(std::min(salary * rate, 621.04) * 100) / 100;
}

// One line of a statement. Nothing checks that quantity times unit gives the total; the three are
// stored as given, and the net pay is summed from the totals alone.
struct PayItem {
  // The first character matters: Statement subtracts the totals of codes that begin with 9 and
  // adds the others.
  std::string code;
  double quantity, unit, total;
  bool paid = true; // also in the payment's rubrics
};

// Gathers the month's statements and payments in memory, with NO_REG tying each detail row to its
// parent. The row lists are public because WriteDemoPayroll adds the details of single cases to
// them; nothing reaches the disk until Write is called.
class Month {
public:
  // One statement and its payment; returns the statement's row number.
  int Statement(const std::string& cpf, const std::string& kind, const std::string& code,
                const std::string& category, const std::string& lotacao,
                const std::vector<PayItem>& items, const std::string& dmDev = "1",
                const Row& extra = {}) {
    // The number is shared by the statement, its items, and the payment made from it, so the one
    // returned to the caller serves for detail rows on either side.
    const std::string no = std::to_string(++statements_);
    Row s{{"NO_REG", no},      {"PERAPUR", "2018-07"}, {"INDAPUR", "1"},
          {"CPF", cpf},        {"TP_TRAB", kind},      {"CODTRAB", code},
          {"IDEDMDEV", dmDev}, {"CODCATEG", category}, {"CODLOTACAO", lotacao},
          {"QTDDIASAV", "0"},  {"GRAUEXP", "1"}};
    // Extra columns come after the fixed ones and replace them, which is how the 13th salary turns
    // PERAPUR into the year. They reach the statement row only, not its payment.
    for (const auto& [k, v] : extra)
      s[k] = v;
    es1200.push_back(s);
    double net = 0;
    for (const PayItem& i : items) {
      // Every item is listed in the statement, including those that are not paid; only the part
      // after the `paid` test concerns the payment.
      es1200re.push_back({{"NO_REG", no},
                          {"IDEDMDEV", dmDev},
                          {"CODIGO_EVE", i.code},
                          {"QTDE", Money(i.quantity)},
                          {"FATOR_EVE", "1"},
                          {"VR_UNIT", Money(i.unit)},
                          {"VR_TOTAL", Money(i.total)}});
      // An unpaid item is left out of both the payment's rubrics and the net, so the 120.00 of
      // item 950 does not lower what the worker receives.
      if (!i.paid)
        continue;
      es1210rp.push_back({{"NO_REG", no},
                          {"CODIGO_EVE", i.code},
                          {"QTDE", Money(i.quantity)},
                          {"VR_TOTAL", Money(i.total)}});
      // Deductions are held as positive totals and get their sign here. The self-employed worker's
      // 2400.00 under 001 less 216.00 under 901 comes to a net of 2184.00.
      net += i.code[0] == '9' ? -i.total : i.total;
    }
    // The payment gets the month and the date of 6 August whatever `extra` holds. A caller that
    // needs another period or date changes the payment row afterwards, while it is still the last
    // of es1210.
    Payment(no, cpf, kind, code, "1", "2018-07", "06/08/2018", dmDev, net);
    return statements_;
  }

  // Adds the payment row alone; its rubrics or bases are left to the caller. The reference
  // returned points into es1210, so it holds only until the next payment or statement adds a row
  // there.
  Row& Payment(const std::string& no, const std::string& cpf, const std::string& kind,
               const std::string& code, const std::string& type, const std::string& ref,
               const std::string& date, const std::string& dmDev, double net) {
    es1210.push_back({{"NO_REG", no},
                      {"PERAPUR", "2018-07"},
                      {"INDAPUR", "1"},
                      {"CPF", cpf},
                      {"TP_TRAB", kind},
                      {"CODTRAB", code},
                      {"VRDEDDEP", "0"},
                      {"PER_REF", ref},
                      {"DT_PGTO", date},
                      {"TP_PGTO", type},
                      {"INDRESBR", "S"},
                      {"IDEDMDEV", dmDev},
                      {"INDPGTOTOT", "S"},
                      {"VR_LIQUI", Money(net)}});
    return es1210.back();
  }

  // Extra payments are numbered after every statement.
  std::string NextPayment() { return std::to_string(1000 + ++payments_); }

  // The free function is named with its namespace because this member hides it. A list without
  // rows still produces its table, empty.
  void Write(const std::string& root) const {
    demo::Write(root, "ES1200.dbf", es1200);
    demo::Write(root, "ES1200RE.dbf", es1200re);
    demo::Write(root, "ES1200OE.dbf", es1200oe);
    demo::Write(root, "ES1200SA.dbf", es1200sa);
    demo::Write(root, "ES1210.dbf", es1210);
    demo::Write(root, "ES1210RP.dbf", es1210rp);
    demo::Write(root, "ES1210PA.dbf", es1210pa);
    demo::Write(root, "ES1210F.dbf", es1210f);
    demo::Write(root, "ES1210RF.dbf", es1210rf);
    demo::Write(root, "ES1210IA.dbf", es1210ia);
  }

  // es1200 has a row for each statement and es1200re one for each pay item. es1200oe holds pay
  // from another employer and es1200sa the health plan amounts, both filled by WriteDemoPayroll.
  std::vector<Row> es1200, es1200re, es1200oe, es1200sa;
  // es1210 has a row for each payment and es1210rp its paid items. The others detail special
  // payments: alimony (pa), vacation and its rubrics (f and rf), and income-tax bases (ia).
  std::vector<Row> es1210, es1210rp, es1210pa, es1210f, es1210rf, es1210ia;

private:
  int statements_ = 0;
  // Counted apart from the statements: the first extra payment is 1001 while statements start at
  // 1, so the two ranges stay distinct up to 1000 statements.
  int payments_ = 0;
};

// Draws its tax numbers from the caller's generator, so a draw added or moved before or within
// this function changes the numbers that come after it.
void WriteRural(const std::string& root, Numbers& n) {
  // Acquisitions from two individual producers and from a company under the food programme.
  Write(root, "ES_1250.dbf",
        {{{"NO_REG", "1"}, {"PERAPUR", "2018-07"}, {"INDAPUR", "1"}, {"COD_S1005", "1"}}});
  // The same process is named by the purchase from the company and by one of the sales below;
  // those rows carry amounts in the PJD columns.
  const std::string process = "10001234520184013800";
  // The three amounts are 1.2%, 0.1% and 0.2% of the gross: 12500.00 gives 150.00, 12.50 and
  // 25.00. In the third row the same shares of 40000.00 (480.00, 40.00, 80.00) stand in the
  // process columns, and the ordinary ones are zero.
  Write(root, "ES_1250P.dbf",
        {{{"NO_REG", "1"},
          {"NO_S1250", "1"},
          {"ADQ_IND", "1"},
          {"PRO_TPINS", "2"},
          {"PRO_NRINS", n.Cpf()},
          {"PRO_VRBRUT", "12500.00"},
          {"PRO_VRCPD", "150.00"},
          {"PRO_VRRATD", "12.50"},
          {"PRO_VRSEND", "25.00"}},
         {{"NO_REG", "2"},
          {"NO_S1250", "1"},
          {"ADQ_IND", "1"},
          {"PRO_TPINS", "2"},
          {"PRO_NRINS", n.Cpf()},
          {"PRO_VRBRUT", "8320.45"},
          {"PRO_VRCPD", "99.85"},
          {"PRO_VRRATD", "8.32"},
          {"PRO_VRSEND", "16.64"}},
         {{"NO_REG", "3"},
          {"NO_S1250", "1"},
          {"ADQ_IND", "3"},
          {"PRO_TPINS", "1"},
          {"PRO_NRINS", n.Cnpj()},
          {"PRO_VRBRUT", "40000.00"},
          {"PRO_VRCPD", "0"},
          {"PRO_VRRATD", "0"},
          {"PRO_VRSEND", "0"},
          {"PJD_NR", process},
          {"PJD_CODSUS", "1"},
          {"PJD_VRCPNR", "480.00"},
          {"PJD_VRRATR", "40.00"},
          {"PJD_VRSENR", "80.00"}}});
  // NO_S1250P names the acquisition a note belongs to, and the notes add up to it: 7500.00 and
  // 5000.00 make the first producer's 12500.00, and 90.00 and 60.00 its 150.00. The second
  // producer has no notes.
  Write(root, "ES_1250N.dbf",
        {{{"NO_REG", "1"},
          {"NO_S1250P", "1"},
          {"NF_SERIE", "1"},
          {"NF_NRDOC", "4411"},
          {"NF_DTEMIS", "05/07/2018"},
          {"NF_VRBRUTO", "7500.00"},
          {"NF_VRCPDPR", "90.00"},
          {"NF_RATDPR", "7.50"},
          {"NF_VRSEND", "15.00"}},
         {{"NO_REG", "2"},
          {"NO_S1250P", "1"},
          {"NF_SERIE", "1"},
          {"NF_NRDOC", "4430"},
          {"NF_DTEMIS", "19/07/2018"},
          {"NF_VRBRUTO", "5000.00"},
          {"NF_VRCPDPR", "60.00"},
          {"NF_RATDPR", "5.00"},
          {"NF_VRSEND", "10.00"}},
         {{"NO_REG", "3"},
          {"NO_S1250P", "3"},
          {"NF_SERIE", "A"},
          {"NF_NRDOC", "120"},
          {"NF_DTEMIS", "23/07/2018"},
          {"NF_VRBRUTO", "40000.00"},
          {"NF_VRCPDPR", "0"},
          {"NF_RATDPR", "0"},
          {"NF_VRSEND", "0"}}});

  // Sales of the branch's own production: retail and to companies, and to the food programme.
  Write(root, "ES_1260.dbf",
        {{{"NO_REG", "1"}, {"PERAPUR", "2018-07"}, {"INDAPUR", "1"}, {"COD_S1005", "2"}}});
  // The sale under process applies the same shares as the purchases: 18700.10 gives 224.40, 18.70
  // and 37.40.
  Write(root, "ES_1260A.dbf",
        {{{"NO_REG", "1"},
          {"NO_S1260", "1"},
          {"COM_IND", "2"},
          {"ADQ_TPINS", "2"},
          {"ADQ_NRINS", n.Cpf()},
          {"ADQ_VRCOM", "3150.00"}},
         {{"NO_REG", "2"},
          {"NO_S1260", "1"},
          {"COM_IND", "2"},
          {"ADQ_TPINS", "1"},
          {"ADQ_NRINS", n.Cnpj()},
          {"ADQ_VRCOM", "18700.10"},
          {"PJD_TP", "2"},
          {"PJD_NR", process},
          {"PJD_CODSUS", "1"},
          {"PJD_VRCPS", "224.40"},
          {"PJD_VRRATS", "18.70"},
          {"PJD_VRSENA", "37.40"}},
         {{"NO_REG", "3"},
          {"NO_S1260", "1"},
          {"COM_IND", "8"},
          {"ADQ_TPINS", "1"},
          {"ADQ_NRINS", n.Cnpj()},
          {"ADQ_VRCOM", "9999.99"}}});
  // The two notes belong to sales 2 and 3 and repeat their full values, so a change to either sale
  // must be made here too. The first sale has no note.
  Write(root, "ES_1260N.dbf",
        {{{"NO_REG", "1"},
          {"NO_S1260A", "2"},
          {"NF_SERIE", "2"},
          {"NF_NRDOC", "881"},
          {"NF_DTEMIS", "10/07/2018"},
          {"NF_VRBRUTO", "18700.10"},
          {"NF_VRCPDPR", "224.40"},
          {"NF_RATDPR", "18.70"},
          {"NF_VRSEND", "37.40"}},
         {{"NO_REG", "2"},
          {"NO_S1260A", "3"},
          {"NF_SERIE", "2"},
          {"NF_NRDOC", "902"},
          {"NF_DTEMIS", "27/07/2018"},
          {"NF_VRBRUTO", "9999.99"},
          {"NF_VRCPDPR", "0"},
          {"NF_RATDPR", "0"},
          {"NF_VRSEND", "0"}}});

  // The amounts hang together: 5400.00 and 450.00 make the 5850.00 of VRBCFGTS, and 594.00 is 11%
  // of 5400.00.
  Write(root, "ES_1270.dbf",
        {{{"NO_REG", "1"},
          {"PERAPUR", "2018-07"},
          {"INDAPUR", "1"},
          {"COD_S1020", "1"},
          {"VRBCCP_00", "5400.00"},
          {"VRBCCP_15", "0"},
          {"VRBCCP_20", "0"},
          {"VRBCCP_25", "0"},
          {"VRBCCP_13", "450.00"},
          {"VRBCFGTS", "5850.00"},
          {"VRDESCCP", "594.00"}}});
  // The port operator's complementary information, with partial substitution.
  Write(root, "ES_1280.dbf",
        {{{"NO_REG", "1"},
          {"PERAPUR", "2018-07"},
          {"INDAPUR", "1"},
          {"PERCREDCON", "2"},
          {"FATORMES", "0.75"},
          {"FATOR13", "0.75"},
          {"COD_S1005", "1"}}});
  Write(root, "ES_1300.dbf",
        {{{"NO_REG", "1"},
          {"PERAPUR", "2018-07"},
          {"INDAPUR", "1"},
          {"COD_ENT", "1"},
          {"TPCONTRIB", "2"},
          {"VRCONTRIB", "450.00"}},
         {{"NO_REG", "2"},
          {"PERAPUR", "2018-01"},
          {"INDAPUR", "2"},
          {"COD_ENT", "1"},
          {"TPCONTRIB", "1"},
          {"VRCONTRIB", "1230.00"}}});
}

// Maps each section's code to its CD_ESOCIAL, both trimmed so that a trimmed section code from an
// employee finds its entry. If a code is repeated, the last row counts.
std::map<std::string, std::string> Lotacoes(const std::string& root) {
  std::map<std::string, std::string> m;
  for (const DbfRecord& s : Read(root, "SECAO.dbf"))
    m[Trimmed(s.GetText("CODIGO_SEC"))] = Trimmed(s.GetText("CD_ESOCIAL"));
  return m;
}

} // namespace

// The rubric's own code serves as its CD_ESOCIAL too. The FGTS incidence is not part of Rubric and
// follows from the kind: 11 for kind 1, 00 for the rest. A caller that needs another value changes
// the row, as WriteDemoPayroll does for nature 5001.
Row RubricRow(const Rubric& r) {
  return {{"CODIGO_EVE", r.code},
          {"DESC_EVE", r.description},
          {"CD_ESOCIAL", r.code},
          {"NATRUBR", r.nature},
          {"TIPO_EVE", r.kind},
          {"TPRUBR", r.kind},
          {"codIncCP", r.incCp},
          {"codIncIRRF", r.incIrrf},
          {"codIncFGTS", r.kind[0] == '1' ? "11" : "00"},
          {"codIncSIND", "00"},
          {"STATUS_EVE", "S"},
          {"FATOR_EVE", "1"}};
}

// Needs the register tables in place, since it appends to them and reads employees, sections and
// dependants from them. Cases are picked by employee code, so renumbering the register's employees
// would move or lose them. It is meant for one run per folder, because its appends do not look for
// rows already there.
void WriteDemoPayroll(const std::string& root) {
  // One generator serves the whole month, WriteRural included, so the order of the draws decides
  // which person or company gets which number.
  Numbers n(kSementeFolha);
  std::vector<Row> rubrics;
  for (const Rubric& r : kMonthRubrics) {
    rubrics.push_back(RubricRow(r));
    if (std::string(r.nature) == "5001")
      rubrics.back()["codIncFGTS"] = "12";
  }
  Append(root, "EVENTOS.dbf", rubrics);
  // Plan 2 has to be registered because the statement of employee 00002 refers to it below.
  Append(root, "FOPLANO.dbf",
         {{{"COD_PLA", "2"},
           {"DESC_PLA", "Odonto Sul Mineiro"},
           {"CNPJ_PLA", n.Cnpj()},
           {"REG_ANS", "301234"}}});

  // An employee whose plan comes with him, not with his statement.
  const std::string kOwnPlan = "00003";
  {
    const TableDef& def = Table("FUNCIONA.dbf");
    // Opened directly rather than through Read, because the changed record has to be written back
    // through the same open table.
    auto funciona = DbfTable::Open((fs::path(FolderOf(root, def.folder)) / def.file).string());
    for (DbfRecord& r : funciona->ReadAll())
      if (Trimmed(r.GetText("CODIGO_FUN")) == kOwnPlan) {
        r.Set("COD_PLANO", DbfValue::Text("1"));
        funciona->Update(r);
      }
  }

  Month m;
  const auto lotacoes = Lotacoes(root);
  // Grouped by employee code, keeping the table's order within each employee.
  std::map<std::string, std::vector<DbfRecord>> dependants;
  for (const DbfRecord& d : Read(root, "FODEPEND.dbf"))
    dependants[Trimmed(d.GetText("CODIGO_FUN"))].push_back(d);

  for (const DbfRecord& e : Read(root, "FUNCIONA.dbf")) {
    const std::string code = Trimmed(e.GetText("CODIGO_FUN"));
    const std::string cpf = Trimmed(e.GetText("CPF_FUN"));
    const std::string category = Trimmed(e.GetText("CODCATEG"));
    // An employee whose section is not in SECAO falls back to LOT001.
    const std::string lotacao = lotacoes.count(Trimmed(e.GetText("SECAO_FUN")))
                                    ? lotacoes.at(Trimmed(e.GetText("SECAO_FUN")))
                                    : "LOT001";
    const double salary = e.GetNumber("SAL_CONT");
    const bool intermittent = category == "111";
    // For category 111 SAL_CONT is taken as an hourly rate and paid for 80 hours: 12.50 an hour
    // gives 1000.00. For the others it is already the month's pay, so the 30 in the quantity below
    // does not multiply it.
    const double gross = intermittent ? std::round(80 * salary * 100) / 100 : salary;
    std::vector<PayItem> items = {{"001", intermittent ? 80.0 : 30.0, salary, gross}};
    Row extra;
    // The base for item 901. It starts as the gross pay, and only the case of employee 00002 adds
    // to it.
    double taxed = gross;

    if (code == "00001") {
      // Paid nothing this month, and a judicial deposit: neither is remuneration.
      items.push_back({"030", 1, 0, 0, false});
      items.push_back({"950", 1, 120, 120, false});
    } else if (code == "00002") {
      items.push_back({"010", 10, 28.64, 286.40});
      // This is the sum of the plan rows written further down: 180.00 for the holder, 95.50 for
      // each of two children and 35.90 for the dental plan make 406.90. A different number of
      // dependants in the register would break that match.
      items.push_back({"920", 1, 406.90, 406.90});
      taxed += 286.40;
    } else if (code == kOwnPlan) {
      items.push_back({"920", 1, 150, 150});
    } else if (code == "00004") {
      items.push_back({"910", 1, 600, 600});
    } else if (code == "00006") {
      // The total is 30 times the unrounded unit, and item 041 is a third of it: 2080.33 / 3 gives
      // 693.44.
      items.push_back({"040", 30, 69.3443, 2080.33});
      items.push_back({"041", 1, 693.44, 693.44});
    } else if (code == "00010") {
      extra.emplace("INDMV", "1");
    }
    // Comes after the cases above because they may still raise the base.
    items.push_back({"901", 1, Inss(taxed), Inss(taxed)});
    const int no = m.Statement(cpf, "F", code, category, lotacao, items, "1", extra);
    const std::string noText = std::to_string(no);

    if (code == "00002") {
      // The holder and his children on the medical plan, the holder alone on the dental one.
      m.es1200sa.push_back(
          {{"NO_REG", noText}, {"COD_PLANO", "1"}, {"VLRPGTIT", "180.00"}, {"VLRPGDEP", "0"}});
      // One row for each dependant, with the holder's amount at zero. An employee without
      // dependants gets no rows here.
      for (const DbfRecord& d : dependants[code])
        m.es1200sa.push_back(
            {{"NO_REG", noText},
             {"COD_PLANO", "1"},
             {"VLRPGTIT", "0"},
             {"VLRPGDEP", "95.50"},
             {"tpDep", Trimmed(d.GetText("TP_E_DEP"))},
             {"CPFDEP", Trimmed(d.GetText("DEP_CPF"))},
             {"nmDep", Trimmed(d.GetText("NOME_DEP"))},
             {"DtNascto", platform::FormatDateTime("dd/mm/yyyy", d.GetDate("DTNASC_DEP"))}});
      m.es1200sa.push_back(
          {{"NO_REG", noText}, {"COD_PLANO", "2"}, {"VLRPGTIT", "35.90"}, {"VLRPGDEP", "0"}});
      // Must come before the advance below, whose payment would then be the last row. Two
      // dependants give 2 x 189.59 = 379.18.
      m.es1210.back()["VRDEDDEP"] = Money(189.59 * static_cast<double>(dependants[code].size()));
      // The advance of the 13th salary is a statement of its own, without plans.
      const int advance =
          m.Statement(cpf, "F", code, category, lotacao, {{"010", 5, 28.64, 143.20}}, "02");
      m.es1200sa.push_back({{"NO_REG", std::to_string(advance)},
                            {"COD_PLANO", "1"},
                            {"VLRPGTIT", "50.00"},
                            {"VLRPGDEP", "0"}});
    } else if (code == "00004") {
      // Names who receives the 600.00 deducted as item 910 in the same statement; the two amounts
      // have to be kept equal.
      m.es1210pa.push_back({{"NO_REG", noText},
                            {"CODIGO_EVE", "910"},
                            {"CPFBENIF", n.Cpf()},
                            {"DTNASCBEN", "14/09/1970"},
                            {"nmBenefic", "Rosângela Pires Gonçalves"},
                            {"VRPensao", "600.00"}});
    } else if (code == "00006") {
      // Vacation from 2 July, paid two days before.
      const std::string p = m.NextPayment();
      // The net is that of the rubrics listed below: 2080.33 + 693.44 - 305.26 = 2468.51. Payment
      // does not work it out, so the figure here and in the vacation row must follow any change to
      // them.
      m.Payment(p, cpf, "F", code, "7", "2018-07", "29/06/2018", "FER201807", 2468.51);
      m.es1210f.push_back({{"NO_REG", p},
                           {"CATEGOR", category},
                           {"DTINIGOZ", "02/07/2018"},
                           {"QTDDIAS", "30"},
                           {"VR_LIQ", "2468.51"}});
      // These rubrics go to es1210rf under the extra payment's number, apart from the items of the
      // monthly statement, which keep their own number in es1210rp.
      for (const PayItem& i : std::vector<PayItem>{{"040", 30, 69.3443, 2080.33},
                                                   {"041", 1, 693.44, 693.44},
                                                   {"905", 1, 305.26, 305.26},
                                                   {"902", 1, 0, 0}})
        m.es1210rf.push_back({{"NO_REG", p},
                              {"CODIGO_EVE", i.code},
                              {"QTDE", Money(i.quantity)},
                              {"FATOR_EVE", "1"},
                              {"VR_UNIT", Money(i.unit)},
                              {"VR_TOTAL", Money(i.total)}});
    } else if (code == "00007") {
      // A difference of June paid in August, declared by its income-tax bases.
      const std::string p = m.NextPayment();
      // PER_REF points to June while PERAPUR stays July. The net follows from the two bases below:
      // 1200.00 - 96.00 = 1104.00.
      m.Payment(p, cpf, "F", code, "9", "2018-06", "06/08/2018", "DIF201806", 1104.00);
      m.es1210ia.push_back({{"NO_REG", p}, {"TIPO_BASE", "11"}, {"VALOR_BASE", "1200.00"}});
      m.es1210ia.push_back({{"NO_REG", p}, {"TIPO_BASE", "31"}, {"VALOR_BASE", "96.00"}});
    } else if (code == "00010") {
      m.es1200oe.push_back({{"NO_REG", noText},
                            {"TPINSC", "1"},
                            {"NrInsc", n.Cnpj()},
                            {"CODCATEG", "101"},
                            {"VLRRENUMOE", "3000.00"}});
    }
  }

  // Workers without bond: the register's trainee and director, and a self-employed worker
  // paid through the payments of autonomous workers.
  Append(root, "FOCADAUT.dbf",
         {{{"CODCAD_AUT", "00003"},
           {"NOME_AUT", "Renato Lopes Vidal"},
           {"CPF_AUT", n.Cpf()},
           {"INSC_AUT", n.Pis()},
           {"CODCATEG", "701"},
           {"CBO_AUT", "715210"},
           {"DATA_NAS", "12/05/1980"},
           {"SEXO", "M"},
           {"RACACOR", "1"},
           {"ESTCIV", "1"},
           {"GRAUINSTR", "05"},
           {"DATA_ADM", "02/07/2018"},
           {"VR_SAL_AUT", "2400.00"},
           {"SECAO_AUT", "00002"},
           {"NATATIVIDA", "1"},
           {"CDES_REG", "0"}}});
  // The row just appended is the last one. It is read back for its CPF, because a second draw
  // would give the same person another number.
  const DbfRecord self = Read(root, "FOCADAUT.dbf").back();
  Append(root, "FOAUTONO.DBF",
         {{{"CODAUT_AUT", "00003"},
           {"CODIGO_AUT", "3"},
           {"CODCAD_AUT", "00003"},
           {"NOME_AUT", "Renato Lopes Vidal"},
           {"CPF_AUT", Trimmed(self.GetText("CPF_AUT"))},
           {"SECAO_AUT", "00002"},
           {"DIAS_TRAB", "12"},
           {"VRSAL_AUT", "2400.00"},
           {"VR_GPS", "264.00"},
           {"INDMV", "1"}}});
  // Read after the append, so the self-employed worker gets a statement too. The director added at
  // the end of the function is not in the table yet and therefore gets none.
  for (const DbfRecord& a : Read(root, "FOCADAUT.dbf")) {
    const std::string code = Trimmed(a.GetText("CODCAD_AUT"));
    const std::string category = Trimmed(a.GetText("CODCATEG"));
    const double pay = code == "00003" ? 2400 : a.GetNumber("VR_SAL_AUT");
    std::vector<PayItem> items = {{"001", 1, pay, pay}};
    // Category 901 is paid in full, without a contribution item.
    if (category != "901")
      items.push_back({"901", 1, Inss(pay), Inss(pay)});
    m.Statement(Trimmed(a.GetText("CPF_AUT")), "A", code, category, "LOT001", items);
  }

  // The year's 13th salary of an employee as the payroll product keeps it: a statement of the
  // year (the year as its period), and its payment written under that period too.
  for (const DbfRecord& e : Read(root, "FUNCIONA.dbf")) {
    if (Trimmed(e.GetText("CODIGO_FUN")) != "00007")
      continue;
    const double salary = e.GetNumber("SAL_CONT");
    // The section must be known here, since `at` throws for a missing one where the monthly loop
    // falls back to LOT001. The contribution is worked out on the 13th salary alone, apart from
    // the month's pay.
    m.Statement(Trimmed(e.GetText("CPF_FUN")), "F", "00007", Trimmed(e.GetText("CODCATEG")),
                lotacoes.at(Trimmed(e.GetText("SECAO_FUN"))),
                {{"050", 1, salary, salary}, {"906", 1, Inss(salary), Inss(salary)}}, "13S2018",
                {{"PERAPUR", "2018"}, {"INDAPUR", "2"}});
    // Statement has just added this payment with the monthly values, so it is still the last row
    // and can be moved to the year and to its own date.
    Row& paid = m.es1210.back();
    paid["PERAPUR"] = paid["PER_REF"] = "2018";
    paid["INDAPUR"] = "2";
    paid["DT_PGTO"] = "20/07/2018";
  }
  // Comes after the last statement and payment, because rows added to `m` later would not reach
  // the tables.
  m.Write(root);
  WriteRural(root, n);

  // A director elected at the month's end, without FGTS: registered, paid from August.
  Append(root, "FOCADAUT.dbf",
         {{{"CODCAD_AUT", "00004"},
           {"NOME_AUT", "Heloísa Drummond Vasconcelos"},
           {"CPF_AUT", n.Cpf()},
           {"INSC_AUT", n.Pis()},
           {"CODCATEG", "722"},
           {"CBO_AUT", "121010"},
           {"DATA_NAS", "03/08/1971"},
           {"SEXO", "F"},
           {"RACACOR", "1"},
           {"ESTCIV", "2"},
           {"GRAUINSTR", "9"},
           {"NAS_CODMU", "3152501"},
           {"NAS_UF", "MG"},
           {"NAS_PAIS", "105"},
           {"NAS_P_NAC", "105"},
           {"MAE_AUT", "Lúcia Drummond"},
           {"END_TP", "R"},
           {"END_AUT", "Rua Adolfo Olinto"},
           {"NRO_AUT", "312"},
           {"BAIRRO_AUT", "Centro"},
           {"CEP_AUT", "37550000"},
           {"END_CODM", "3152501"},
           {"ESTADO_AUT", "MG"},
           {"DEF_FIS", "N"},
           {"DEF_VIS", "N"},
           {"DEF_AUD", "N"},
           {"DEF_MENT", "N"},
           {"DEF_INTE", "N"},
           {"DEF_REAB", "N"},
           {"TRABAPOS", "N"},
           {"DATA_ADM", "30/07/2018"},
           {"CODFUN_AUT", "00001"},
           {"TP_SAL_AUT", "5"},
           {"VR_SAL_AUT", "15000.00"},
           {"SECAO_AUT", "00001"},
           {"NATATIVIDA", "1"},
           {"CDES_REG", "0"}}});
}

// Writes a month of any size for a folder, replacing its rubrics, employees and statements, and
// returns the number of workers. It writes no payment tables. `rubrics` must not be negative, as
// it is converted to an unsigned count; zero gives statements without items.
std::size_t WriteGeneratedMonth(const std::string& root, std::size_t workers, int rubrics) {
  Numbers n(kSementeFolha);
  std::vector<Row> events;
  // Pads with zeros to the width in the format, so worker 1 becomes 00001. The width is a minimum:
  // worker 100000 gets six digits.
  const auto code = [](const char* format, std::size_t v) {
    char s[32];
    std::snprintf(s, sizeof s, format, v);
    return std::string(s);
  };
  for (int k = 0; k < rubrics; ++k) {
    const std::string rub = code("%03zu", static_cast<std::size_t>(100 + k));
    // Every fifth rubric is a contribution: 104, 109, 114 and so on. With fewer than five rubrics
    // there is none.
    const bool contribution = k % 5 == 4;
    events.push_back({{"CODIGO_EVE", rub},
                      {"DESC_EVE", "Rubrica " + rub},
                      {"CD_ESOCIAL", rub},
                      {"NATRUBR", contribution ? "9201" : "1000"},
                      {"TIPO_EVE", contribution ? "2" : "1"},
                      {"codIncCP", "11"},
                      {"codIncIRRF", contribution ? "31" : "11"},
                      {"codIncFGTS", "11"},
                      {"codIncSIND", "00"},
                      {"STATUS_EVE", "S"}});
  }
  Write(root, "EVENTOS.dbf", events);
  // Drawn before any row is made and kept, because the employee and the statement of a worker must
  // show the same CPF though their tables are written one after the other.
  std::vector<std::string> cpfs(workers);
  for (std::string& c : cpfs)
    c = n.Cpf();
  // WriteAtOnce calls this once per row and in order, so the PIS numbers drawn inside it come out
  // the same on each run.
  WriteAtOnce(root, "FUNCIONA.dbf", workers, [&](std::size_t w) {
    const std::string c = code("%05zu", w + 1);
    return Row{{"CODIGO_FUN", c},
               {"NOME_FUN", "Trabalhador " + c},
               {"CPF_FUN", cpfs[w]},
               {"NO_PIS_FUN", n.Pis()},
               {"CD_ESOCIAL", "MAT" + c},
               {"CODCATEG", "101"},
               {"SECAO_FUN", w % 2 ? "00003" : "00001"},
               {"SINDIC_FUN", "1"},
               {"FUNCAO_FUN", "00001"},
               {"HORARIO", "00001"}};
  });
  // Row w here is the same worker as row w of FUNCIONA, and the lotação alternates in step with
  // the section given there: 00001 goes with LOT001 and 00003 with LOT002.
  WriteAtOnce(root, "ES1200.dbf", workers, [&](std::size_t w) {
    return Row{{"NO_REG", std::to_string(w + 1)},
               {"PERAPUR", "2018-07"},
               {"INDAPUR", "1"},
               {"CPF", cpfs[w]},
               {"TP_TRAB", "F"},
               {"CODTRAB", code("%05zu", w + 1)},
               {"IDEDMDEV", "1"},
               {"CODCATEG", "101"},
               {"CODLOTACAO", w % 2 ? "LOT002" : "LOT001"},
               {"GRAUEXP", "1"}};
  });
  const auto perWorker = static_cast<std::size_t>(rubrics);
  // One running index covers workers and rubrics, worker by worker. With 10 rubrics, row 23 is w =
  // 2 and k = 3: statement 3, rubric 103. With no rubrics the count is zero and the division is
  // not reached.
  WriteAtOnce(root, "ES1200RE.dbf", workers * perWorker, [&](std::size_t i) {
    const std::size_t w = i / perWorker, k = i % perWorker;
    // The value depends on the position alone, so it needs no random draw. For w = 2 and k = 3 it
    // is 100 + 53 / 4 = 113.25, and the range runs from 100.00 to 1349.75 in steps of 0.25.
    const std::string value = Money(100 + static_cast<double>((w * 7 + k * 13) % 5000) / 4);
    return Row{{"NO_REG", std::to_string(w + 1)},
               {"IDEDMDEV", "1"},
               {"CODIGO_EVE", code("%03zu", 100 + k)},
               {"QTDE", "1"},
               {"FATOR_EVE", "1"},
               {"VR_UNIT", value},
               {"VR_TOTAL", value}};
  });
  // Created without rows, so that a program opening the month's statement tables finds these two
  // as well and no rows of an earlier month in them.
  for (const char* empty : {"ES1200OE.dbf", "ES1200SA.dbf"})
    Write(root, empty, {});
  return workers;
}

} // namespace demo

// DBF tables of every flavour read and written the same as python3-dbf does; damaged files refused
// and left as they were; locks across processes; the index hook sees every write.

#include "DbfTestSupport.h"

#include "platform/DbfLock.h"
#include "platform/DbfTable.h"
#include "support/ProcessoDeTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct FlavorCase {
  const char* name; // as python3-dbf calls it
  DbfFlavor flavor;
  std::vector<DbfFieldSpec> fields;
};

// The same fields as the python sample tables (DbfOracle.py).
const FlavorCase kFlavors[] = {
    {"db3",
     DbfFlavor::DBase3,
     {{"NOME", DbfType::Character, 20},
      {"VALOR", DbfType::Numeric, 12, 2},
      {"QTD", DbfType::Numeric, 5, 0},
      {"NASC", DbfType::Date},
      {"ATIVO", DbfType::Logical}}},
    {"fp",
     DbfFlavor::FoxPro,
     {{"NOME", DbfType::Character, 20},
      {"VALOR", DbfType::Numeric, 12, 2},
      {"TAXA", DbfType::Float, 12, 4},
      {"NASC", DbfType::Date},
      {"ATIVO", DbfType::Logical},
      {"OBS", DbfType::Memo}}},
    {"vfp",
     DbfFlavor::VisualFoxPro,
     {{"NOME", DbfType::Character, 20},
      {"VALOR", DbfType::Numeric, 12, 2},
      {"TAXA", DbfType::Float, 12, 4},
      {"NASC", DbfType::Date},
      {"ATIVO", DbfType::Logical},
      {"QTD", DbfType::Integer},
      {"SALARIO", DbfType::Currency},
      {"HORA", DbfType::DateTime},
      {"FATOR", DbfType::Double},
      {"OBS", DbfType::Memo}}},
};

void PrintTo(const FlavorCase& c, std::ostream* os) {
  *os << c.name;
}

void SetIfPresent(DbfRecord& r, const char* name, const DbfValue& v) {
  if (r.layout().FieldIndex(name))
    r.Set(name, v);
}

// The rows python writes in its sample table, written by us.
void WriteSampleRows(DbfTable& t) {
  DbfRecord full = t.NewRecord();
  full.SetText("NOME", "José Conceição");
  full.SetNumber("VALOR", -1234.5);
  SetIfPresent(full, "TAXA", DbfValue::Number(0.0625));
  SetIfPresent(full, "QTD", DbfValue::Integer(42));
  full.SetDate("NASC", EncodeDate(1987, 2, 28));
  full.SetBool("ATIVO", true);
  SetIfPresent(full, "SALARIO", DbfValue::Currency(35002500));
  SetIfPresent(full, "HORA", DbfValue::DateTime(EncodeDateTime(2018, 7, 1, 8, 30, 15, 250)));
  SetIfPresent(full, "FATOR", DbfValue::Number(2.5));
  SetIfPresent(full, "OBS", DbfValue::Text("Observação com acentuação: ÁÉÍÓÚ ç"));
  t.Append(full);

  DbfRecord gone = t.NewRecord();
  gone.SetText("NOME", "Apagado");
  gone.SetBool("ATIVO", false);
  gone.setDeleted(true);
  t.Append(gone);

  DbfRecord blank = t.NewRecord();
  blank.SetText("NOME", "Vazio");
  t.Append(blank);
}

class DbfFlavors : public testing::TestWithParam<FlavorCase> {};

TEST_P(DbfFlavors, TablesPythonWritesReadTheSameWithUs) {
  testenv::TempDir dir;
  std::string path = (dir / "PYTHON.dbf").string();
  dbftest::PythonWrite((dir / "PYTHON").string(), GetParam().name);
  auto expected = dbftest::PythonDump(path);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(dbftest::OurDump(path), expected);
  // The deleted row is hidden from readers.
  auto table = DbfTable::Open(path);
  auto rows = table->ReadAll();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].GetText("nome"), "José Conceição");
  EXPECT_EQ(rows[1].recno(), 3u);
  // Reading whole rows into kept values gives what reading field by field gives.
  std::vector<DbfValue> values;
  for (const auto& r : rows) {
    r.GetAllInto(values);
    ASSERT_EQ(values.size(), r.fields().size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(values[i], r.Get(i)) << r.fields()[i].name;
  }
}

TEST_P(DbfFlavors, TablesWeWriteReadTheSameWithPython) {
  testenv::TempDir dir;
  dbftest::PythonWrite((dir / "PYTHON").string(), GetParam().name);
  std::string ours = (dir / "OURS.dbf").string();
  WriteSampleRows(*DbfTable::Create(ours, GetParam().fields, GetParam().flavor));
  auto expected = dbftest::PythonDump((dir / "PYTHON.dbf").string());
  EXPECT_EQ(dbftest::PythonDump(ours), expected);
  EXPECT_EQ(dbftest::OurDump(ours), expected);
}

INSTANTIATE_TEST_SUITE_P(AllFlavors, DbfFlavors, testing::ValuesIn(kFlavors),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<DbfFieldSpec>& VfpFields() {
  return kFlavors[2].fields;
}

TEST(DbfTable, UpdateInPlaceKeepsOtherRowsAndGrowsTheMemo) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  auto t = DbfTable::Create(path, VfpFields());
  WriteSampleRows(*t);
  DbfRecord r = t->Read(3);
  r.SetNumber("VALOR", 99.99);
  r.SetText("OBS", std::string(300, 'x') + "é");
  t->Update(r);
  r = t->Read(1);
  r.SetText("OBS", "curto"); // shorter: rewritten in its own blocks
  t->Update(r);

  auto lines = dbftest::PythonDump(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"OBS\": \"curto\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"NOME\": \"José Conceição\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find("\"VALOR\": 99.99"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find(std::string(300, 'x') + "é\""), std::string::npos);
  EXPECT_EQ(dbftest::OurDump(path), lines);
}

TEST(DbfTable, AppendWritesRecordThenEndMarkThenCount) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  auto t = DbfTable::Create(path, {{"COD", DbfType::Numeric, 5}}, DbfFlavor::DBase3);
  auto other = DbfTable::Open(path);
  DbfRecord r = t->NewRecord();
  r.SetInteger("COD", 7);
  EXPECT_EQ(t->Append(r), 1u);
  EXPECT_EQ(t->Append(r), 2u);
  std::string bytes = testenv::readFile(path);
  EXPECT_EQ(bytes.size(), t->headerLength() + 2u * 6 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.substr(bytes.size() - 13, 12), "     7     7");
  // Another open sees the appends once it re-reads the header, and appends after them.
  EXPECT_EQ(other->RecordCount(), 0u);
  DbfRecord o = other->NewRecord();
  o.SetInteger("COD", 8);
  EXPECT_EQ(other->Append(o), 3u);
  t->Refresh();
  EXPECT_EQ(t->Read(3).GetInteger("cod"), 8);
}

// Rows near one another and rows far apart (more than a read's gap between them), a deleted one
// and memo text: each as reading it alone gives it.
TEST(DbfTable, ReadManyGivesTheRowsAsReadOneByOne) {
  testenv::TempDir dir;
  auto t = DbfTable::Create((dir / "T.dbf").string(), {{"COD", DbfType::Numeric, 5},
                                                       {"A", DbfType::Character, 250},
                                                       {"B", DbfType::Character, 250},
                                                       {"C", DbfType::Character, 250},
                                                       {"D", DbfType::Character, 250},
                                                       {"OBS", DbfType::Memo}});
  for (int i = 1; i <= 150; ++i) {
    DbfRecord r = t->NewRecord();
    r.SetInteger("COD", i);
    r.SetText("D", "linha " + std::to_string(i));
    if (i % 3 == 0)
      r.SetText("OBS", "memo " + std::to_string(i));
    t->Append(r);
  }
  DbfRecord apagada = t->Read(7);
  apagada.setDeleted(true);
  t->Update(apagada);

  const std::vector<uint32_t> pedidas = {2, 3, 6, 7, 120, 150, 9};
  const std::vector<DbfRecord> lidas = t->ReadMany(pedidas);
  std::vector<uint32_t> esperadas = {2, 3, 6, 120, 150, 9};
  ASSERT_EQ(lidas.size(), esperadas.size());
  for (size_t i = 0; i < lidas.size(); ++i) {
    const DbfRecord sozinha = t->Read(esperadas[i]);
    EXPECT_EQ(lidas[i].recno(), esperadas[i]);
    EXPECT_EQ(lidas[i].raw(), sozinha.raw()) << esperadas[i];
    EXPECT_EQ(lidas[i].GetText("OBS"), sozinha.GetText("OBS")) << esperadas[i];
  }
  EXPECT_EQ(lidas[2].GetText("OBS"), "memo 6");
  EXPECT_TRUE(t->ReadMany({}).empty());
  EXPECT_THROW(t->ReadMany({3, 151}), EDbfError);
  EXPECT_THROW(t->ReadMany({0}), EDbfError);
}

TEST(DbfTable, FindsFilesWhateverTheCaseOnDisk) {
  testenv::TempDir dir;
  fs::create_directory(dir / "FIRMA1");
  DbfTable::Create((dir / "FIRMA1" / "FOENTIDA.DBF").string(), {{"COD", DbfType::Numeric, 3}});
  testenv::writeFile(dir / "FIRMA1" / "FOENTIDA.cdx", "not ours to read");
  for (const char* name : {"firma1/foentida.dbf", "Firma1/FOENTIDA", "FIRMA1/FoEntida.Dbf"}) {
    auto t = DbfTable::Open((dir / name).string());
    EXPECT_EQ(t->name(), "FOENTIDA") << name;
    EXPECT_EQ(t->indexMaintainer(), nullptr);
  }
  EXPECT_THROW(DbfTable::Open((dir / "FIRMA1" / "NADA").string()), EDbfError);
}

// Damaged files are refused with a reason, and never written.
struct BadFile {
  const char* name;
  void (*damage)(std::string& bytes);
  const char* reason;
  DbfFlavor flavor = DbfFlavor::DBase3;
};

const BadFile kBadFiles[] = {
    {"TruncatedHeader", [](std::string& b) { b.resize(20); }, "truncado"},
    {"TruncatedFieldList", [](std::string& b) { b.resize(60); }, "truncado"},
    {"CountBeyondFile", [](std::string& b) { b[4] = 3; }, "indica 3 registros"},
    {"UnknownFieldType", [](std::string& b) { b[32 + 11] = 'X'; },
     "Tipo de campo desconhecido 'X'"},
    {"RecordLengthMismatch", [](std::string& b) { b[10] = 99; }, "tamanho de registro"},
    // The header of one field ends at 65: the 263 bytes after it are gone.
    {"VisualFoxProWithoutBacklink",
     [](std::string& b) {
       b.erase(65, 263);
       b[8] = 65;
       b[9] = 0;
     },
     "263 bytes", DbfFlavor::VisualFoxPro},
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class DbfBadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(DbfBadFiles, AreRefusedWithAReasonAndLeftAsTheyWere) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  {
    auto t = DbfTable::Create(path, {{"NOME", DbfType::Character, 10}}, GetParam().flavor);
    DbfRecord r = t->NewRecord();
    r.SetText("NOME", "um");
    t->Append(r);
  }
  std::string bytes = testenv::readFile(path);
  GetParam().damage(bytes);
  testenv::writeFile(path, bytes);
  try {
    DbfTable::Open(path);
    FAIL() << "opened a damaged file";
  } catch (const EDbfError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("T.dbf"), std::string::npos) << e.what();
  }
  EXPECT_EQ(testenv::readFile(path), bytes);
}

// A deletion byte that is neither blank nor "*" means the record is damaged or misplaced.
TEST(DbfTable, ARecordWithoutAValidDeletionMarkIsRefusedNamingTheTable) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  auto t = DbfTable::Create(path, {{"NOME", DbfType::Character, 10}}, DbfFlavor::DBase3);
  for (const char* nome : {"um", "dois"}) {
    DbfRecord r = t->NewRecord();
    r.SetText("NOME", nome);
    t->Append(r);
  }
  std::string bytes = testenv::readFile(path);
  bytes[t->headerLength() + 11] = 'X';
  testenv::writeFile(path, bytes);
  auto damaged = DbfTable::Open(path, DbfTable::Mode::ReadOnly);
  EXPECT_EQ(damaged->Read(1).GetText("NOME"), "um");
  for (const auto& read :
       std::vector<std::function<void()>>{[&] { damaged->Read(2); }, [&] { damaged->ReadAll(); }}) {
    try {
      read();
      ADD_FAILURE() << "a damaged record was read";
    } catch (const EDbfError& e) {
      EXPECT_NE(std::string(e.what()).find("T.dbf (registro 2"), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DbfBadFiles, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Index upkeep that records what the table tells it and can refuse rows.
struct FakeIndex : DbfIndexMaintainer {
  std::vector<std::string>* log;
  explicit FakeIndex(std::vector<std::string>* l) : log(l) {}
  void CheckRow(const DbfTable&, const DbfRecord& after) override {
    if (after.GetText("NOME") == "RECUSADO")
      throw EDbfError("chave duplicada");
    log->push_back("check " + after.GetText("NOME"));
  }
  void RowWritten(const DbfTable& t, uint32_t recno, const DbfRecord* before,
                  const DbfRecord& after) override {
    // The record must already be on disk when the index hears of it.
    EXPECT_EQ(t.Read(recno).raw(), after.raw());
    log->push_back("written " + std::to_string(recno) + " " +
                   (before ? before->GetText("NOME") : "-") + " > " + after.GetText("NOME"));
  }
  std::optional<std::vector<uint32_t>> OrderOf(const std::string& tag) override {
    if (tag == "DESC")
      return std::vector<uint32_t>{2, 1};
    return std::nullopt;
  }
};

TEST(DbfTable, IndexHookSeesEveryWriteAndARefusedRowWritesNothing) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  std::vector<std::string> log;
  DbfTable::SetIndexOpener([&](DbfTable& t) -> std::unique_ptr<DbfIndexMaintainer> {
    if (t.name() != "T")
      return nullptr;
    return std::make_unique<FakeIndex>(&log);
  });
  auto t = DbfTable::Create(path, {{"NOME", DbfType::Character, 10}, {"OBS", DbfType::Memo}});
  DbfTable::SetIndexOpener(nullptr);
  ASSERT_NE(t->indexMaintainer(), nullptr);
  DbfRecord r = t->NewRecord();
  r.SetText("NOME", "ANA");
  t->Append(r);
  r.SetText("NOME", "BIA");
  t->Update(r);

  std::string dbfBefore = testenv::readFile(path);
  std::string fptBefore = testenv::readFile(dir / "T.fpt");
  DbfRecord refused = t->NewRecord();
  refused.SetText("NOME", "RECUSADO");
  refused.SetText("OBS", "texto que não deve ir para o memo");
  EXPECT_THROW(t->Append(refused), EDbfError);
  r.SetText("NOME", "RECUSADO");
  EXPECT_THROW(t->Update(r), EDbfError);
  EXPECT_EQ(testenv::readFile(path), dbfBefore);
  EXPECT_EQ(testenv::readFile(dir / "T.fpt"), fptBefore);

  EXPECT_EQ(log, (std::vector<std::string>{"check ANA", "written 1 - > ANA", "check BIA",
                                           "written 1 ANA > BIA"}));
  EXPECT_EQ(t->indexMaintainer()->OrderOf("DESC"), (std::vector<uint32_t>{2, 1}));
}

// Runs `child` in a second process, which tells us when it is ready and ends when told.
class SecondProcess {
public:
  explicit SecondProcess(const std::function<void()>& child) {
    if (pipe(ready_) != 0 || pipe(done_) != 0)
      throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      testenv::CorpoDoFilho([&] {
        child();
        char c = 'r';
        (void)!write(ready_[1], &c, 1);
        (void)!read(done_[0], &c, 1);
        return 0;
      });
    }
    char c;
    (void)!read(ready_[0], &c, 1);
  }
  void End() {
    char c = 'd';
    (void)!write(done_[1], &c, 1);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

private:
  pid_t pid_ = -1;
  int ready_[2]{}, done_[2]{};
};

// A process that writes again and again leaves only a moment between two writes; another
// waiting for its turn must still get one soon, not only if it happens to look in that moment.
TEST(DbfTable, AWriterWaitingGetsItsTurnFromOneWritingWithoutPause) {
  testenv::TempDir dir;
  const std::string path = (dir / "T.dbf").string();
  DbfTable::Create(path, {{"NO_REG", DbfType::Numeric, 5}});
  int pronto[2], fim[2];
  ASSERT_EQ(pipe(pronto), 0);
  ASSERT_EQ(pipe(fim), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    testenv::CorpoDoFilho([&] {
      const int fd = open(path.c_str(), O_RDWR);
      fcntl(fim[0], F_SETFL, O_NONBLOCK);
      char c = 'r';
      (void)!write(pronto[1], &c, 1);
      while (read(fim[0], &c, 1) != 1) {
        DbfWriteGuard escrita(fd, "T");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return 0;
    });
  }
  char c;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  const int fd = open(path.c_str(), O_RDWR);
  std::chrono::steady_clock::duration maisLonga{};
  for (int i = 0; i < 10; ++i) {
    const auto inicio = std::chrono::steady_clock::now();
    {
      DbfWriteGuard escrita(fd, "T");
      maisLonga = std::max(maisLonga, std::chrono::steady_clock::now() - inicio);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(fd);
  c = 'd';
  (void)!write(fim[1], &c, 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(status, 0);
  // One write of the other process, and room for a loaded machine.
  EXPECT_LT(maisLonga, std::chrono::seconds(1));
}

// The append lock taken again inside itself (a writer calling another that locks) stays held
// until the outer taking ends: another open of the file waits for it all along.
TEST(DbfTable, AnAppendLockTakenInsideItselfIsHeldUntilTheOuterEnds) {
  testenv::TempDir dir;
  const std::string path = (dir / "ES_HIST.dbf").string();
  auto t = DbfTable::Create(path, {{"NO_REG", DbfType::Numeric, 5}});
  auto outra = DbfTable::Open(path);
  {
    DbfTable::AppendLock fora(*t);
    { DbfTable::AppendLock dentro(*t); }
    EXPECT_TRUE(t->HoldsAppendLock());
    EXPECT_THROW(DbfTable::AppendLock(*outra, std::chrono::milliseconds(50)), EDbfLockError);
  }
  EXPECT_FALSE(t->HoldsAppendLock());
  EXPECT_NO_THROW(DbfTable::AppendLock(*outra, std::chrono::milliseconds(50)));
}

TEST(DbfTable, RecordLockHeldByAnotherProcessIsRefusedUntilItEnds) {
  testenv::TempDir dir;
  std::string path = (dir / "ES_1000.dbf").string();
  {
    auto t = DbfTable::Create(path, {{"NO_REG", DbfType::Numeric, 5}});
    DbfRecord r = t->NewRecord();
    t->Append(r);
    t->Append(r);
  }
  SecondProcess holder([&] {
    static auto held = DbfTable::Open(path); // kept open until the process ends
    held->LockRecord(1);
  });
  auto t = DbfTable::Open(path);
  EXPECT_FALSE(t->TryLockRecord(1));
  try {
    t->LockRecord(1);
    FAIL() << "lock granted twice";
  } catch (const EDbfLockError& e) {
    EXPECT_STREQ(e.what(), "O registro 1 da tabela ES_1000 está bloqueado por outro usuário.");
  }
  DbfRecord r = t->Read(1);
  r.SetInteger("NO_REG", 5);
  EXPECT_THROW(t->Update(r), EDbfLockError);
  EXPECT_TRUE(t->TryLockRecord(2)); // other records stay free
  holder.End();
  EXPECT_TRUE(t->TryLockRecord(1));
  t->Update(r);
  EXPECT_EQ(t->Read(1).GetInteger("NO_REG"), 5);
}

TEST(DbfTable, TwoOpensInOneProcessExcludeEachOther) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  auto a = DbfTable::Create(path, {{"N", DbfType::Numeric, 2}});
  auto b = DbfTable::Open(path);
  ASSERT_TRUE(a->TryLockRecord(1));
  EXPECT_FALSE(b->TryLockRecord(1));
  a->UnlockRecord(1);
  EXPECT_TRUE(b->TryLockRecord(1));
}

// Opening a table while another process appends to it: the opening must never see a count
// larger than the rows the file holds, which it reported as a damaged table.
TEST(DbfTable, OpeningWhileAnotherProcessAppendsSeesAConsistentTable) {
  testenv::TempDir dir;
  std::string path = (dir / "VNHISTID.dbf").string();
  DbfTable::Create(path, {{"COD_REG", DbfType::Numeric, 8}, {"NR_ID", DbfType::Character, 36}});
  int largada[2];
  ASSERT_EQ(pipe(largada), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    testenv::CorpoDoFilho([&] {
      close(largada[0]);
      auto t = DbfTable::Open(path);
      DbfRecord r = t->NewRecord();
      close(largada[1]); // started
      for (int i = 1; i <= 1500; ++i) {
        r.SetInteger("COD_REG", i);
        t->Append(r);
      }
      return 0;
    });
  }
  close(largada[1]);
  char c;
  (void)!read(largada[0], &c, 1);
  close(largada[0]);
  int aberturas = 0, falhas = 0;
  uint32_t ultimo = 0;
  for (int status = 0; waitpid(pid, &status, WNOHANG) == 0; ++aberturas) {
    try {
      uint32_t n = DbfTable::Open(path, DbfTable::Mode::ReadOnly)->RecordCount();
      EXPECT_GE(n, ultimo);
      ultimo = n;
    } catch (const EDbfError& e) {
      if (++falhas == 1)
        ADD_FAILURE() << e.what();
    }
  }
  EXPECT_EQ(falhas, 0) << "of " << aberturas << " openings";
  EXPECT_EQ(DbfTable::Open(path, DbfTable::Mode::ReadOnly)->RecordCount(), 1500u);
}

} // namespace

namespace {

// The language-driver byte of a table decides how its text reads: Windows Western European
// (0x58, 0x59) is cp1252 like 0x03; a driver we do not know reads as the product's OEM page and
// is said once.
TEST(DbfTable, TextReadsInThePageItsLanguageDriverNames) {
  testenv::TempDir dir;
  std::vector<std::string> log;
  SetDbfLog([&](const std::string& l) { log.push_back(l); });
  struct Case {
    std::uint8_t driver;
    std::string bytes;
    std::string text;
  } cases[] = {
      {0x58, "Pa\xEDs", "País"},          {0x59, "Se\xF1or", "Señor"},   {0x03, "Pa\xEDs", "País"},
      {0x02, "Pa\xA1s", "País"},          {0xC9, "\xCF\xF0\xE8", "При"}, // cp1251
      {0x7B, "\x93\xFA\x96\x7B", "日本"},                                // cp932
      {0x99, "Pa\xA1s", "País"},                                         // unknown: cp850 as before
  };
  for (const Case& c : cases) {
    const std::string path = (dir / ("T" + std::to_string(c.driver) + ".dbf")).string();
    uint16_t header = 0;
    {
      auto t = DbfTable::Create(path, {{"NOME", DbfType::Character, 10}}, DbfFlavor::DBase3);
      DbfRecord r = t->NewRecord();
      t->Append(r);
      header = t->headerLength();
    }
    std::string bytes = testenv::readFile(path);
    bytes[29] = static_cast<char>(c.driver);
    bytes.replace(header + 1, c.bytes.size(), c.bytes);
    testenv::writeFile(path, bytes);
    for (int twice = 0; twice < 2; ++twice)
      EXPECT_EQ(DbfTable::Open(path)->Read(1).GetText("NOME"), c.text) << int(c.driver);
  }
  SetDbfLog({});
  ASSERT_EQ(log.size(), 1u) << "only the unknown driver is said, and once";
  EXPECT_NE(log[0].find("T153.dbf: driver de idioma 0x99 desconhecido"), std::string::npos)
      << log[0];
}

} // namespace

// A table is written beside and renamed into place: a process that finds its name while
// another creates it finds the table whole, never an empty or half-written file.
TEST(DbfTable, ATableBeingCreatedIsNeverFoundHalfMade) {
  testenv::TempDir dir;
  constexpr int kTabelas = 300;
  const auto nome = [&](int i) { return (dir / ("T" + std::to_string(i) + ".dbf")).string(); };
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    testenv::CorpoDoFilho([&] {
      for (int i = 0; i < kTabelas; ++i)
        DbfTable::Create(nome(i), {{"NOME", DbfType::Character, 20}, {"OBS", DbfType::Memo}},
                         DbfFlavor::FoxPro);
      return 0;
    });
  }
  int vistas = 0;
  std::string erro;
  bool terminou = false;
  int status = 0;
  for (int i = 0; i < kTabelas && erro.empty(); ++i) {
    while (true) {
      if (!fs::exists(nome(i))) {
        if (terminou) {
          erro = "the creator ended before table " + std::to_string(i);
          break;
        }
        // Looked at again after the creator is found ended: it may have made the table and
        // ended between the two looks.
        terminou = waitpid(pid, &status, WNOHANG) == pid;
        continue;
      }
      try {
        DbfTable::Open(nome(i), DbfTable::Mode::ReadOnly);
        ++vistas;
      } catch (const std::exception& e) {
        erro = e.what();
      }
      break;
    }
  }
  if (!terminou)
    waitpid(pid, &status, 0);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(vistas, kTabelas);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The history tables through DbfTable with their CDX files: both tags stay current, a refused row
// is not written, other programs' index files keep their options, and the demo company's indexes
// read right.

#include "platform/CdxTableIndex.h"

#include "CdxOracle.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace platform;
using cdxtest::KeyRecord;
namespace fs = std::filesystem;

namespace {

// The history table as the payroll installation keeps it, opened through the index opener.
// Its rows, like the product's, are longer than two pieces of 64 bytes.
class CdxHistoryTable : public ::testing::Test {
protected:
  void SetUp() override {
    SetCdxLog([this](const std::string& line) { logged += line + "\n"; });
    DbfTable::SetIndexOpener(CdxIndexOpener());
    DbfTable::Create(path(), {{"COD_REG", DbfType::Numeric, 6, 0},
                              {"EVENTO", DbfType::Character, 10, 0},
                              {"TIPO_REG", DbfType::Numeric, 3, 0},
                              {"REGISTRO", DbfType::Character, 10, 0},
                              {"NR_RECIBO", DbfType::Character, 40, 0},
                              {"PROTOCOLO", DbfType::Character, 35, 0},
                              {"VERS_LOTE", DbfType::Character, 20, 0},
                              {"COD_RET", DbfType::Character, 8, 0}});
    auto t = DbfTable::Open(path());
    WriteProductIndexFiles(*t);
    logged.clear();
  }
  void TearDown() override {
    DbfTable::SetIndexOpener({});
    SetCdxLog({});
    CdxFile::failAfterWrites(-1);
  }
  std::string path() const { return (dir / "ES_HIST.dbf").string(); }

  static void append(DbfTable& t, int kind, const std::string& key) {
    DbfRecord r = t.NewRecord();
    r.SetNumber("COD_REG", t.RecordCount() + 1);
    r.SetText("EVENTO", "S-1200");
    r.SetNumber("TIPO_REG", kind);
    r.SetText("REGISTRO", key);
    t.Append(r);
  }

  // Both tags, read by the independent reader, against the table's own rows.
  void expectIndexesMatchTable() {
    auto t = DbfTable::Open(path(), DbfTable::Mode::ReadOnly);
    std::vector<KeyRecord> codes, kinds;
    for (uint32_t r = 1; r <= t->RecordCount(); ++r) {
      DbfRecord rec = t->Read(r);
      codes.emplace_back(std::to_string(static_cast<long>(rec.Get("COD_REG").asNumber())), r);
      char kind[8];
      std::snprintf(kind, sizeof kind, "%3d", static_cast<int>(rec.Get("TIPO_REG").asNumber()));
      kinds.emplace_back(kind + rec.Get("REGISTRO").asText(), r);
    }
    std::sort(codes.begin(), codes.end(), [](auto& a, auto& b) {
      return std::stol(a.first) < std::stol(b.first) || (a.first == b.first && a.second < b.second);
    });
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(cdxtest::PerlKeys(dir / "ESCODHIS.CDX", "ESCODHIS", true), codes);
    EXPECT_EQ(cdxtest::PerlKeys(dir / "ESREGHIS.CDX", "ESREGHIS", false), kinds);
  }

  testenv::TempDir dir;
  std::string logged;
};

TEST_F(CdxHistoryTable, AppendsAndUpdatesThroughTheTableKeepBothTagsCurrent) {
  {
    auto t = DbfTable::Open(path());
    for (int i = 0; i < 400; ++i)
      append(*t, 51 + i % 3, std::to_string(1000 - i % 150));
    DbfRecord r = t->Read(10);
    r.SetNumber("TIPO_REG", 78);
    r.SetText("REGISTRO", "ZZZ");
    t->Update(r);
    DbfRecord receipt = t->Read(11); // a receipt touches no key
    receipt.SetText("NR_RECIBO", "1.2.0000000000012345678");
    t->Update(receipt);

    std::vector<uint32_t> order = *t->indexMaintainer()->OrderOf("ESREGHIS");
    EXPECT_EQ(order.back(), 10u);
    EXPECT_EQ(order.front(), 1u) << "kind 51, key \"1000\" sorts first as bytes";
    EXPECT_FALSE(t->indexMaintainer()->OrderOf("FOCODFUN"));
  }
  expectIndexesMatchTable();
  EXPECT_TRUE(logged.empty()) << logged;
}

TEST_F(CdxHistoryTable, ARowTheIndexCannotTakeIsNotWritten) {
  {
    auto t = DbfTable::Open(path());
    append(*t, 51, "1");
  }
  // An installation whose tag uses a function we do not evaluate.
  CdxFile::create(dir / "ESREGHIS.CDX",
                  {{"ESREGHIS", "SUBSTR(REGISTRO,1,4)", 4, true, {{"1   ", 1}}}});
  auto t = DbfTable::Open(path());
  try {
    append(*t, 52, "2");
    ADD_FAILURE() << "the row was accepted";
  } catch (const KeyExpressionError& e) {
    EXPECT_NE(std::string(e.what()).find("SUBSTR(REGISTRO,1,4)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(DbfTable::Open(path(), DbfTable::Mode::ReadOnly)->RecordCount(), 1u);
  EXPECT_EQ(cdxtest::PerlKeys(dir / "ESCODHIS.CDX", "ESCODHIS", true),
            (std::vector<KeyRecord>{{"1", 1}}));
}

TEST_F(CdxHistoryTable, ARowWrittenWhileTheIndexWriteFailsIsIndexedOnTheNextOpening) {
  {
    auto t = DbfTable::Open(path());
    for (int i = 0; i < 300; ++i)
      append(*t, 51, std::to_string(i));
    CdxFile::failAfterWrites(0, true); // the record reaches the table, its keys do not
    EXPECT_THROW(append(*t, 60, "LOST"), CdxError);
    CdxFile::failAfterWrites(-1);
  }
  EXPECT_EQ(cdxtest::PerlKeys(dir / "ESREGHIS.CDX", "ESREGHIS", false).size(), 300u);
  logged.clear();
  {
    auto t = DbfTable::Open(path());
    EXPECT_NE(logged.find("refeito"), std::string::npos) << logged;
    EXPECT_EQ(t->indexMaintainer()->OrderOf("ESREGHIS")->back(), 301u);
  }
  expectIndexesMatchTable();
}

// Index files other programs wrote carry page bits and tag options we do not use: their pages
// are read, a read-only opening never writes them, and a rebuild keeps each tag's options.
TEST_F(CdxHistoryTable, IndexFilesFromTheFieldAreReadAndTheirTagOptionsKept) {
  {
    auto t = DbfTable::Open(path());
    for (const char* key : {"30", "10", "20"})
      append(*t, 51, key);
  }
  const fs::path cdx = dir / "ESCODHIS.CDX";
  std::string bytes = testenv::readFile(cdx);
  const std::size_t tagHeader = 1536;
  const std::size_t root = static_cast<unsigned char>(bytes[tagHeader]) |
                           static_cast<unsigned char>(bytes[tagHeader + 1]) << 8;
  ASSERT_EQ(bytes[root], 3) << "the tag's root is its only leaf";
  bytes[root] = 7;
  bytes[tagHeader + 14] = static_cast<char>(bytes[tagHeader + 14] | 0x04); // primary-key mark
  testenv::writeFile(cdx, bytes);
  const auto untouched = [&] { EXPECT_EQ(testenv::readFile(cdx), bytes) << logged; };

  EXPECT_EQ(
      *DbfTable::Open(path(), DbfTable::Mode::ReadOnly)->indexMaintainer()->OrderOf("ESCODHIS"),
      (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(logged, "");
  untouched();

  // Another program appends without the index: a read-only opening orders in memory.
  DbfTable::SetIndexOpener({});
  append(*DbfTable::Open(path()), 52, "40");
  DbfTable::SetIndexOpener(CdxIndexOpener());
  EXPECT_EQ(
      *DbfTable::Open(path(), DbfTable::Mode::ReadOnly)->indexMaintainer()->OrderOf("ESCODHIS"),
      (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_NE(logged.find("leitura"), std::string::npos) << logged;
  untouched();

  // Opened for writing, the stale tag is rebuilt with the options it had.
  DbfTable::Open(path());
  const std::string rebuilt = testenv::readFile(cdx);
  ASSERT_NE(rebuilt, bytes);
  EXPECT_EQ(rebuilt[tagHeader + 14], bytes[tagHeader + 14]);
  expectIndexesMatchTable();
}

// What the payroll product may do to the history with the index left alone, after we closed
// the table (and stamped its index files current) or while we have it open. The check on
// opening looks up only the keys of rows changed since the stamp; each of these must still be
// caught, and a change that moves no key must not cost a rebuild.
struct ProductChange {
  const char* name;
  bool stale;
  std::function<void(const std::string& path, const fs::path& dir)> change;
};

void rewriteRow(const std::string& path, uint32_t recno, const char* field, const char* text) {
  auto t = DbfTable::Open(path);
  DbfRecord r = t->Read(recno);
  r.SetText(field, text);
  t->Update(r);
}

// The table's rows replaced by `rows` (stored records) in one write, as a pack leaves them.
void writeRows(const std::string& path, const std::vector<std::string>& rows) {
  uint16_t header = DbfTable::Open(path, DbfTable::Mode::ReadOnly)->headerLength();
  std::string bytes = testenv::readFile(path).substr(0, header);
  for (const std::string& r : rows)
    bytes += r;
  bytes += '\x1a';
  const auto n = static_cast<uint32_t>(rows.size());
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  testenv::writeFile(path, bytes);
}

std::vector<std::string> storedRows(const std::string& path) {
  auto t = DbfTable::Open(path, DbfTable::Mode::ReadOnly);
  std::vector<std::string> rows;
  for (uint32_t r = 1; r <= t->RecordCount(); ++r)
    rows.push_back(t->Read(r).raw());
  return rows;
}

// A pack: the deleted row goes, the later rows move up.
void pack(const std::string& path, uint32_t gone, bool appendOne) {
  std::vector<std::string> rows = storedRows(path);
  rows.erase(rows.begin() + (gone - 1));
  if (appendOne)
    rows.push_back(rows.back());
  writeRows(path, rows);
}

const ProductChange kProductChanges[] = {
    {"appends a row", true,
     [](const std::string& path, const fs::path&) {
       auto t = DbfTable::Open(path);
       DbfRecord r = t->NewRecord();
       r.SetNumber("COD_REG", 9999);
       r.SetNumber("TIPO_REG", 47);
       r.SetText("REGISTRO", "NEW");
       t->Append(r);
     }},
    {"rewrites a key in place", true,
     [](const std::string& path, const fs::path&) { rewriteRow(path, 4200, "REGISTRO", "MOVED"); }},
    {"rewrites a key in the first block", true,
     [](const std::string& path, const fs::path&) { rewriteRow(path, 1, "REGISTRO", "MOVED"); }},
    {"packs a deleted row away", true,
     [](const std::string& path, const fs::path&) { pack(path, 100, false); }},
    {"packs a row away and appends one: the count is the same", true,
     [](const std::string& path, const fs::path&) { pack(path, 100, true); }},
    {"puts back an older copy of the index", true,
     [](const std::string& path, const fs::path& dir) {
       const std::string older = testenv::readFile(dir / "ESREGHIS.CDX");
       DbfTable::SetIndexOpener(CdxIndexOpener());
       rewriteRow(path, 7, "REGISTRO", "MOVED"); // through us: the index follows
       DbfTable::SetIndexOpener({});
       testenv::writeFile(dir / "ESREGHIS.CDX", older);
     }},
    {"leaves a stamp that does not read whole, and appends", true,
     [](const std::string& path, const fs::path& dir) {
       std::string stamp = testenv::readFile(dir / "ESREGHIS.VNC");
       testenv::writeFile(dir / "ESREGHIS.VNC", stamp.substr(0, stamp.size() / 2));
       auto t = DbfTable::Open(path);
       DbfRecord r = t->Read(3);
       t->Append(r);
     }},
    {"trades the keys of two rows in place", true,
     [](const std::string& path, const fs::path&) {
       auto t = DbfTable::Open(path, DbfTable::Mode::ReadOnly);
       const std::string a = t->Read(11).GetText("REGISTRO"), b = t->Read(12).GetText("REGISTRO");
       t.reset();
       rewriteRow(path, 11, "REGISTRO", b.c_str());
       rewriteRow(path, 12, "REGISTRO", a.c_str());
     }},
    {"moves a bit of a key to the byte 64 along, leaving the size and time alone", true,
     [](const std::string& path, const fs::path&) {
       auto t = DbfTable::Open(path, DbfTable::Mode::ReadOnly);
       const DbfLayout& layout = t->layout();
       const std::size_t at = t->headerLength() + std::size_t{4199} * layout.recordLength() +
                              layout.fields()[layout.RequireField("REGISTRO")].offset + 3;
       t.reset();
       const auto time = fs::last_write_time(path);
       std::string bytes = testenv::readFile(path);
       ASSERT_EQ(bytes.substr(at - 3, 4), "699 ");
       ASSERT_EQ(bytes[at + 64], '0') << "a digit of the protocol";
       bytes[at] = '0';      // the key "699" becomes "6990"
       bytes[at + 64] = ' '; // and the protocol loses that bit
       testenv::writeFile(path, bytes);
       fs::last_write_time(path, time);
     }},
    {"rewrites a receipt: no key moves", false,
     [](const std::string& path, const fs::path&) {
       rewriteRow(path, 4200, "NR_RECIBO", "1.2.0000000000012345678");
     }},
};

TEST_F(CdxHistoryTable, WhatTheProductDoesBehindTheIndexIsCaughtThroughTheStamp) {
  const fs::path copy = dir / "limpo";
  {
    auto t = DbfTable::Open(path());
    std::vector<std::string> rows;
    for (int i = 0; i < 5000; ++i) { // more than one block of rows
      DbfRecord r = t->NewRecord();
      r.SetNumber("COD_REG", i + 1);
      r.SetNumber("TIPO_REG", 51 + i % 3);
      r.SetText("REGISTRO", std::to_string(i % 700));
      r.SetText("PROTOCOLO", "1.2.201807.0000000000000012345");
      rows.push_back(r.raw());
    }
    writeRows(path(), rows);
  }
  WriteProductIndexFiles(*DbfTable::Open(path()));
  logged.clear();
  fs::create_directory(copy);
  for (const auto& f : fs::directory_iterator(dir.path()))
    if (f.is_regular_file())
      fs::copy_file(f.path(), copy / f.path().filename());
  ASSERT_TRUE(fs::exists(dir / "ESCODHIS.VNC") && fs::exists(dir / "ESREGHIS.VNC"));
  const std::string indexBytes = testenv::readFile(dir / "ESREGHIS.CDX");
  DbfTable::Open(path());
  EXPECT_EQ(logged, "") << "a clean opening finds nothing to mend";
  EXPECT_EQ(testenv::readFile(dir / "ESREGHIS.CDX"), indexBytes) << "the stamp is ours, apart";

  for (const ProductChange& c : kProductChanges) {
    SCOPED_TRACE(c.name);
    for (const auto& f : fs::directory_iterator(copy))
      fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    DbfTable::SetIndexOpener({});
    c.change(path(), dir.path());
    DbfTable::SetIndexOpener(CdxIndexOpener());
    logged.clear();
    DbfTable::Open(path());
    EXPECT_EQ(logged.find("ESREGHIS.CDX: a tag ESREGHIS não confere") != std::string::npos, c.stale)
        << logged;
    expectIndexesMatchTable();
    logged.clear();
    DbfTable::Open(path());
    EXPECT_EQ(logged, "") << "checked once, stamped again";
  }
}

// Our own writes keep the stamp; a row the product rewrites while we have the table open is
// still caught at the next opening.
TEST_F(CdxHistoryTable, ARowTheProductRewritesWhileWeWriteIsCaughtAtTheNextOpening) {
  {
    auto t = DbfTable::Open(path());
    for (int i = 0; i < 300; ++i)
      append(*t, 51, std::to_string(i));
  }
  {
    auto t = DbfTable::Open(path());
    append(*t, 52, "OURS");
    DbfTable::SetIndexOpener({});
    rewriteRow(path(), 3, "REGISTRO", "THEIRS");
    DbfTable::SetIndexOpener(CdxIndexOpener());
    append(*t, 52, "OURS2");
  }
  logged.clear();
  DbfTable::Open(path());
  EXPECT_NE(logged.find("não confere"), std::string::npos) << logged;
  expectIndexesMatchTable();

  // Without the product, our writes leave stamps the next opening trusts.
  {
    auto t = DbfTable::Open(path());
    append(*t, 53, "MORE");
    DbfRecord r = t->Read(5);
    r.SetText("REGISTRO", "ZZ");
    t->Update(r);
  }
  logged.clear();
  DbfTable::Open(path());
  EXPECT_EQ(logged, "");
  expectIndexesMatchTable();
}

TEST(CdxTableIndex, ATagKnownOnlyByNameThatDoesNotFitTheTableLeavesTheOrderToTheCaller) {
  testenv::TempDir dir;
  DbfTable::SetIndexOpener(CdxIndexOpener());
  auto t = DbfTable::Create((dir / "ES_HIST.dbf").string(), {{"COD_REG", DbfType::Numeric, 8, 0}});
  EXPECT_FALSE(t->indexMaintainer()->OrderOf("ESREGHIS")) << "no TIPO_REG nor REGISTRO here";
  EXPECT_EQ(*t->indexMaintainer()->OrderOf("ESCODHIS"), std::vector<uint32_t>{});
  DbfTable::SetIndexOpener({});
}

TEST_F(CdxHistoryTable, WithoutItsIndexFileTheTableIsOrderedInMemory) {
  {
    auto t = DbfTable::Open(path());
    for (const char* key : {"30", "10", "20"})
      append(*t, 51, key);
  }
  std::filesystem::remove(dir / "ESREGHIS.CDX");
  logged.clear();
  auto t = DbfTable::Open(path());
  EXPECT_EQ(*t->indexMaintainer()->OrderOf("ESREGHIS"), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_NE(logged.find("ESREGHIS.CDX não encontrado"), std::string::npos) << logged;
  EXPECT_EQ(*t->indexMaintainer()->OrderOf("ESCODHIS"), (std::vector<uint32_t>{1, 2, 3}));
}

} // namespace

namespace {

// What the independent reader must find in a tag: every row of the table once, in the order
// of the key our expression gives it.
std::vector<KeyRecord> expectedTag(CdxIndex& index, const DbfTable& t, const std::string& tag) {
  bool numeric = index.keyType(tag) != KeyType::Character;
  std::vector<std::pair<std::string, uint32_t>> keys;
  for (uint32_t r = 1; r <= t.RecordCount(); ++r)
    keys.emplace_back(index.keyOf(tag, t.Read(r).raw()), r);
  std::sort(keys.begin(), keys.end());
  std::vector<KeyRecord> out;
  for (auto& [key, recno] : keys)
    out.emplace_back(numeric ? std::to_string(static_cast<long>(DecodeNumericKey(key)))
                             : key.substr(0, key.find_last_not_of(' ') + 1),
                     recno);
  return out;
}

TEST(CdxDemoCompany, EveryIndexFileItWritesReadsRightInAnIndependentReader) {
  testenv::TempDir dir;
  int status = 0;
  std::string out =
      testenv::shellOutput(std::string(VARNELO_BINARY_DIR) + "/tools/democompany/democompany '" +
                               dir.path().string() + "' 2>&1",
                           &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, (dir / "FIRMA1").string() + "\n") << "nothing missing, nothing rebuilt";

  std::string logged;
  SetCdxLog([&](const std::string& line) { logged += line + "\n"; });
  DbfTable::SetIndexOpener(CdxIndexOpener());
  int tags = 0;
  for (const CdxTableFiles& files : ProductIndexFiles()) {
    std::optional<std::string> path =
        DbfTable::FindFile((dir / "FIRMA1" / (files.table + ".dbf")).string());
    if (!path)
      path = DbfTable::FindFile((dir / "FIRMA0" / (files.table + ".dbf")).string());
    ASSERT_TRUE(path) << files.table;
    auto t = DbfTable::Open(*path, DbfTable::Mode::ReadOnly);
    CdxIndex& index = dynamic_cast<CdxTableIndex&>(*t->indexMaintainer()).index();
    for (const CdxTagDefinition& d : ProductIndexTags()) {
      if (std::find(files.files.begin(), files.files.end(), d.file) == files.files.end())
        continue;
      fs::path cdx = fs::path(*path).parent_path() / d.file;
      bool numeric = index.keyType(d.tag) != KeyType::Character;
      EXPECT_EQ(cdxtest::PerlKeys(cdx, d.tag, numeric), expectedTag(index, *t, d.tag)) << cdx;
      ++tags;
    }
  }
  EXPECT_EQ(tags, static_cast<int>(ProductIndexTags().size()));
  EXPECT_TRUE(logged.empty()) << logged;
  DbfTable::SetIndexOpener({});
  SetCdxLog({});
}

} // namespace

// The history tables through DbfTable with their CDX files: both tags stay current, a refused row
// is not written, other programs' index files keep their options, and the demo company's indexes
// read right.

#include "platform/CdxTableIndex.h"

#include "CdxOracle.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace platform;
using cdxtest::KeyRecord;
namespace fs = std::filesystem;

namespace {

// The history table as the payroll installation keeps it, opened through the index opener.
class CdxHistoryTable : public ::testing::Test {
protected:
  void SetUp() override {
    SetCdxLog([this](const std::string& line) { logged += line + "\n"; });
    DbfTable::SetIndexOpener(CdxIndexOpener());
    DbfTable::Create(path(), {{"COD_REG", DbfType::Numeric, 6, 0},
                              {"EVENTO", DbfType::Character, 10, 0},
                              {"TIPO_REG", DbfType::Numeric, 3, 0},
                              {"REGISTRO", DbfType::Character, 10, 0},
                              {"NR_RECIBO", DbfType::Character, 40, 0}});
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

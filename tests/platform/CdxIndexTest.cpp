// Index upkeep for one table: every tag follows appends and key-moving updates, a row no tag can
// take writes nothing, and an index left behind or damaged is rebuilt on the next opening.

#include "platform/CdxIndex.h"

#include "CdxOracle.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace platform;
using cdxtest::KeyRecord;

namespace {

const std::vector<KeyField> kHistory = {
    {"COD_REG", 'N', 6, 0}, {"TIPO_REG", 'N', 2, 0}, {"REGISTRO", 'C', 10, 0}};
const std::vector<CdxTagDefinition> kKnown = {
    {"ESCODHIS.CDX", "ESCODHIS", "COD_REG"},
    {"ESREGHIS.CDX", "ESREGHIS", "STR(TIPO_REG,2)+REGISTRO"}};
const std::vector<std::string> kFiles = {"ESCODHIS.CDX", "ESREGHIS.CDX"};

// The table side: stored records, appended and updated as the DBF layer would.
class History : public CdxRecordSource {
public:
  std::uint32_t recordCount() const override { return static_cast<std::uint32_t>(rows.size()); }
  std::string record(std::uint32_t recno) const override { return rows.at(recno - 1); }

  static std::string make(std::uint32_t code, int kind, const std::string& key) {
    char b[32];
    std::snprintf(b, sizeof b, " %6u%2d%-10s", code, kind, key.c_str());
    return b;
  }
  // Appends through the index as the table does: check, write, then tell the index.
  void append(CdxIndex& index, int kind, const std::string& key) {
    std::string r = make(recordCount() + 1, kind, key);
    index.checkRecord(r);
    rows.push_back(r);
    index.recordAppended(recordCount(), r);
  }
  void update(CdxIndex& index, std::uint32_t recno, int kind, const std::string& key) {
    std::string r = make(recno, kind, key);
    index.checkRecord(r);
    std::string old = rows[recno - 1];
    rows[recno - 1] = r;
    index.recordUpdated(recno, old, r);
  }

  std::vector<std::string> rows;
};

std::string keyText(const History& h, std::uint32_t recno) {
  std::string r = h.record(recno);
  std::string k = r.substr(7, 2) + r.substr(9, 10);
  return k.substr(0, k.find_last_not_of(' ') + 1);
}

// What an independent reader must find: every row once, in key order, equal keys in the
// order they were appended.
void expectIndexesMatch(const testenv::TempDir& dir, const History& h) {
  std::vector<KeyRecord> codes, kinds;
  for (std::uint32_t r = 1; r <= h.recordCount(); ++r) {
    codes.emplace_back(std::to_string(std::stoul(h.record(r).substr(1, 6))), r);
    kinds.emplace_back(keyText(h, r), r);
  }
  std::sort(codes.begin(), codes.end(), [](auto& a, auto& b) {
    return std::stoul(a.first) < std::stoul(b.first) || (a.first == b.first && a.second < b.second);
  });
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(cdxtest::PerlKeys(dir / "ESCODHIS.CDX", "ESCODHIS", true), codes);
  EXPECT_EQ(cdxtest::PerlKeys(dir / "ESREGHIS.CDX", "ESREGHIS", false), kinds);
}

class CdxIndexTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetCdxLog([this](const std::string& line) { logged += line + "\n"; });
    CdxIndex(dir.path(), kFiles, kHistory, table, kKnown).rebuild();
    logged.clear();
  }
  void TearDown() override {
    SetCdxLog({});
    CdxFile::failAfterWrites(-1);
  }
  std::unique_ptr<CdxIndex> open() {
    return std::make_unique<CdxIndex>(dir.path(), kFiles, kHistory, table, kKnown);
  }

  testenv::TempDir dir;
  History table;
  std::string logged;
};

TEST_F(CdxIndexTest, AppendsAndKeyMovingUpdatesKeepEveryTagCurrent) {
  auto index = open();
  for (int i = 0; i < 2500; ++i)
    table.append(*index, 47 + i % 5, std::to_string(i % 300));
  expectIndexesMatch(dir, table);

  table.update(*index, 7, 78, "MOVED");
  table.update(*index, 2500, 47, "0");
  table.update(*index, 1200, 51, "299"); // rewritten with the same key: nothing moves
  expectIndexesMatch(dir, table);

  // The lookup by kind and key sees a record's rows together, oldest first.
  std::vector<std::uint32_t> order = index->order("ESREGHIS");
  auto first = std::find(order.begin(), order.end(), 2u); // kind 48, key "1"
  EXPECT_EQ(std::vector<std::uint32_t>(first, first + 3),
            (std::vector<std::uint32_t>{2, 302, 602}));
  EXPECT_EQ(index->seek("ESREGHIS", "78MOVED"), 7u);
  EXPECT_EQ(index->seek("ESCODHIS", EncodeNumericKey(1234)), 1234u);
  EXPECT_TRUE(logged.empty()) << logged;

  open(); // a clean reopening finds nothing to mend
  EXPECT_TRUE(logged.empty()) << logged;
}

TEST_F(CdxIndexTest, ARowNoTagCanTakeIsRefusedBeforeAnythingIsWritten) {
  CdxFile::create(dir / "ESREGHIS.CDX", {{"ESREGHIS", "SUBSTR(REGISTRO,1,4)", 4, true, {}}});
  auto index = open();
  EXPECT_THROW(
      {
        try {
          table.append(*index, 51, "1");
        } catch (const KeyExpressionError& e) {
          EXPECT_NE(std::string(e.what()).find("SUBSTR"), std::string::npos) << e.what();
          throw;
        }
      },
      KeyExpressionError);
  EXPECT_EQ(table.recordCount(), 0u);
}

TEST_F(CdxIndexTest, AWriteThatFailsPartWayIsMendedAtOnce) {
  auto index = open();
  for (int i = 0; i < 400; ++i)
    table.append(*index, 51, std::to_string(i));
  // A plain append writes one page in each file; one that splits a page writes more, and
  // stops after its second.
  for (int i = 0; i < 200; ++i) {
    CdxFile::failAfterWrites(2);
    table.append(*index, 40 + i % 60, std::to_string(i));
  }
  CdxFile::failAfterWrites(-1);
  EXPECT_NE(logged.find("refeito"), std::string::npos);
  expectIndexesMatch(dir, table);
}

TEST_F(CdxIndexTest, AnIndexLeftBehindIsRebuiltOnTheNextOpening) {
  {
    auto index = open();
    for (int i = 0; i < 300; ++i)
      table.append(*index, 51, std::to_string(i));
    // The index write stops after one page and its repair fails too: the process "dies".
    CdxFile::failAfterWrites(1, true);
    EXPECT_THROW(for (int i = 0; i < 200; ++i) table.append(*index, 53, std::to_string(i)),
                 CdxError);
    CdxFile::failAfterWrites(-1);
  }
  // And another program appends a row without touching the index at all.
  table.rows.push_back(History::make(table.recordCount() + 1, 47, "X"));
  logged.clear();

  auto index = open();
  EXPECT_NE(logged.find("ESCODHIS.CDX"), std::string::npos) << logged;
  EXPECT_NE(logged.find("refeito"), std::string::npos) << logged;
  expectIndexesMatch(dir, table);
  // Rows appended by someone else while we have the table open are taken in by our next one.
  table.rows.push_back(History::make(table.recordCount() + 1, 48, "Z"));
  table.append(*index, 47, "Y");
  expectIndexesMatch(dir, table);
}

TEST_F(CdxIndexTest, AFileTooDamagedToReadIsRebuiltFromTheTagsWeKnow) {
  {
    auto index = open();
    for (int i = 0; i < 50; ++i)
      table.append(*index, 51, std::to_string(i));
  }
  testenv::writeFile(dir / "ESCODHIS.CDX", std::string(700, '\x55'));
  open();
  EXPECT_NE(logged.find("refeito"), std::string::npos) << logged;
  expectIndexesMatch(dir, table);
}

TEST_F(CdxIndexTest, WithoutItsFileATagOrdersTheRowsInMemory) {
  auto index = open();
  for (int key : {30, 10, 20, 10})
    table.append(*index, 51, std::to_string(key));
  std::filesystem::remove(dir / "ESREGHIS.CDX");
  logged.clear();

  index = open();
  EXPECT_TRUE(logged.empty()) << "said when the order is first needed: " << logged;
  EXPECT_EQ(index->order("ESREGHIS"), (std::vector<std::uint32_t>{2, 4, 3, 1}));
  EXPECT_NE(logged.find("ESREGHIS.CDX não encontrado"), std::string::npos) << logged;
  EXPECT_EQ(index->seek("ESREGHIS", "5120"), 3u);
  table.append(*index, 51, "15"); // the other file still follows
  EXPECT_EQ(index->order("ESCODHIS"), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(index->order("ESREGHIS"), (std::vector<std::uint32_t>{2, 4, 5, 3, 1}));
  EXPECT_FALSE(std::filesystem::exists(dir / "ESREGHIS.CDX"));
  EXPECT_THROW(index->order("NOTAG"), CdxError);
}

} // namespace

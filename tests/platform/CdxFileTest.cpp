// CDX files we write, by appends and by bulk build, read back the same in Perl's XBase::Index; page
// splits, key moves and seeks hold up, and damaged files are refused instead of read.

#include "platform/CdxFile.h"
#include "platform/KeyExpression.h"

#include "CdxOracle.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace platform;
using cdxtest::KeyRecord;

namespace {

// A history-like table: a numeric code that grows with the record, and a character key that
// repeats (several rows per kind and record, as the lookups by kind and key need).
std::string codeKey(std::uint32_t recno) {
  return EncodeNumericKey(recno);
}
std::string kindKey(std::uint32_t recno) {
  char b[16];
  std::snprintf(b, sizeof b, "%2u%-10u", 47 + recno % 31, (recno * 7919u) % 1000u);
  return b;
}

std::vector<CdxNewTag> historyTags() {
  return {{"ESCODHIS", "COD_REG", 8, false, {}},
          {"ESREGHIS", "STR(TIPO_REG,2)+REGISTRO", 12, true, {}}};
}

std::vector<KeyRecord> expectedCodes(std::uint32_t rows) {
  std::vector<KeyRecord> out;
  for (std::uint32_t r = 1; r <= rows; ++r)
    out.emplace_back(std::to_string(r), r);
  return out;
}

std::vector<KeyRecord> expectedKinds(std::uint32_t rows) {
  std::vector<KeyRecord> out;
  for (std::uint32_t r = 1; r <= rows; ++r) {
    std::string k = kindKey(r);
    out.emplace_back(k.substr(0, k.find_last_not_of(' ') + 1), r);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<KeyRecord> ours(const CdxTag& tag) {
  std::vector<KeyRecord> out;
  for (const CdxEntry& e : tag.entries()) {
    if (tag.characterKeys())
      out.emplace_back(e.key.substr(0, e.key.find_last_not_of(' ') + 1), e.recno);
    else
      out.emplace_back(std::to_string(static_cast<long long>(DecodeNumericKey(e.key))), e.recno);
  }
  return out;
}

void expectBothReadersAgree(const std::filesystem::path& cdx, std::uint32_t rows) {
  EXPECT_EQ(cdxtest::PerlTags(cdx), (std::vector<std::string>{"ESCODHIS", "ESREGHIS"}));
  EXPECT_EQ(cdxtest::PerlKeys(cdx, "ESCODHIS", true), expectedCodes(rows));
  EXPECT_EQ(cdxtest::PerlKeys(cdx, "ESREGHIS", false), expectedKinds(rows));
  // The reader's seek descends by the interior keys: it must land on the first key at or after
  // the one sought.
  std::vector<KeyRecord> kinds = expectedKinds(rows);
  const KeyRecord& middle = kinds[kinds.size() / 2];
  auto from =
      std::find_if(kinds.begin(), kinds.end(), [&](auto& k) { return k.first == middle.first; });
  EXPECT_EQ(cdxtest::PerlKeys(cdx, "ESREGHIS", false, middle.first),
            std::vector<KeyRecord>(from, kinds.end()));
  EXPECT_EQ(cdxtest::PerlKeys(cdx, "ESCODHIS", true, std::to_string(rows)),
            (std::vector<KeyRecord>{{std::to_string(rows), rows}}));

  auto f = CdxFile::open(cdx);
  f->findTag("ESCODHIS")->setCharacterKeys(false);
  EXPECT_EQ(ours(*f->findTag("escodhis")), expectedCodes(rows));
  EXPECT_EQ(ours(*f->findTag("ESREGHIS")), expectedKinds(rows));
}

// Rows that make one leaf of the numeric tag exactly full (the next one needs a second page).
std::uint32_t rowsFillingOneLeaf(const testenv::TempDir& dir) {
  auto pagesFor = [&](std::uint32_t rows) {
    CdxNewTag newTag{"ESCODHIS", "COD_REG", 8, false, {}};
    for (std::uint32_t r = 1; r <= rows; ++r)
      newTag.entries.push_back({codeKey(r), r});
    CdxFile::create(dir / "probe.cdx", {newTag});
    return (std::filesystem::file_size(dir / "probe.cdx") - 1024 - 512 - 1024) / 512;
  };
  std::uint32_t rows = 1;
  while (pagesFor(rows + 1) == 1)
    ++rows;
  return rows;
}

struct Size {
  const char* name;
  std::uint32_t rows; // 0: exactly one full leaf of the numeric tag
};

void PrintTo(const Size& s, std::ostream* os) {
  *os << s.name;
}

class CdxFileSizes : public ::testing::TestWithParam<Size> {};

TEST_P(CdxFileSizes, AppendsAndBulkBuildReadTheSameInAnIndependentReader) {
  testenv::TempDir dir;
  std::uint32_t rows = GetParam().rows ? GetParam().rows : rowsFillingOneLeaf(dir);

  std::vector<CdxNewTag> bulk = historyTags();
  for (std::uint32_t r = 1; r <= rows; ++r) {
    bulk[0].entries.push_back({codeKey(r), r});
    bulk[1].entries.push_back({kindKey(r), r});
  }
  CdxFile::create(dir / "bulk.cdx", bulk);
  expectBothReadersAgree(dir / "bulk.cdx", rows);

  CdxFile::create(dir / "appended.cdx", historyTags());
  {
    auto f = CdxFile::open(dir / "appended.cdx");
    CdxTag* code = f->findTag("ESCODHIS");
    code->setCharacterKeys(false);
    CdxTag* kind = f->findTag("ESREGHIS");
    for (std::uint32_t r = 1; r <= rows; ++r) {
      code->insert({codeKey(r), r});
      kind->insert({kindKey(r), r});
    }
  }
  expectBothReadersAgree(dir / "appended.cdx", rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, CdxFileSizes,
                         ::testing::Values(Size{"one", 1}, Size{"oneFullLeaf", 0},
                                           Size{"twentyThousand", 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CdxFile, InsertsInRandomOrderSplitLeavesAndInteriorPages) {
  testenv::TempDir dir;
  const std::uint32_t rows = 6000;
  std::vector<std::uint32_t> order(rows);
  for (std::uint32_t i = 0; i < rows; ++i)
    order[i] = i + 1;
  std::shuffle(order.begin(), order.end(), std::mt19937(19));

  CdxFile::create(dir / "x.cdx", historyTags());
  {
    auto f = CdxFile::open(dir / "x.cdx");
    f->findTag("ESCODHIS")->setCharacterKeys(false);
    for (std::uint32_t r : order) {
      f->findTag("ESCODHIS")->insert({codeKey(r), r});
      f->findTag("ESREGHIS")->insert({kindKey(r), r});
    }
    // An interior page of 12-byte keys holds 25 children: the root itself had to split.
    EXPECT_EQ(f->findTag("ESREGHIS")->levels(), 3);
  }
  expectBothReadersAgree(dir / "x.cdx", rows);
}

TEST(CdxFile, RemovingAndReinsertingMovesAKey) {
  testenv::TempDir dir;
  std::vector<CdxNewTag> tags = historyTags();
  for (std::uint32_t r = 1; r <= 3000; ++r)
    tags[1].entries.push_back({kindKey(r), r});
  tags.erase(tags.begin());
  CdxFile::create(dir / "x.cdx", tags);
  auto f = CdxFile::open(dir / "x.cdx");
  CdxTag* kind = f->findTag("ESREGHIS");

  ASSERT_TRUE(kind->remove({kindKey(1500), 1500}));
  EXPECT_FALSE(kind->remove({kindKey(1500), 1500})) << "already gone";
  kind->insert({"99ZZZ       ", 1500});

  std::vector<KeyRecord> perl = cdxtest::PerlKeys(dir / "x.cdx", "ESREGHIS", false);
  ASSERT_EQ(perl.size(), 3000u);
  EXPECT_EQ(perl.back(), KeyRecord("99ZZZ", 1500));
  EXPECT_EQ(std::count_if(perl.begin(), perl.end(), [](auto& k) { return k.second == 1500; }), 1);
}

TEST(CdxFile, SeekFindsTheFirstKeyWithThePrefix) {
  testenv::TempDir dir;
  CdxNewTag newTag{"ESREGHIS", "STR(TIPO_REG,2)+REGISTRO", 12, true, {}};
  for (std::uint32_t r = 1; r <= 5000; ++r)
    newTag.entries.push_back({kindKey(r), r});
  CdxFile::create(dir / "x.cdx", {newTag});
  auto f = CdxFile::open(dir / "x.cdx");
  const CdxTag& tag = *f->findTag("ESREGHIS");

  std::vector<CdxEntry> all = tag.entries();
  for (std::size_t i : {std::size_t{0}, std::size_t{777}, all.size() - 1}) {
    std::string prefix = all[i].key.substr(0, 5);
    auto found = tag.seek(prefix);
    ASSERT_TRUE(found) << prefix;
    auto first = std::find_if(all.begin(), all.end(),
                              [&](const CdxEntry& e) { return e.key.starts_with(prefix); });
    EXPECT_EQ(*found, *first);
  }
  EXPECT_FALSE(tag.seek("00"));
  EXPECT_FALSE(tag.seek("99"));
}

TEST(CdxFile, DamagedFilesAreReportedNotRead) {
  testenv::TempDir dir;
  testenv::writeFile(dir / "short.cdx", std::string(100, 'x'));
  EXPECT_THROW(CdxFile::open(dir / "short.cdx"), CdxError);

  CdxNewTag newTag{"ESCODHIS", "COD_REG", 8, false, {{codeKey(1), 1}}};
  CdxFile::create(dir / "x.cdx", {newTag});
  std::string bytes = testenv::readFile(dir / "x.cdx");
  bytes[2563] = 0x7F; // the tag's root page claims more entries than a page holds
  testenv::writeFile(dir / "x.cdx", bytes);
  auto f = CdxFile::open(dir / "x.cdx");
  EXPECT_THROW(f->findTag("ESCODHIS")->entries(), CdxError);

  EXPECT_THROW(CdxFile::open(dir / "missing.cdx"), CdxError);

  // A torn write that left an interior key behind its child would send seeks astray.
  newTag.entries.clear();
  for (std::uint32_t r = 1; r <= 3000; ++r)
    newTag.entries.push_back({codeKey(r), r});
  CdxFile::create(dir / "y.cdx", {newTag});
  bytes = testenv::readFile(dir / "y.cdx");
  std::size_t root =
      static_cast<unsigned char>(bytes[1536]) | static_cast<unsigned char>(bytes[1537]) << 8;
  ASSERT_EQ(bytes[root], 1) << "the root is an interior page";
  bytes[root + 12 + 7] ^= 1; // last byte of the first child's key
  testenv::writeFile(dir / "y.cdx", bytes);
  auto g = CdxFile::open(dir / "y.cdx");
  g->findTag("ESCODHIS")->setCharacterKeys(false);
  EXPECT_THROW(g->findTag("ESCODHIS")->entries(), CdxError);
}

// A leaf header whose bit widths reach past the entry (the first was found by fuzzing: its
// fields were shifted by 32 and 64 bits) is refused as damage, never decoded.
TEST(CdxFile, LeafHeadersWithFieldsPastTheEntryAreRefused) {
  testenv::TempDir dir;
  CdxNewTag newTag{"ESCODHIS", "COD_REG", 8, false, {{codeKey(1), 1}, {codeKey(2), 2}}};
  CdxFile::create(dir / "x.cdx", {newTag});
  const std::string original = testenv::readFile(dir / "x.cdx");
  const std::size_t root =
      static_cast<unsigned char>(original[1536]) | static_cast<unsigned char>(original[1537]) << 8;
  ASSERT_EQ(original[root], 3) << "the root is a leaf";
  struct Cabecalho {
    unsigned char recno, dup, trail, bytes;
    bool recusado = true; // else only decoded without undefined behaviour (sanitizer build)
  };
  const Cabecalho casos[] = {
      {8, 32, 24, 8}, {0, 0, 64, 8}, {0, 64, 0, 8},      {16, 40, 8, 8},
      {24, 8, 8, 3},  {8, 8, 8, 0},  {255, 255, 255, 8}, {64, 0, 0, 8, false},
  };
  for (const Cabecalho& c : casos) {
    SCOPED_TRACE(std::to_string(c.recno) + "/" + std::to_string(c.dup) + "/" +
                 std::to_string(c.trail) + "/" + std::to_string(c.bytes));
    std::string bytes = original;
    bytes[root + 20] = static_cast<char>(c.recno);
    bytes[root + 21] = static_cast<char>(c.dup);
    bytes[root + 22] = static_cast<char>(c.trail);
    bytes[root + 23] = static_cast<char>(c.bytes);
    for (std::size_t i = root + 24; i < root + 40; ++i)
      bytes[i] = static_cast<char>(0xFF);
    testenv::writeFile(dir / "d.cdx", bytes);
    auto f = CdxFile::open(dir / "d.cdx");
    f->findTag("ESCODHIS")->setCharacterKeys(false);
    if (c.recusado)
      EXPECT_THROW(f->findTag("ESCODHIS")->entries(), CdxError);
    else
      try {
        f->findTag("ESCODHIS")->entries();
      } catch (const CdxError&) {
      }
  }
}

} // namespace

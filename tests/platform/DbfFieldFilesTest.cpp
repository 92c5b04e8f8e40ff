// Tables as other tools wrote them over the years, built byte by byte.

#include "platform/DbfTable.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One field descriptor as Bytes() lays it out. Nothing checks the width against the type, so a
// test can pair them as it likes; decimals and flags are zero when an initializer leaves them out.
struct RawField {
  std::string name; // written as is, so a test can put garbage after the first 0x00
  char type;
  uint8_t length;
  uint8_t decimals = 0;
  uint8_t flags = 0;
};

// A table image in memory: a test changes the members it cares about and writes Bytes() to disk.
// Header and record lengths are worked out from the fields, while count and displacement can be
// made to disagree with them.
struct RawTable {
  uint8_t version = 0x03;
  uint8_t driver = 0x02; // cp850
  std::vector<RawField> fields;
  std::vector<std::string> records; // without the deletion flag
  std::string afterTerminator;      // backlink area or padding before the first record
  int count = -1;                   // header record count; -1 for the real one
  std::string tail = "\x1A";
  uint32_t displacement = 0; // written into every descriptor when non-zero

  // For TwoNames() the header is 32 + 32 + 1 = 65 bytes and a record 1 + 6 = 7, so the file has 65
  // + 14 + 1 = 80 bytes. Records are not padded here: each must be as long as its fields' widths
  // together, or the ones after it shift.
  std::string Bytes() const {
    // Records begin where this length says, so the extra area has to be counted in. One field and
    // 263 extra bytes give 328, stored low byte first as 0x48 0x01.
    size_t headerLength = 32 + 32 * fields.size() + 1 + afterTerminator.size();
    size_t recordLength = 1;
    for (const auto& f : fields)
      recordLength += f.length;
    std::string b(32, '\0');
    b[0] = static_cast<char>(version);
    b[1] = 125, b[2] = 1, b[3] = 1;
    // A count set by the test changes the header's number alone; all the records are still
    // written.
    uint32_t n = count < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(count);
    for (int i = 0; i < 4; ++i)
      b[4 + i] = static_cast<char>(n >> (8 * i));
    b[8] = static_cast<char>(headerLength), b[9] = static_cast<char>(headerLength >> 8);
    b[10] = static_cast<char>(recordLength), b[11] = static_cast<char>(recordLength >> 8);
    b[29] = static_cast<char>(driver);
    for (const auto& f : fields) {
      std::string d(32, '\0');
      // Replaced length and name are both held to 11 bytes, so the descriptor stays 32 bytes long.
      // "NOME" leaves seven zero bytes behind it.
      d.replace(0, std::min<size_t>(f.name.size(), 11), f.name.substr(0, 11));
      d[11] = f.type;
      for (int i = 0; i < 4; ++i)
        d[12 + i] = static_cast<char>(displacement >> (8 * i));
      d[16] = static_cast<char>(f.length);
      d[17] = static_cast<char>(f.decimals);
      d[18] = static_cast<char>(f.flags);
      b += d;
    }
    b += '\x0D';
    b += afterTerminator;
    for (const auto& r : records)
      b += " " + r;
    return b + tail;
  }
};

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& r : DbfTable::Open(path)->ReadAll())
    out.push_back(r.GetText("NOME"));
  return out;
}

// The healthy table that the version and framing cases start from. Both records are padded to the
// six bytes of NOME.
RawTable TwoNames() {
  RawTable t;
  t.fields = {{"NOME", 'C', 6}};
  t.records = {"um    ", "dois  "};
  return t;
}

// --- Version bytes ---

struct VersionCase {
  uint8_t version;
  bool readable;
};

// GoogleTest finds this overload by the argument's type and shows "0x03" in its messages instead
// of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c.version);
  *os << hex;
}

class DbfVersions : public testing::TestWithParam<VersionCase> {};

// A readable version must give both names and returns early. The others must throw an EDbfError
// that names the file, and the comparison at the end shows that the refused open left the file as
// it was.
TEST_P(DbfVersions, KnownLayoutsReadAndOthersAreRefusedByName) {
  testenv::TempDir dir;
  std::string path = (dir / "FOFUNC.DBF").string();
  RawTable t = TwoNames();
  t.version = GetParam().version;
  // For these versions 263 bytes stand between the terminator and the first record, which moves
  // the records from byte 65 to byte 328.
  if (t.version >= 0x30 && t.version <= 0x32)
    t.afterTerminator.assign(263, '\0');
  std::string bytes = t.Bytes();
  testenv::writeFile(path, bytes);
  if (GetParam().readable) {
    EXPECT_EQ(Names(path), (std::vector<std::string>{"um", "dois"}));
    return;
  }
  try {
    DbfTable::Open(path);
    // FAIL() records the failure and returns instead of throwing, so the catch below does not
    // swallow it.
    FAIL() << "read a table whose layout we do not know";
  } catch (const EDbfError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("FOFUNC.DBF"), std::string::npos) << what;
    EXPECT_NE(what.find("não suportado"), std::string::npos) << what;
  }
  EXPECT_EQ(testenv::readFile(path), bytes);
}

const VersionCase kVersions[] = {
    {0x02, false}, {0x03, true},  {0x30, true},  {0x31, true},  {0x32, true},
    {0x43, false}, {0x63, false}, {0x83, true},  {0x8B, true},  {0xCB, false},
    {0xF5, true},  {0xFB, true},  {0x04, false}, {0x00, false},
};

// Test names may hold only letters, digits and underscores and must be unique, so 0x8B becomes
// "v8B" and a version may be listed only once.
INSTANTIATE_TEST_SUITE_P(Bytes, DbfVersions, testing::ValuesIn(kVersions), [](const auto& info) {
  char name[8];
  std::snprintf(name, sizeof name, "v%02X", info.param.version);
  return std::string(name);
});

// --- Framing of header and records ---

struct FramingCase {
  const char* name;
  // Applied to a fresh TwoNames() before it is written. A plain function pointer is enough because
  // the lambdas capture nothing.
  void (*vary)(RawTable& t);
  std::vector<std::string> names;
};

// Each case bends the framing and leaves the two records alone. With three bytes of padding the
// header length is 68, so a reader that started right after the 0x0D would be three bytes off;
// with a count of 1 the second record is in the file but must not be returned.
const FramingCase kFramings[] = {
    {"NoEndOfFileMark", [](RawTable& t) { t.tail.clear(); }, {"um", "dois"}},
    {"BytesAfterTheEndMark", [](RawTable& t) { t.tail = "\x1A\x1A\0\0garbage"; }, {"um", "dois"}},
    {"CountSmallerThanTheRecords", [](RawTable& t) { t.count = 1; }, {"um"}},
    {"VfpBacklinkArea",
     [](RawTable& t) {
       t.version = 0x30;
       t.afterTerminator.assign(263, '\0');
     },
     {"um", "dois"}},
    {"PaddingBeforeFirstRecord",
     [](RawTable& t) { t.afterTerminator = std::string("\0\0\0", 3); },
     {"um", "dois"}},
    {"TerminatorThenZero", [](RawTable& t) { t.afterTerminator.assign(1, '\0'); }, {"um", "dois"}},
    {"NameWithGarbageAfterZero",
     [](RawTable& t) { t.fields[0].name = std::string("NOME\0XYZ\x7F", 9); },
     {"um", "dois"}},
    {"DescriptorFlagsAndDisplacement",
     [](RawTable& t) {
       t.version = 0x30;
       t.afterTerminator.assign(263, '\0');
       t.fields[0].flags = 0x04 | 0x01;
       // NOME is the first field, right after the deletion mark, so 1 is its true position in the
       // record.
       t.displacement = 1;
     },
     {"um", "dois"}},
};

void PrintTo(const FramingCase& c, std::ostream* os) {
  *os << c.name;
}

class DbfFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(DbfFraming, ReadsTheRecordsTheHeaderCounts) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  RawTable t = TwoNames();
  GetParam().vary(t);
  testenv::writeFile(path, t.Bytes());
  EXPECT_EQ(Names(path), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Files, DbfFraming, testing::ValuesIn(kFramings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Field values ---

struct ValueCase {
  const char* name;
  RawField field;
  // Must be exactly as long as the field. Values with zero bytes are built with an explicit size,
  // since a bare literal would end at its first zero.
  std::string raw;
  std::string expected; // the value as text; "<null>" or "<erro:...>" otherwise
};

// Expected numbers are the text of the parsed value, not of the bytes: "  -12.50" comes back as
// "-12.5". Blanks, zero bytes and a lone point mean no value, while stars, a decimal comma, "nan"
// and "inf" must be refused rather than read as some number.
const ValueCase kValues[] = {
    {"CharZeroPadded", {"V", 'C', 6}, std::string("ab\0\0\0\0", 6), "ab"},
    {"CharCp850Accents", {"V", 'C', 6}, "Jos\x82  ", "José"},
    {"NumLeadingBlanks", {"V", 'N', 8, 2}, "  -12.50", "-12.5"},
    {"NumTrailingBlanks", {"V", 'N', 8, 2}, "12.5    ", "12.5"},
    {"NumLeadingPlus", {"V", 'N', 8, 2}, "   +3.25", "3.25"},
    {"NumPointOnly", {"V", 'N', 8, 2}, "       .", "<null>"},
    {"NumAllBlank", {"V", 'N', 8, 2}, "        ", "<null>"},
    {"NumAllZeroBytes", {"V", 'N', 4}, std::string(4, '\0'), "<null>"},
    {"NumOverflowStars", {"V", 'N', 8, 2}, "********", "<erro:estourado>"},
    {"NumCommaDecimal", {"V", 'N', 8, 2}, "   12,50", "<erro:número inválido>"},
    {"NumNotANumber", {"V", 'N', 8, 2}, "     nan", "<erro:número inválido>"},
    {"NumInfinity", {"V", 'F', 8, 2}, "     inf", "<erro:número inválido>"},
    {"DateBlank", {"V", 'D', 8}, "        ", "<null>"},
    {"DateZeros", {"V", 'D', 8}, "00000000", "<null>"},
    {"DateBlanksInside", {"V", 'D', 8}, "2024 1 5", "<erro:data inválida>"},
    {"DateGood", {"V", 'D', 8}, "20240105", "20240105"},
    {"LogicalT", {"V", 'L', 1}, "T", "T"},
    {"LogicalYLower", {"V", 'L', 1}, "y", "T"},
    {"LogicalNLower", {"V", 'L', 1}, "n", "F"},
    {"LogicalF", {"V", 'L', 1}, "F", "F"},
    {"LogicalUnknown", {"V", 'L', 1}, "?", "<null>"},
    {"LogicalBlank", {"V", 'L', 1}, " ", "<null>"},
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class DbfValues : public testing::TestWithParam<ValueCase> {};

// Null and error are turned into strings, so one comparison serves all cases. Open stands outside
// the try: only an error from reading the record can count as the expected one.
TEST_P(DbfValues, ReadAsTheToolMeantOrRefused) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  RawTable t;
  t.fields = {GetParam().field};
  t.records = {GetParam().raw};
  testenv::writeFile(path, t.Bytes());
  auto table = DbfTable::Open(path);
  std::string got;
  try {
    DbfValue v = table->Read(1).Get("V");
    got = v.isNull() ? "<null>" : v.asText();
  } catch (const EDbfError& e) {
    got = e.what();
  }
  const std::string& want = GetParam().expected;
  // Drops the six characters of "<erro:" and the closing ">", so "<erro:estourado>" looks for
  // "estourado" anywhere in the message.
  if (want.rfind("<erro:", 0) == 0)
    EXPECT_NE(got.find(want.substr(6, want.size() - 7)), std::string::npos) << got;
  else
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Fields, DbfValues, testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DbfFieldFiles, TextFollowsTheLanguageDriverByte) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  RawTable t;
  // Under this byte 0xE9 is "é"; under the cp850 default of RawTable the same byte would be "Ú".
  t.driver = 0x03; // Windows ANSI
  t.fields = {{"NOME", 'C', 6}};
  t.records = {"Jos\xE9  "};
  testenv::writeFile(path, t.Bytes());
  EXPECT_EQ(Names(path), std::vector<std::string>{"José"});
}

// --- Memo files ---

std::string Fpt(uint16_t blockSize, uint32_t block, const std::string& text) {
  // Builds a memo file with a 512-byte header and a single text. The text is appended at the end,
  // so it follows its block header only if that block starts at byte 504 or later; the cases below
  // all put it at 512.
  std::string f(512, '\0');
  size_t at = size_t{block} * blockSize;
  // Next free block, rounded up. Ten bytes of text at block 8 of 64 bytes give (512 + 8 + 10 + 63)
  // / 64 = 9.
  uint32_t next = static_cast<uint32_t>((at + 8 + text.size() + blockSize - 1) / blockSize);
  // Memo files store their numbers high byte first, the reverse of the table's header.
  auto be = [](std::string& s, size_t p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[p + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  be(f, 0, next);
  f[6] = static_cast<char>(blockSize >> 8), f[7] = static_cast<char>(blockSize);
  f.resize(std::max(f.size(), at + 8), '\0');
  be(f, at, 1);
  be(f, at + 4, static_cast<uint32_t>(text.size()));
  f += text;
  return f;
}

struct MemoCase {
  const char* name;
  uint8_t version;
  uint16_t blockSize;
  uint32_t storedBlock; // what the record points at; the text sits at block 8 or past 512
  std::string expected; // text, or "<erro:...>"
};

// 8 × 64, 1 × 512 and 512 × 1 all lead to byte 512, where the text sits. Block 900 leads to byte
// 57,600 of a file that ends at 530.
const MemoCase kMemos[] = {
    {"FoxProTextBlockNumber", 0xF5, 64, 8, "Observação"},
    {"VfpBinaryBlockNumber", 0x30, 64, 8, "Observação"},
    {"BlockSize512", 0xF5, 512, 1, "Observação"},
    {"BlockSize1", 0x30, 1, 512, "Observação"},
    {"BlockPastTheEnd", 0xF5, 64, 900, "<erro:além do fim>"},
};

void PrintTo(const MemoCase& c, std::ostream* os) {
  *os << c.name;
}

class DbfMemos : public testing::TestWithParam<MemoCase> {};

// The same text is reached through a binary or a textual pointer, and the expected UTF-8 shows
// that memo text is converted from cp850 as field text is.
TEST_P(DbfMemos, BlockNumbersInEitherFormAndAnyBlockSize) {
  const MemoCase& c = GetParam();
  testenv::TempDir dir;
  bool vfp = c.version == 0x30;
  RawTable t;
  t.version = c.version;
  if (vfp)
    t.afterTerminator.assign(263, '\0');
  // The memo field's width goes with the pointer's form: four binary bytes for 0x30, ten
  // characters of right-aligned digits for the others.
  t.fields = {{"NOME", 'C', 4}, {"OBS", 'M', static_cast<uint8_t>(vfp ? 4 : 10)}};
  std::string pointer;
  if (vfp) {
    for (int i = 0; i < 4; ++i)
      pointer += static_cast<char>(c.storedBlock >> (8 * i));
  } else {
    std::string n = std::to_string(c.storedBlock);
    pointer = std::string(10 - n.size(), ' ') + n;
  }
  t.records = {"um  " + pointer};
  // For the case past the end the memo file itself stays sound, with its text at block 8; only the
  // record's pointer is wrong. The limit of 600 must stay above 512, the largest block that is
  // really used.
  uint32_t textBlock = c.storedBlock > 600 ? 8 : c.storedBlock;
  // The memo file's name differs in case from the table's, as copies from Windows leave them.
  testenv::writeFile(dir / "FOFUNC.DBF", t.Bytes());
  testenv::writeFile(dir / "fofunc.fpt", Fpt(c.blockSize, textBlock, "Observa\x87\xC6o"));
  std::string got;
  try {
    got = DbfTable::Open((dir / "FOFUNC.DBF").string())->Read(1).GetText("OBS");
  } catch (const EDbfError& e) {
    got = e.what();
  }
  if (c.expected.rfind("<erro:", 0) == 0)
    EXPECT_NE(got.find(c.expected.substr(6, c.expected.size() - 7)), std::string::npos) << got;
  else
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DbfMemos, testing::ValuesIn(kMemos),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Visual FoxPro keeps the null of a nullable field in the hidden "_NullFlags" bits, whatever
// bytes the field itself holds.
TEST(DbfFieldFiles, NullableFieldsReadTheirNullFlagAndASetValueClearsIt) {
  testenv::TempDir dir;
  std::string path = (dir / "T.dbf").string();
  RawTable t;
  t.version = 0x30;
  t.afterTerminator.assign(263, '\0');
  // Flag 0x02 makes a field nullable, and the nullable fields take the bits of _NullFlags in their
  // order: QTD has bit 0 and VALOR bit 1, while NOME has none.
  t.fields = {{"NOME", 'C', 4},
              {"QTD", 'I', 4, 0, 0x02},
              {"VALOR", 'N', 6, 2, 0x02},
              {"_NullFlags", '0', 1, 0, 0x05}};
  std::string zero(4, '\0');
  t.records = {"um  " + zero + "  1.50" + std::string(1, '\x01'),  // QTD null
               "dois" + zero + "  1.50" + std::string(1, '\x02')}; // VALOR null
  testenv::writeFile(path, t.Bytes());
  {
    // The table goes out of scope at the end of this block, so the checks after it read what
    // reached the file.
    auto table = DbfTable::Open(path, DbfTable::Mode::ReadWrite);
    auto rows = table->ReadAll();
    EXPECT_TRUE(rows[0].Get("QTD").isNull());
    EXPECT_DOUBLE_EQ(rows[0].GetNumber("VALOR"), 1.5);
    // The same four zero bytes that read as null in the first record are a plain 0 here, because
    // bit 0 is clear.
    EXPECT_EQ(rows[1].GetInteger("QTD"), 0);
    EXPECT_FALSE(rows[1].Get("QTD").isNull());
    EXPECT_TRUE(rows[1].Get("VALOR").isNull());
    // Writing 7 into the field's bytes is not enough: with bit 0 still set it would read back as
    // null.
    rows[0].Set("QTD", DbfValue::Integer(7));
    table->Update(rows[0]);
  }
  auto again = DbfTable::Open(path)->Read(1);
  EXPECT_EQ(again.GetInteger("QTD"), 7);
  // Clearing QTD's bit must not touch its neighbour's.
  EXPECT_FALSE(again.Get("VALOR").isNull());
}

} // namespace

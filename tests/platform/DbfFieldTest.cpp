// Field encoding and decoding of every type: refusals that leave the field unchanged, blanks as
// null, and the fast number and text reads agreeing with the plain ones for every width.

#include "platform/DbfField.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

using namespace platform;

namespace {

// One value to be written into one field. The bytes are compared over the field's whole width, so
// they must cover it, padding and zero bytes included.
struct EncodeCase {
  const char* name;
  DbfFieldDef def;
  DbfValue value;
  const char* bytes; // nullptr: refused
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.name;
}

// Every field gets the name CAMPO, which the message test below expects. The offset keeps its
// default; the test that builds rows of several fields sets it itself.
DbfFieldDef Def(DbfType type, uint8_t length, uint8_t decimals = 0) {
  DbfFieldDef d;
  d.name = "CAMPO";
  d.type = type;
  d.length = length;
  d.decimals = decimals;
  return d;
}

// Rounding follows the decimal value as written: 2.675 is slightly less in binary, yet must give
// 2.68. "ção" takes five bytes in UTF-8 but fits three in cp850. Refusals are about width or
// range: 123.4 needs five characters in a field of four, -100 needs four in three, and 3e9 is
// above 2,147,483,647. Currency is stored in ten-thousandths, low byte first: 1.00005 rounds to
// 10001, which is 0x2711, hence 0x11 0x27.
const EncodeCase kEncodes[] = {
    {"TextPadded", Def(DbfType::Character, 6), DbfValue::Text("ab"), "ab    "},
    {"TextCutToWidth", Def(DbfType::Character, 4), DbfValue::Text("Conceição"), "Conc"},
    {"AccentsInCp850", Def(DbfType::Character, 3), DbfValue::Text("ção"), "\x87\xC6o"},
    {"NumberRightAligned", Def(DbfType::Numeric, 8, 2), DbfValue::Number(-12.5), "  -12.50"},
    {"MoneyRoundsHalfUp", Def(DbfType::Numeric, 6, 2), DbfValue::Number(2.675), "  2.68"},
    {"NegativeRoundsAway", Def(DbfType::Numeric, 6, 2), DbfValue::Number(-2.675), " -2.68"},
    {"CarryIntoNewDigit", Def(DbfType::Numeric, 6, 1), DbfValue::Number(99.96), " 100.0"},
    {"NumberFromText", Def(DbfType::Numeric, 5), DbfValue::Text("007"), "    7"},
    {"BlankTextIsEmptyNumber", Def(DbfType::Numeric, 3), DbfValue::Text(" "), "   "},
    {"NumberTooWide", Def(DbfType::Numeric, 4, 1), DbfValue::Number(123.4), nullptr},
    {"NegativeTooWide", Def(DbfType::Numeric, 3), DbfValue::Number(-100), nullptr},
    {"TextThatIsNoNumber", Def(DbfType::Numeric, 5), DbfValue::Text("12a"), nullptr},
    {"IntegerOverflow", Def(DbfType::Integer, 4), DbfValue::Number(3e9), nullptr},
    {"IntegerFraction", Def(DbfType::Integer, 4), DbfValue::Number(1.5), nullptr},
    {"Date", Def(DbfType::Date, 8), DbfValue::Date(EncodeDate(2018, 7, 1)), "20180701"},
    {"DateFromProgramText", Def(DbfType::Date, 8), DbfValue::Text("01/07/2018"), "20180701"},
    {"NoDate", Def(DbfType::Date, 8), DbfValue::Date(0), "        "},
    {"LogicalFromS", Def(DbfType::Logical, 1), DbfValue::Text("S"), "T"},
    {"CurrencyUnits", Def(DbfType::Currency, 8), DbfValue::Number(1.00005), "\x11\x27\0\0\0\0\0\0"},
};

class DbfEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(DbfEncode, WritesTheFieldOrRefusesLeavingItUnchanged) {
  const EncodeCase& c = GetParam();
  // Filled with '#', which no case writes, so a refused value that had already changed part of the
  // field would show.
  std::string field(c.def.length, '#');
  if (!c.bytes) {
    EXPECT_THROW(EncodeField(c.def, c.value, field.data(), TCodePage::cp850), EDbfError);
    EXPECT_EQ(field, std::string(c.def.length, '#'));
    return;
  }
  EncodeField(c.def, c.value, field.data(), TCodePage::cp850);
  // Built with the field's length because the currency bytes hold zeros, at which a plain C string
  // would end.
  EXPECT_EQ(field, std::string(c.bytes, c.def.length));
}

INSTANTIATE_TEST_SUITE_P(Fields, DbfEncode, testing::ValuesIn(kEncodes),
                         [](const auto& info) { return std::string(info.param.name); });

// The message must give the field's name, type, width and decimals along with the value, enough to
// find the offending data without a debugger. 123.4 needs five characters and the field has four.
TEST(DbfField, TooWideNumberNamesFieldAndValue) {
  std::string field(4, ' ');
  try {
    EncodeField(Def(DbfType::Numeric, 4, 1), DbfValue::Number(123.4), field.data(),
                TCodePage::cp850);
    FAIL();
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Campo CAMPO (N 4,1): o valor 123.4 não cabe no campo");
  }
}

// An unknown logical such as "?" counts as no value, but stars in a number or month 13 in a date
// are errors: the caller must not take damaged data for an empty field.
TEST(DbfField, DecodesBlanksAsNullAndBadBytesAsErrors) {
  EXPECT_TRUE(DecodeField(Def(DbfType::Numeric, 4), "    ", TCodePage::cp850).isNull());
  EXPECT_TRUE(DecodeField(Def(DbfType::Date, 8), "        ", TCodePage::cp850).isNull());
  EXPECT_TRUE(DecodeField(Def(DbfType::Logical, 1), "?", TCodePage::cp850).isNull());
  EXPECT_EQ(DecodeField(Def(DbfType::Character, 5), "\x87\xC6o  ", TCodePage::cp850).asText(),
            "ção");
  EXPECT_EQ(DecodeField(Def(DbfType::Numeric, 4), " 007", TCodePage::cp850).asNumber(), 7);
  EXPECT_THROW(DecodeField(Def(DbfType::Numeric, 4), " ***", TCodePage::cp850), EDbfError);
  EXPECT_THROW(DecodeField(Def(DbfType::Date, 8), "20181301", TCodePage::cp850), EDbfError);
}

TEST(DbfField, DecodesDatesWhateverTheirDigits) {
  EXPECT_TRUE(DecodeField(Def(DbfType::Date, 8), "00000000", TCodePage::cp850).isNull());
  EXPECT_EQ(DecodeField(Def(DbfType::Date, 8), "20240229", TCodePage::cp850).asDate(),
            EncodeDate(2024, 2, 29));
  // No leap day in 2023, day zero, a blank inside and a stray letter. The last one shows that null
  // takes eight zeros, not just a date that starts with them.
  for (const char* bad : {"20230229", "20180700", "2018 701", "0000000x"})
    EXPECT_THROW(DecodeField(Def(DbfType::Date, 8), bad, TCodePage::cp850), EDbfError) << bad;
}

// Numbers are read without from_chars when their digits allow it; the result must be the
// very double from_chars gives, for every width and scale a field can have.
TEST(DbfField, NumbersReadExactlyAsTheStandardParserReadsThem) {
  // A fixed seed makes each run try the same numbers, so a failure can be repeated.
  std::mt19937_64 rng(850);
  for (int n = 0; n < 20000; ++n) {
    int digits = 1 + static_cast<int>(rng() % 19);
    // At most eight decimals, and fewer than the digits, so a digit stands before the point. With
    // five digits and two decimals the point goes in before the fourth digit, as in "123.45".
    int decimals = static_cast<int>(rng() % std::min(digits, 9));
    std::string text = rng() % 3 ? "" : "-";
    for (int i = 0; i < digits; ++i) {
      if (i == digits - decimals && decimals)
        text += '.';
      text += static_cast<char>('0' + rng() % 10);
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    // The longest text is a sign, 19 digits and a point, 21 characters, so the count of blanks
    // cannot go below zero.
    std::string field = std::string(22 - text.size(), ' ') + text;
    double got = DecodeField(Def(DbfType::Numeric, 22), field.data(), TCodePage::cp850).asNumber();
    // Comparing the bytes asks for the same double to the last bit, and also tells -0 from 0,
    // which == would not.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
  struct Case {
    const char* field;
    double value;
  };
  // Forms that the loop above does not make: no digit on one side of the point, a plus sign, an
  // exponent. 9007199254740993 is 2^53 + 1, which no double holds, so it must round to the even
  // neighbour 9007199254740992.
  for (Case c : {Case{"      .5", 0.5}, Case{"      5.", 5}, Case{"     +12", 12},
                 Case{"  1.5e+3", 1500}, Case{"9007199254740993", 9007199254740992.0}})
    EXPECT_EQ(DecodeField(Def(DbfType::Numeric, static_cast<uint8_t>(std::strlen(c.field))),
                          c.field, TCodePage::cp850)
                  .asNumber(),
              c.value)
        << c.field;
  // A sign alone, two points, two signs and a blank between digits: none may be read as the number
  // its first characters would give.
  for (const char* bad : {"       -", "   1.2.3", "  --1   ", "   1 000"})
    EXPECT_THROW(DecodeField(Def(DbfType::Numeric, 8), bad, TCodePage::cp850), EDbfError) << bad;
}

TEST(DbfField, TextLosesItsPaddingOnly) {
  struct Case {
    std::string field;
    const char* text;
  };
  // Only the end is trimmed, since leading and inner blanks belong to the text. "12345678" ends
  // exactly at an eight-byte boundary, and 0xC7 after seven blanks is the last of its eight bytes,
  // where a mistake of one position would lose the "Ã".
  const Case cases[] = {
      {std::string("Jos\x82 da Concei\x87\xC6o") + std::string(22, ' '), "José da Conceição"},
      {std::string("Pouso Alegre") + std::string(20, '\0'), "Pouso Alegre"},
      {std::string("a  b") + std::string(4, ' ') + std::string(4, '\0') + "        ", "a  b"},
      {std::string("12345678") + std::string(8, ' '), "12345678"},
      {"    x   ", "    x"},
      {std::string(24, ' '), ""},
      {std::string("ab\0 \0 \0 \0\0 ", 12), "ab"},
      {std::string(7, ' ') + "\xC7" + std::string(8, ' '), "       Ã"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeField(Def(DbfType::Character, static_cast<uint8_t>(c.field.size())),
                          c.field.data(), TCodePage::cp850)
                  .asText(),
              c.text);
}

// Text and numbers are read eight bytes at a time: wherever the text ends or an accent falls
// within those eight, and whatever mix of spaces and NULs pads them, the result must be the
// bytes between the padding, in UTF-8 (cp850 maps every byte, so it reads back to them).
TEST(DbfField, ReadingByWordsFindsTheTextWhereverItEnds) {
  // First text, then numbers, with every start and width in the loops' ranges. Forty bytes span
  // five groups of eight, so a text can end at any position of a group, with or without a full
  // group after it.
  std::mt19937_64 rng(437);
  auto pad = [&] { return rng() % 3 ? ' ' : '\0'; };
  for (int length = 1; length <= 40; ++length)
    for (int used = 0; used <= length; ++used)
      for (int round = 0; round < 4; ++round) {
        std::string field;
        for (int i = 0; i < used; ++i) // inner spaces stay; accents one time in five
          field += rng() % 5 ? static_cast<char>(' ' + rng() % 95)
                             : static_cast<char>(0x80 + rng() % 128);
        // A blank at the end would count as padding and be trimmed, and the comparison with the
        // first `used` bytes would fail for no fault of the reader.
        if (used > 0 && (field.back() == ' '))
          field.back() = 'x';
        while (static_cast<int>(field.size()) < length)
          field += pad();
        const DbfFieldDef def = Def(DbfType::Character, static_cast<uint8_t>(length));
        DbfValue row;
        DecodeFieldsInto(&def, 1, field.data(), TCodePage::cp850, &row);
        const DbfValue one = DecodeField(def, field.data(), TCodePage::cp850);
        // The row reader must agree with the single-field one, and the text turned back into cp850
        // must give the very bytes put in.
        ASSERT_EQ(row, one);
        ASSERT_EQ(Utf8ToCp850(one.asText()), field.substr(0, used)) << length << " " << used;
      }
  for (int length = 1; length <= 20; ++length)
    for (int at = 0; at < length; ++at) {
      std::string text = std::to_string(rng() % 100000);
      // The point goes before the last two digits: 12345 becomes "123.45", and 7 becomes ".7".
      if (rng() % 2)
        text.insert(text.size() - std::min<size_t>(text.size(), 2), ".");
      if (rng() % 3 == 0)
        text.insert(0, "-");
      // A number that would run past the field from this position is skipped rather than cut, as a
      // cut one would no longer match `text`.
      if (at + text.size() > static_cast<size_t>(length))
        continue;
      std::string field;
      while (static_cast<int>(field.size()) < at)
        field += pad();
      field += text;
      while (static_cast<int>(field.size()) < length)
        field += pad();
      double expected = 0;
      std::from_chars(text.data(), text.data() + text.size(), expected);
      const DbfFieldDef def = Def(DbfType::Numeric, static_cast<uint8_t>(length));
      DbfValue row;
      DecodeFieldsInto(&def, 1, field.data(), TCodePage::cp850, &row);
      // The kind is checked first, so that a number taken for an empty field is reported as that
      // and not as a wrong value.
      ASSERT_EQ(row.kind(), DbfValue::Kind::Number) << field;
      ASSERT_EQ(row.asNumber(), expected) << field;
    }
}

// A reader keeps one value per field and decodes every record into it.
TEST(DbfField, DecodingIntoAUsedValueGivesWhatAFreshDecodeGives) {
  // The order makes the kinds follow one another in the same value: long text, number, short text,
  // empty date, logical, blank text, integer. Anything left over from the one before would show in
  // the comparison.
  const std::pair<DbfFieldDef, std::string> fields[] = {
      {Def(DbfType::Character, 30), "Auxiliar de produ\x87\xC6o          "},
      {Def(DbfType::Numeric, 8, 2), " 1234.56"},
      {Def(DbfType::Character, 4), "MG  "},
      {Def(DbfType::Date, 8), "        "},
      {Def(DbfType::Logical, 1), "T"},
      {Def(DbfType::Character, 3), "   "},
      {Def(DbfType::Integer, 4), std::string("\xFF\xFF\xFF\xFF", 4)},
  };
  DbfValue reused;
  // The second round starts with the value still holding the integer -1, so long text is also
  // decoded over a number.
  for (int round = 0; round < 2; ++round)
    for (const auto& [def, bytes] : fields) {
      DecodeFieldInto(def, bytes.data(), TCodePage::cp850, reused);
      EXPECT_EQ(reused, DecodeField(def, bytes.data(), TCodePage::cp850)) << bytes;
      // Kinds other than text must give an empty view, even when the value held text a moment ago.
      EXPECT_EQ(reused.textView(), reused.kind() == DbfValue::Kind::Text ? reused.asText() : "");
    }
  // Copies take the text; a value moved from is left without any.
  DecodeFieldInto(fields[0].first, fields[0].second.data(), TCodePage::cp850, reused);
  // The copy is made before the move and compared after it, so it must not depend on the text that
  // `reused` gave up.
  DbfValue copy = reused;
  DbfValue moved = std::move(reused);
  EXPECT_EQ(copy.textView(), "Auxiliar de produção");
  EXPECT_EQ(moved, copy);
  EXPECT_EQ(reused.textView(), ""); // NOLINT(bugprone-use-after-move)
}

// What each field reads as, worked out the plain way: trimmed text, from_chars, TryEncodeDate.
// nullopt: the field is refused.
std::optional<DbfValue> PlainReading(const DbfFieldDef& def, std::string_view raw, TCodePage page) {
  // This is the yardstick for the decoder, so it must not call the decoder itself. Blanks and NULs
  // both count as padding.
  auto isPad = [](char c) { return c == ' ' || c == '\0'; };
  std::string_view trimmed = raw;
  while (!trimmed.empty() && isPad(trimmed.front()))
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && isPad(trimmed.back()))
    trimmed.remove_suffix(1);
  switch (def.type) {
  case DbfType::Character: {
    // Text is trimmed at its end only, from the raw bytes, because leading blanks are part of it.
    std::string_view text = raw;
    while (!text.empty() && isPad(text.back()))
      text.remove_suffix(1);
    return DbfValue::Text(CodePageToUtf8(text, page));
  }
  case DbfType::Numeric: {
    if (trimmed.empty() || trimmed == ".")
      return DbfValue();
    // from_chars takes a minus but no plus, so one plus is dropped here. A plus alone leaves
    // nothing and is refused below.
    std::string_view s = trimmed.front() == '+' ? trimmed.substr(1) : trimmed;
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole text has to be used up, which refuses "12a" and "1 2". from_chars also reads "inf"
    // and "nan", so these need the check for a finite value.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d))
      return std::nullopt;
    return DbfValue::Number(d);
  }
  case DbfType::Date: {
    if (trimmed.empty() || raw == "00000000")
      return DbfValue();
    int y = 0, m = 0, d = 0;
    // Year, month and day must each fill their place: in "2018 701" the month part starts with a
    // blank, which from_chars does not skip, so the date is refused.
    auto part = [&](size_t from, size_t len, int& out) {
      auto [end, ec] = std::from_chars(raw.data() + from, raw.data() + from + len, out);
      return ec == std::errc() && end == raw.data() + from + len;
    };
    TDateTime dt = 0;
    // The length is checked first, as the parts after it read all eight bytes.
    if (raw.size() != 8 || !part(0, 4, y) || !part(4, 2, m) || !part(6, 2, d) ||
        !TryEncodeDate(y, m, d, dt))
      return std::nullopt;
    return DbfValue::Date(dt);
  }
  case DbfType::Logical:
    // strchr also finds the closing zero of its string, so a NUL byte would pass for "true"
    // without the second condition.
    if (std::strchr("TtYy", raw[0]) && raw[0])
      return DbfValue::Logical(true);
    if (std::strchr("FfNn", raw[0]) && raw[0])
      return DbfValue::Logical(false);
    return DbfValue();
  case DbfType::Integer: {
    // Copied byte by byte because the field may lie at any address in the record. The four bytes
    // are taken in the machine's own order, so the low byte comes first only on a little-endian
    // one.
    int32_t v;
    std::memcpy(&v, raw.data(), 4);
    return DbfValue::Integer(v);
  }
  // Types not handled above come out as refused, so one of them must get a case here before it is
  // added to the random rows.
  default:
    return std::nullopt;
  }
}

// A field's bytes as tables hold them, and as damaged or foreign tables may.
std::string RandomFieldBytes(std::mt19937_64& rng, const DbfFieldDef& def) {
  // The result is as long as the field, which the offsets of the rows depend on. The argument must
  // not be zero, so fields need a width of at least one.
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto pad = [&] { return pick(6) ? ' ' : '\0'; };
  auto digits = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
      s += static_cast<char>('0' + pick(10));
    return s;
  };
  // Cuts what is too long at its end, then pads on both sides. Three times in four everything free
  // goes in front; otherwise the text may start anywhere, even at the first byte.
  auto placed = [&](std::string s) { // right-aligned mostly, anywhere now and then
    s.resize(std::min<size_t>(s.size(), def.length));
    const size_t free = def.length - s.size();
    const size_t before = pick(4) ? free : pick(free + 1);
    std::string field;
    while (field.size() < before)
      field += pad();
    field += s;
    while (field.size() < def.length)
      field += pad();
    return field;
  };
  switch (def.type) {
  case DbfType::Character: {
    std::string s;
    for (size_t i = pick(def.length + 1u); i > 0; --i)
      s += pick(4) ? static_cast<char>(' ' + pick(95)) : static_cast<char>(0x80 + pick(128));
    return placed(s).substr(0, def.length);
  }
  case DbfType::Numeric: {
    std::string s;
    // Three of the eight outcomes are odd or damaged input and the other five an ordinary number,
    // so most numeric fields still decode.
    switch (pick(8)) {
    case 0: // any mix of what numbers are made of
      for (size_t i = 1 + pick(def.length); i > 0; --i)
        s += "0123456789.-+ *e"[pick(16)];
      break;
    case 1:
      s = std::string(1 + pick(def.length), '*');
      break;
    case 2:
      // 14 to 21 digits with a point somewhere among them. They go to both sides of what a double
      // holds exactly, about 15 to 16 digits, where a quick conversion can differ from from_chars.
      // Narrow fields keep only the first digits.
      s = digits(14 + pick(8)); // more digits than a double holds exactly
      s.insert(pick(s.size()), ".");
      break;
    default: // as written: the field's decimals, a sign now and then, leading zeros at times
      s = digits(1 + pick(9));
      if (def.decimals)
        s += "." + digits(def.decimals);
      if (pick(4) == 0)
        s = "-" + s;
    }
    return placed(s);
  }
  case DbfType::Date: {
    if (pick(6) == 0)
      return placed("");
    // Years around the leap rules: 1900 and 2100 divide by 100 but not by 400 and have no February
    // 29, while 1600, 2000 and 2400 have one.
    const int years[] = {0, 1, 4, 100, 1600, 1899, 1900, 2000, 2023, 2024, 2100, 2400, 9999};
    char date[16];
    // Months run from 0 to 13 and days from 0 to 32, one step out of range at either end.
    std::snprintf(date, sizeof date, "%04d%02d%02d", years[pick(std::size(years))],
                  static_cast<int>(pick(14)), static_cast<int>(pick(33)));
    std::string s = date;
    // One date in ten gets a single character replaced, at times by a sign, which a number parser
    // might accept where a digit belongs.
    if (pick(10) == 0)
      s[pick(8)] = " x-+"[pick(4)];
    return s;
  }
  case DbfType::Logical:
    return std::string(1, "TtYyFfNn ?"[pick(10)]);
  default: {
    // Any bytes at all will do: every pattern of four bytes is a valid integer.
    std::string s;
    for (size_t i = 0; i < def.length; ++i)
      s += static_cast<char>(pick(256));
    return s;
  }
  }
}

// Rows of random fields decoded into kept values, as whole tables are read, against the plain
// reading of each field.
TEST(DbfField, RowsReadAsEachFieldReadsThePlainWay) {
  std::mt19937_64 rng(1252);
  const DbfFieldDef kinds[] = {
      Def(DbfType::Character, 1),   Def(DbfType::Character, 7),   Def(DbfType::Character, 40),
      Def(DbfType::Numeric, 2),     Def(DbfType::Numeric, 5, 1),  Def(DbfType::Numeric, 12, 2),
      Def(DbfType::Numeric, 18, 4), Def(DbfType::Numeric, 20, 9), Def(DbfType::Date, 8),
      Def(DbfType::Logical, 1),     Def(DbfType::Integer, 4)};
  // Kept across all rounds, so each row is decoded over whatever the one before left, including a
  // row that stopped at a refused field. Its six values also limit how many fields a row may have.
  std::vector<DbfValue> kept(6);
  for (int round = 0; round < 20000; ++round) {
    const TCodePage page = round % 3 ? TCodePage::cp850 : TCodePage::cp1252;
    std::vector<DbfFieldDef> defs;
    // The blank stands for the deletion mark, so the first field starts at offset 1, and each next
    // one at the record's size before its bytes are added.
    std::string record = " ";
    for (size_t i = 1 + rng() % kept.size(); i > 0; --i) {
      defs.push_back(kinds[rng() % std::size(kinds)]);
      defs.back().offset = static_cast<uint32_t>(record.size());
      record += RandomFieldBytes(rng, defs.back());
    }
    std::vector<std::optional<DbfValue>> expected;
    bool refused = false;
    for (const DbfFieldDef& def : defs) {
      expected.push_back(
          PlainReading(def, std::string_view(record).substr(def.offset, def.length), page));
      // One refused field is enough for the whole row to be refused.
      refused = refused || !expected.back();
    }
    // Each field alone, then the row into the kept values (which a refused field stops).
    auto check = [&](const DbfValue& got, const DbfValue& want, const DbfFieldDef& def) {
      // Inside a lambda an ASSERT leaves only the lambda, so after a failure the loops go on to
      // the remaining fields.
      ASSERT_EQ(got, want) << "[" << record.substr(def.offset, def.length) << "]";
      if (got.kind() == DbfValue::Kind::Number) {
        const double a = got.asNumber(), b = want.asNumber();
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << record; // -0 stays -0
      }
    };
    // Decoding each field alone shows which one is wrong. For a refused row it is also the only
    // check of the fields that are good.
    for (size_t i = 0; i < defs.size(); ++i) {
      DbfValue one;
      if (!expected[i])
        EXPECT_THROW(DecodeFieldsInto(&defs[i], 1, record.data(), page, &one), EDbfError)
            << "[" << record.substr(defs[i].offset, defs[i].length) << "]";
      else {
        DecodeFieldsInto(&defs[i], 1, record.data(), page, &one);
        check(one, *expected[i], defs[i]);
      }
    }
    if (refused) {
      EXPECT_THROW(DecodeFieldsInto(defs.data(), defs.size(), record.data(), page, kept.data()),
                   EDbfError);
      continue;
    }
    DecodeFieldsInto(defs.data(), defs.size(), record.data(), page, kept.data());
    // The row's result must equal the plain reading in every field, not just in the last one
    // decoded.
    for (size_t i = 0; i < defs.size(); ++i)
      check(kept[i], *expected[i], defs[i]);
  }
}

// Dates are counted inline when tables are read: every month and day of the years where the
// leap rules differ, as TryEncodeDate counts them or refuses them.
TEST(DbfField, DatesCountAsTryEncodeDateCounts) {
  const DbfFieldDef def = Def(DbfType::Date, 8);
  // 1900 and 2100 have no February 29 while 2000 and 2400 do. Years 0 and 9999 are the ends of
  // what four digits can say.
  for (int y : {0, 1, 3, 4, 99, 100, 400, 1600, 1700, 1899, 1900, 1999, 2000, 2023, 2024, 2100,
                2400, 9996, 9999})
    for (int m = 0; m <= 13; ++m)
      for (int d = 0; d <= 32; ++d) {
        char field[16];
        std::snprintf(field, sizeof field, "%04d%02d%02d", y, m, d);
        TDateTime expected = 0;
        // Eight zeros mean an empty date, so this comes before TryEncodeDate is asked. Other dates
        // with a zero month or day follow its verdict.
        if (y == 0 && m == 0 && d == 0)
          EXPECT_TRUE(DecodeField(def, field, TCodePage::cp850).isNull());
        else if (!TryEncodeDate(y, m, d, expected))
          EXPECT_THROW(DecodeField(def, field, TCodePage::cp850), EDbfError) << field;
        else
          EXPECT_EQ(DecodeField(def, field, TCodePage::cp850).asDate(), expected) << field;
      }
}

} // namespace

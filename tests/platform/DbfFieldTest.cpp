#include "platform/DbfField.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct EncodeCase {
  const char* name;
  DbfFieldDef def;
  DbfValue value;
  const char* bytes; // nullptr: refused
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.name;
}

DbfFieldDef Def(DbfType type, uint8_t length, uint8_t decimals = 0) {
  DbfFieldDef d;
  d.name = "CAMPO";
  d.type = type;
  d.length = length;
  d.decimals = decimals;
  return d;
}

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
  std::string field(c.def.length, '#');
  if (!c.bytes) {
    EXPECT_THROW(EncodeField(c.def, c.value, field.data(), TCodePage::cp850), EDbfError);
    EXPECT_EQ(field, std::string(c.def.length, '#'));
    return;
  }
  EncodeField(c.def, c.value, field.data(), TCodePage::cp850);
  EXPECT_EQ(field, std::string(c.bytes, c.def.length));
}

INSTANTIATE_TEST_SUITE_P(Fields, DbfEncode, testing::ValuesIn(kEncodes),
                         [](const auto& info) { return std::string(info.param.name); });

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

} // namespace

// Key expressions build the bytes the product stores (blank values included), numeric keys sort as
// bytes, and what cannot be evaluated is refused with a clear message.

#include "platform/KeyExpression.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

// The order here is the contract between the field list and the rows: Row stores its bytes in this
// order, so an index into this list is also the index given to fieldBytes. It must stay defined
// above kRow, whose constructor reads it.
const std::vector<KeyField> kFields = {{"COD_REG", 'N', 6, 0},   {"TIPO_REG", 'N', 2, 0},
                                       {"REGISTRO", 'C', 10, 0}, {"NOME", 'C', 12, 0},
                                       {"DATA", 'D', 8, 0},      {"VALOR", 'N', 10, 2},
                                       {"ATIVO", 'L', 1, 0},     {"NUMERO", 'I', 4, 0}};

// A row as a DBF stores it: numbers right-aligned, texts padded with blanks (cp850 bytes).
class Row : public KeyRow {
public:
  // A field left out of the map becomes all blanks. No value may be longer than its field: the
  // padding count is unsigned, so a negative one would wrap to a huge length.
  explicit Row(std::map<std::string, std::string> values) {
    for (const KeyField& f : kFields) {
      std::string v = values.count(f.name) ? values[f.name] : "";
      std::size_t w = static_cast<std::size_t>(f.width);
      bytes_.push_back(f.type == 'N' ? std::string(w - v.size(), ' ') + v
                                     : v + std::string(w - v.size(), ' '));
    }
  }
  // The view points into bytes_, so it is good only while the row lives.
  std::string_view fieldBytes(std::size_t i) const override { return bytes_[i]; }

private:
  std::vector<std::string> bytes_;
};

// ATIVO is left out and so is blank. NUMERO is four raw bytes, low byte first (0x2A = 42); its
// length is given because a plain literal would end at the first zero byte.
const Row kRow({{"COD_REG", "42"},
                {"TIPO_REG", "51"},
                {"REGISTRO", "  00012"},
                {"NOME", "jo\xC6o Pe"}, // "joão Pe" in cp850
                {"DATA", "20240131"},
                {"VALOR", "1234.56"},
                {"NUMERO", std::string("\x2A\0\0\0", 4)}});

struct KeyCase {
  const char* name;
  const char* expression;
  std::string key;
};

// GoogleTest finds this by argument lookup and shows the expression when a case fails, instead of
// dumping the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.expression;
}

class KeyExpressionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyExpressionKeys, BuildsTheKeyTheProductStores) {
  KeyExpression e = KeyExpression::compile(GetParam().expression, kFields);
  EXPECT_EQ(e.key(kRow), GetParam().key);
  // The length comes from the compiled expression alone, so it must match the key whatever the row
  // holds.
  EXPECT_EQ(e.length(), GetParam().key.size());
}

// Trimming does not shorten a key: ALLTRIM(REGISTRO)+LEFT(NOME,2) gives "00012" and "jo", 7 bytes,
// and the blanks go at the end of the whole key, up to 10 + 2 = 12. STR rounds, 1234.56 to 1234.6,
// then right-aligns in its width. A bare date is keyed as its Julian day number.
INSTANTIATE_TEST_SUITE_P(
    Expressions, KeyExpressionKeys,
    ::testing::Values(KeyCase{"numericField", "COD_REG", EncodeNumericKey(42)},
                      KeyCase{"strPlusText", "STR(TIPO_REG,2)+REGISTRO", "51  00012   "},
                      KeyCase{"dtosPlusStr", "DTOS(DATA)+STR(COD_REG,6)", "20240131    42"},
                      KeyCase{"strDefaultsToTen", "str(cod_reg)", "        42"},
                      KeyCase{"strWithDecimals", "STR(VALOR,10,1)", "    1234.6"},
                      KeyCase{"upperInCodePage", "UPPER(NOME)", "JO\xC7O PE     "},
                      KeyCase{"abbreviatedName", "UPPE(NOME)", "JO\xC7O PE     "},
                      KeyCase{"left", "LEFT(NOME,3)", "jo\xC6"},
                      KeyCase{"alltrimPaddedToTheWidestValue", "ALLTRIM(REGISTRO)+LEFT(NOME,2)",
                              "00012jo     "},
                      KeyCase{"literalAndParentheses", "('X'+REGISTRO)", "X  00012   "},
                      KeyCase{"dateField", "DATA", EncodeNumericKey(2460341)},
                      KeyCase{"integerField", "NUMERO", EncodeIntegerKey(42)},
                      KeyCase{"strOfInteger", "STR(NUMERO,4)", "  42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyExpression, BlankValuesGiveTheProductsKeys) {
  Row blank({});
  EXPECT_EQ(KeyExpression::compile("STR(COD_REG,6)", kFields).key(blank), "     0");
  // DTOS keeps a blank date as eight blanks, while the bare field below is keyed as the number 0.
  EXPECT_EQ(KeyExpression::compile("DTOS(DATA)", kFields).key(blank), "        ");
  EXPECT_EQ(KeyExpression::compile("COD_REG", kFields).key(blank), EncodeNumericKey(0));
  EXPECT_EQ(KeyExpression::compile("DATA", kFields).key(blank), EncodeNumericKey(0));
}

TEST(KeyExpression, NumericKeysSortAsBytesInNumericOrder) {
  std::vector<double> values = {-1e9, -42.5, -1, -0.25, 0, 0.25, 1, 2, 42.5, 1e9};
  for (std::size_t i = 1; i < values.size(); ++i) {
    // Strings compare as unsigned bytes, and with an ascending list checking neighbours proves the
    // whole order.
    EXPECT_LT(EncodeNumericKey(values[i - 1]), EncodeNumericKey(values[i])) << values[i];
    EXPECT_EQ(DecodeNumericKey(EncodeNumericKey(values[i])), values[i]);
  }
  // The two zeros are equal but differ in their sign bit, so the encoder has to give them one key.
  EXPECT_EQ(EncodeNumericKey(-0.0), EncodeNumericKey(0.0));
  EXPECT_LT(EncodeIntegerKey(-5), EncodeIntegerKey(0));
  EXPECT_LT(EncodeIntegerKey(0), EncodeIntegerKey(7));
  EXPECT_EQ(JulianDayOfDate("20000101"), 2451545);
}

TEST(KeyExpression, RefusesWhatItCannotEvaluateWithAClearMessage) {
  // The second member is text the error message must contain.
  struct Bad {
    const char* expression;
    const char* mentions;
  };
  for (const Bad& b :
       {Bad{"SUBSTR(NOME,1,3)", "SUBSTR"}, Bad{"NOME-REGISTRO", "\"-\""}, Bad{"CAMPO_X", "CAMPO_X"},
        Bad{"COD_REG+REGISTRO", "tipos diferentes"}, Bad{"DTOS(NOME)", "DTOS"},
        Bad{"ATIVO", "ATIVO"}, Bad{"STR(COD_REG", "\")\""}, Bad{"UPPER(NOME))", "\")\""}}) {
    // Caught by hand because the message is checked too: it must name the culprit and quote the
    // whole expression.
    try {
      KeyExpression::compile(b.expression, kFields);
      ADD_FAILURE() << b.expression << " was accepted";
    } catch (const KeyExpressionError& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.expression), std::string::npos) << e.what();
    }
  }
}

TEST(KeyExpression, ANumberWiderThanItsStrIsAnErrorNotStars) {
  KeyExpression e = KeyExpression::compile("STR(COD_REG,2)", kFields);
  EXPECT_EQ(e.key(Row({{"COD_REG", std::string("12")}})), "12");
  // "123" fits the six-wide field but not STR's two places, so the error comes from key(), once
  // the row is known, and not from compile().
  EXPECT_THROW(e.key(Row({{"COD_REG", std::string("123")}})), KeyExpressionError);
  // Digits followed by other text are refused, not read as 1.
  EXPECT_THROW(
      KeyExpression::compile("COD_REG", kFields).key(Row({{"COD_REG", std::string("1x")}})),
      KeyExpressionError);
}

} // namespace

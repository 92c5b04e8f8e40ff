// Date and number patterns, parsing in the settings' order, two-digit years and rounding, and that
// the process-wide settings, never the system locale, decide every conversion.

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Pins the text and number conversions to exact results through tables of cases, each run by a
// loop that names the failing input. Some calls pass their settings explicitly, and the others
// fall back on the process-wide ones. Those are shared by all the tests, so the one test that
// replaces them puts them back before it checks anything. The C locale is shared in the same way
// and is set back to "C" by the test that changes it.
TFormatSettings withDecimalPoint() {
  TFormatSettings fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  return fs;
}

// Single-digit fields make missing zero padding visible, and day 1 differs from month 7, so a
// swapped order shows up too.
const TDateTime kSample = EncodeDateTime(2018, 7, 1, 9, 5, 3, 7);

} // namespace

TEST(FormatSettings, DefaultsAreTheProgramsOwn) {
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(fs.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.ThousandSeparator, '.');
  EXPECT_EQ(fs.DecimalSeparator, ',');
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);
}

TEST(FormatSettings, FormatsDateTimePatterns) {
  TFormatSettings dashes;
  dashes.DateSeparator = '-';
  dashes.TimeSeparator = '.';
  // The same letters can mean different things: mm is the month in "dd/mm/yyyy" (07) but the
  // minutes straight after hh in "hh:mm" (05). The / and : of a pattern stand for the separators
  // in the settings, hence 01-07-2018 09.05 with `dashes`. For -1.25 the whole part counts back
  // one day from 30/12/1899 and the fraction still counts forward, 0.25 of a day being 06:00.
  struct Case {
    const char* format;
    TDateTime dt;
    const char* expected;
    TFormatSettings fs = {};
  } cases[] = {
      {"yyyymmddhhnnss", kSample, "20180701090503"},
      {"hhnnsszzz", kSample, "090503007"},
      {"dd/mm/yyyy", kSample, "01/07/2018"},
      {"d/m/yy", kSample, "1/7/18"},
      {"hh:mm", kSample, "09:05"}, // minutes right after an hour
      {"yyyy-mm-dd'T'hh:nn:ss", kSample, "2018-07-01T09:05:03"},
      {"\"Lote\" yyyy", kSample, "Lote 2018"},
      {"h:n:s.z", kSample, "9:5:3.7"},
      {"DD/MM/YYYY HH:NN:SS", kSample, "01/07/2018 09:05:03"},
      {"dd/mm/yyyy hh:nn", kSample, "01-07-2018 09.05", dashes},
      {"yyyy", EncodeDate(5, 1, 2), "0005"},
      {"dd/mm/yyyy", 0, "30/12/1899"},
      {"dd/mm/yyyy hh:nn", -1.25, "29/12/1899 06:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.dt, c.fs), c.expected) << c.format;
  EXPECT_EQ(DateToStr(kSample), "01/07/2018");

  // An unsupported run of letters, an unquoted letter or a quote left open must throw rather than
  // reach the output as text.
  for (const char* bad : {"ddd", "mmm", "yyyyy", "zz", "c", "hh T nn", "'open"})
    EXPECT_THROW(FormatDateTime(bad, kSample), std::invalid_argument) << bad;
}

TEST(FormatSettings, ParsesDatesInTheShortDateOrder) {
  struct Case {
    const char* text;
    bool ok;
    int y = 0, m = 0, d = 0;
  } cases[] = {
      {"31/12/2018", true, 2018, 12, 31},
      {" 1/2/2018 ", true, 2018, 2, 1},
      {"29/02/2020", true, 2020, 2, 29},
      {"01/07/18", true, 2018, 7, 1},
      {"29/02/2019", false},
      {"31/02/2018", false},
      {"31/04/2018", false},
      {"2018-07-01", false},
      {"01/07/201", false},
      {"01/07", false},
      {"1/7/2018x", false},
      {"", false},
      {"0", false},
      {"aa/bb/cccc", false},
      {"01//2018", false},
      {"001/07/2018", false},
      {"01/07/2018 09:05", false}, // a time needs StrToDateTime
  };
  for (const auto& c : cases) {
    // No valid case gives -99, so finding it afterwards proves that a failed parse left the
    // caller's variable untouched.
    TDateTime out = -99;
    EXPECT_EQ(TryStrToDate(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? EncodeDate(c.y, c.m, c.d) : -99) << c.text;
  }
  EXPECT_THROW(StrToDate("31/02/2018"), EConvertError);
  try {
    StrToDate("31/02/2018");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/02/2018' não é uma data válida");
  }

  // The field order comes from ShortDateFormat and the character between fields from
  // DateSeparator, so ISO dates need both changed; the default settings refuse this same text in
  // the table above.
  TFormatSettings iso;
  iso.ShortDateFormat = "yyyy-mm-dd";
  iso.DateSeparator = '-';
  EXPECT_EQ(StrToDate("2018-07-01", iso), EncodeDate(2018, 7, 1));
}

TEST(FormatSettings, ParsesDateTimes) {
  struct Case {
    const char* text;
    bool ok;
    TDateTime expected = 0;
  } cases[] = {
      {"01/07/2018", true, EncodeDate(2018, 7, 1)},
      {"01/07/2018 09:05", true, EncodeDateTime(2018, 7, 1, 9, 5, 0)},
      {"01/07/2018  9:05:03", true, EncodeDateTime(2018, 7, 1, 9, 5, 3)},
      {"01/07/2018 09:05:03.5", true, EncodeDateTime(2018, 7, 1, 9, 5, 3, 500)},
      {"29/12/1899 06:00", true, -1.25},
      {"01/07/2018 24:00", false},
      {"01/07/2018 09:60", false},
      {"01/07/2018 9", false},
      {"01/07/2018T09:05", false},
      {"01/07/2018 09:05:03 x", false},
      {"09:05", false},
  };
  for (const auto& c : cases) {
    TDateTime out = -99;
    EXPECT_EQ(TryStrToDateTime(c.text, out), c.ok) << c.text;
    // Times are fractions of a day, so the comparison allows for the last bits. The date before
    // day zero must give -1.25, that is -1 with the quarter day taken further from zero, mirroring
    // what FormatDateTime prints for that value.
    EXPECT_DOUBLE_EQ(out, c.ok ? c.expected : -99) << c.text;
  }
  EXPECT_THROW(StrToDateTime("01/07/2018 25:00"), EConvertError);
}

TEST(FormatSettings, TwoDigitYearsFollowTheWindow) {
  // The window sets the earliest year allowed, current minus window. With 2026 and 50 that is
  // 1976: 76 stays 1976, while 75 would be 1975, too early, and becomes 2075. A window of 0 turns
  // this off and keeps the current century, so 5 gives 2005 and not 2105.
  struct Case {
    int yy, window, current, year;
  } cases[] = {{30, 50, 2026, 2030}, {76, 50, 2026, 1976}, {75, 50, 2026, 2075},
               {0, 50, 2026, 2000},  {99, 50, 2026, 1999}, {49, 50, 2000, 2049},
               {50, 50, 2000, 1950}, {5, 0, 2026, 2005}};
  for (const auto& c : cases)
    EXPECT_EQ(ExpandTwoDigitYear(c.yy, c.window, c.current), c.year) << c.yy << "/" << c.current;
}

TEST(FormatSettings, FormatsNumberPatternsRoundingHalfAwayFromZero) {
  // Rounding must follow the decimal digits, not the stored binary value: 1.005 is held as
  // slightly less than 1.005 and still has to give 1,01. Exact ties such as 0.125 and 2.5 go away
  // from zero, to 0,13 and 3, where rounding to even would give 0,12 and 2. A negative value that
  // rounds to zero loses its sign. In a pattern the point marks the decimals and the comma the
  // grouping, whatever characters the settings print for them.
  struct Case {
    const char* format;
    double value;
    const char* expected;
    TFormatSettings fs = {};
  } cases[] = {
      {"0.00", 1234.5, "1234,50"},
      {"###,###,##0.00", 1234567.891, "1.234.567,89"},
      {"###,###,##0.00", -1234567.891, "-1.234.567,89"},
      {"###,###,##0", 999.5, "1.000"},
      {"###,###,##0.00000000", 1.5, "1,50000000"},
      {"0.00", 1.005, "1,01"},
      {"0.00", 2.675, "2,68"},
      {"0.00", -2.675, "-2,68"},
      {"0.00", 0.125, "0,13"},
      {"0.00", 999.995, "1000,00"},
      {"0.000", 0.0005, "0,001"},
      {"0.00", 123456789.125, "123456789,13"},
      {"0.00", -0.001, "0,00"},
      {"0.00", 0, "0,00"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5,1"},
      {"0.0#", 5, "5,0"},
      {"000", 7, "007"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.00", 1e20, "100000000000000000000,00"},
      {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
      {"0.00' %'", 12.5, "12,50 %"},
      {"0.00", 2.04, "2.04", withDecimalPoint()},
      {"#,##0.00", 1234.5, "1,234.50", withDecimalPoint()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value, c.fs), c.expected) << c.format << " " << c.value;
  EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
  // Sections, exponents, a second decimal point, a space and unquoted letters are refused, not
  // ignored.
  for (const char* bad : {"0.00;-0.00", "0.00E+00", "abc", "0.0.0", "0 0"})
    EXPECT_THROW(FormatFloat(bad, 1), std::invalid_argument) << bad;
}

TEST(FormatSettings, FloatToStrGivesFifteenSignificantDigits) {
  // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 at seventeen digits but
  // prints as 0,3. Plain notation lasts while the whole part fits in fifteen digits, so 1e14 is
  // written out and 1e15 becomes 1E15.
  struct Case {
    double value;
    const char* expected;
  } cases[] = {{1234.5, "1234,5"},
               {-0.1, "-0,1"},
               {0, "0"},
               {0.1 + 0.2, "0,3"},
               {123456789012345.0, "123456789012345"},
               {1e14, "100000000000000"},
               {1e15, "1E15"},
               {0.0001, "0,0001"},
               {1.5e-7, "1,5E-7"}};
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
  EXPECT_EQ(FloatToStr(1.5, withDecimalPoint()), "1.5");
}

TEST(FormatSettings, ParsesNumbersAndReportsFailures) {
  // Parsing takes no thousand separator, so with the default settings "1.5" fails instead of being
  // read as 15. Words, hexadecimal and values beyond the range of a double fail as well.
  struct Case {
    const char* text;
    bool ok;
    double value = 0;
  } cases[] = {{"1234,5", true, 1234.5}, {"-0,5", true, -0.5}, {" 12 ", true, 12},
               {"1,5E3", true, 1500},    {"+3", true, 3},      {",5", true, 0.5},
               {"1.234,5", false},       {"1.5", false},       {"", false},
               {"abc", false},           {"1,2,3", false},     {"inf", false},
               {"nan", false},           {"1e", false},        {"0x10", false},
               {"1 000", false},         {"--1", false},       {"1e999", false}};
  for (const auto& c : cases) {
    double out = -99;
    EXPECT_EQ(TryStrToFloat(c.text, out), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(out, c.ok ? c.value : -99) << c.text;
  }
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);

  // Either character may be the decimal separator, but only one may appear: "1,2.3" is not taken
  // as a grouped number.
  struct Either {
    const char* text;
    bool ok;
    double value = 0;
  } either[] = {{"1.5", true, 1.5}, {"1,5", true, 1.5}, {"2.04", true, 2.04},
                {"1.2.3", false},   {"1,2.3", false},   {"", false}};
  for (const auto& c : either) {
    double out = -99;
    EXPECT_EQ(TryStrToFloatDotOrComma(c.text, out), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(out, c.ok ? c.value : -99) << c.text;
  }

  int n = -99;
  EXPECT_TRUE(TryStrToInt(" 12 ", n));
  EXPECT_EQ(n, 12);
  EXPECT_FALSE(TryStrToInt("1e3", n));
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  // Integers accept the 0x prefix that TryStrToFloat refuses; 16 and not the fallback 7 shows that
  // the text was parsed.
  EXPECT_EQ(StrToIntDef("0x10", 7), 16);
  EXPECT_THROW(StrToInt(""), EConvertError);
}

TEST(FormatSettings, ProcessWideSettingsAreTheDefaultOfEveryConversion) {
  TFormatSettings saved = FormatSettings();
  TFormatSettings us = saved;
  us.ShortDateFormat = "mm/dd/yyyy";
  us.DecimalSeparator = '.';
  // From here to the restoring call, results are only gathered into locals, so that a failed check
  // cannot affect the settings other tests see. "07/31/2018" parses only in the new order, since
  // the default one would read 31 as the month.
  SetFormatSettings(us);
  std::string date = DateToStr(kSample);
  TDateTime parsed = 0;
  bool ok = TryStrToDate("07/31/2018", parsed);
  std::string number = FormatFloat("0.00", 1.5);
  SetFormatSettings(saved);
  EXPECT_EQ(date, "07/01/2018");
  EXPECT_TRUE(ok);
  EXPECT_EQ(parsed, EncodeDate(2018, 7, 31));
  EXPECT_EQ(number, "1.50");
  EXPECT_EQ(FormatFloat("0.00", 1.5), "1,50");
}

// A machine set up for Brazil (or Germany) uses "," as decimal point in the C library: our
// conversions must not notice.
TEST(FormatSettings, SystemLocaleChangesNothing) {
  // Each parsing result is its success flag followed by the value, so "11.25" means true and then
  // 1.25.
  auto sample = [] {
    TFormatSettings dot = withDecimalPoint();
    double f = 0, g = 0;
    TDateTime d = 0;
    bool okF = TryStrToFloat("1.25", f, dot);
    bool okG = TryStrToFloatDotOrComma("3,5", g);
    bool okD = TryStrToDateTime("01/07/2018 09:05", d);
    return std::vector<std::string>{FormatFloat("0.00", 1234.5, dot),
                                    FormatFloat("#,##0.00", 1234.5),
                                    FloatToStr(0.5),
                                    FloatToStr(0.5, dot),
                                    FormatDateTime("dd/mm/yyyy hh:nn:ss", kSample),
                                    std::to_string(okF) + FloatToStr(f, dot),
                                    std::to_string(okG) + FloatToStr(g, dot),
                                    std::to_string(okD) + FormatDateTime("yyyymmddhhnn", d)};
  };
  // A program starts in the "C" locale, so this is the reference that the later run must equal.
  std::vector<std::string> inC = sample();
  EXPECT_EQ(inC[0], "1234.50");
  EXPECT_EQ(inC[5], "11.25");

  const char* chosen = nullptr;
  for (const char* name : {"pt_BR.UTF-8", "de_DE.UTF-8"})
    if (std::setlocale(LC_ALL, name)) {
      chosen = name;
      break;
    }
  // Skipping here still leaves the checks in the "C" locale done, and there is nothing to restore
  // because no setlocale call succeeded.
  if (!chosen)
    GTEST_SKIP() << "neither pt_BR.UTF-8 nor de_DE.UTF-8 is installed";
  // The destructor restores the locale even when the assertion below returns early.
  struct Restore {
    ~Restore() { std::setlocale(LC_ALL, "C"); }
  } restore;
  // Without a comma in the C library, the comparison that follows would pass and prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << chosen;
  EXPECT_EQ(sample(), inC) << chosen;
}

// Field values from the types event writers hold, their text under the process settings, and
// conversions that report what they cannot read.

#include "dfe/pcnValorCampo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using platform::EncodeDate;
using platform::EncodeDateTime;
using platform::EncodeTime;

TEST(ValorCampo, ImplicitFromTheTypesEventWritersHold) {
  std::string s = "abc";
  std::string_view sv = "def";
  EXPECT_EQ(TValorCampo(s).Tipo(), TValorCampo::TTipo::vcTexto);
  EXPECT_EQ(TValorCampo(sv).ComoTexto(), "def");
  EXPECT_EQ(TValorCampo("lit").ComoTexto(), "lit");
  // A char becomes text of one character, not the integer of its code.
  EXPECT_EQ(TValorCampo('X').ComoTexto(), "X");
  EXPECT_EQ(TValorCampo(5).Tipo(), TValorCampo::TTipo::vcInteiro);
  EXPECT_EQ(TValorCampo(5u).Tipo(), TValorCampo::TTipo::vcInteiro);
  EXPECT_EQ(TValorCampo(std::size_t{7}).ComoTexto(), "7");
  EXPECT_EQ(TValorCampo(short{-3}).ComoTexto(), "-3");
  EXPECT_EQ(TValorCampo(1.5f).Tipo(), TValorCampo::TTipo::vcReal);
  // A bool keeps its own type instead of turning into the integer 1.
  EXPECT_EQ(TValorCampo(true).Tipo(), TValorCampo::TTipo::vcBooleano);
  // A date and time has to be asked for by name, since a plain floating value such as 1.5f becomes
  // a real.
  EXPECT_EQ(TValorCampo::DataHora(1.5).Tipo(), TValorCampo::TTipo::vcDataHora);
  // The largest unsigned value does not fit in a signed 64-bit integer, so it is held as a real
  // rather than wrapping round to -1.
  EXPECT_EQ(TValorCampo(std::numeric_limits<unsigned long long>::max()).Tipo(),
            TValorCampo::TTipo::vcReal);
}

TEST(ValorCampo, TextUsesTheProcessFormatSettings) {
  // The decimal mark is a comma and no thousands separator is written.
  EXPECT_EQ(TValorCampo(1234.5).ComoTexto(), "1234,5");
  EXPECT_EQ(TValorCampo(-0.25).ComoTexto(), "-0,25");
  EXPECT_EQ(TValorCampo(1e20).ComoTexto(), "1E20");
  EXPECT_EQ(TValorCampo(1e-5).ComoTexto(), "1E-5");
  EXPECT_EQ(TValorCampo(false).ComoTexto(), "False");
  // At midnight only the date is written. In the cases below, a value with both parts gets both,
  // and one without a day gets the time alone.
  EXPECT_EQ(TValorCampo::DataHora(EncodeDate(2018, 7, 1)).ComoTexto(), "01/07/2018");
  EXPECT_EQ(TValorCampo::DataHora(EncodeDateTime(2018, 7, 1, 9, 5, 3)).ComoTexto(),
            "01/07/2018 09:05:03");
  EXPECT_EQ(TValorCampo::DataHora(EncodeTime(9, 5, 0)).ComoTexto(), "09:05:00");
}

TEST(ValorCampo, NumberConversionsReportWhatTheyCannotRead) {
  std::int64_t n = 0;
  EXPECT_TRUE(TValorCampo(" 42 ").ComoInteiro(n));
  EXPECT_EQ(n, 42);
  EXPECT_TRUE(TValorCampo("-7").ComoInteiro(n));
  EXPECT_EQ(n, -7);
  // Halves round away from zero: -2.5 gives -3, where cutting off the fraction or rounding to even
  // would give -2.
  EXPECT_TRUE(TValorCampo(-2.5).ComoInteiro(n));
  EXPECT_EQ(n, -3);
  // The last text has twenty digits and is beyond the 64-bit range, so it must fail rather than
  // wrap or stop at the limit.
  for (const char* t : {"", "abc", "12a", "+-1", "1.5", "99999999999999999999"})
    EXPECT_FALSE(TValorCampo(t).ComoInteiro(n)) << t;
  EXPECT_FALSE(TValorCampo(true).ComoInteiro(n));
  EXPECT_FALSE(TValorCampo(std::nan("")).ComoInteiro(n));

  double d = 0;
  EXPECT_TRUE(TValorCampo("1234,5").ComoReal(d));
  EXPECT_DOUBLE_EQ(d, 1234.5);
  EXPECT_TRUE(TValorCampo("-0.75").ComoReal(d));
  EXPECT_DOUBLE_EQ(d, -0.75);
  EXPECT_TRUE(TValorCampo("1e5").ComoReal(d));
  EXPECT_DOUBLE_EQ(d, 100000.0);
  // A comma or a point may be the decimal mark, but not both in one text, and a mark without
  // digits is no number.
  for (const char* t : {"", "1.234,56", "abc", "inf", ",", "--1"})
    EXPECT_FALSE(TValorCampo(t).ComoReal(d)) << t;

  bool b = false;
  EXPECT_TRUE(TValorCampo("TRUE").ComoBooleano(b));
  EXPECT_TRUE(b);
  // Zero reads as false. The start value of b is of no help here, because the case before has just
  // set it to true.
  EXPECT_TRUE(TValorCampo(0).ComoBooleano(b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(TValorCampo("sim").ComoBooleano(b));
}

TEST(ValorCampo, DateTimesFromFloatsAndText) {
  EXPECT_DOUBLE_EQ(TValorCampo(43282.0).ComoDataHora(), 43282.0);
  EXPECT_DOUBLE_EQ(TValorCampo("01/07/2018").ComoDataHora(), EncodeDate(2018, 7, 1));
  // Day and month may have one digit, and the seconds may be left out.
  EXPECT_DOUBLE_EQ(TValorCampo("1/7/2018 09:05").ComoDataHora(),
                   EncodeDateTime(2018, 7, 1, 9, 5, 0));
  EXPECT_DOUBLE_EQ(TValorCampo("01/07/2018 09:05:03").ComoDataHora(),
                   EncodeDateTime(2018, 7, 1, 9, 5, 3));
  // Blank text is the zero date, not an error.
  EXPECT_DOUBLE_EQ(TValorCampo("  ").ComoDataHora(), 0.0);
  // Two-digit years go through the window of 50.
  EXPECT_DOUBLE_EQ(TValorCampo("01/07/18").ComoDataHora(), EncodeDate(2018, 7, 1));
  // These are no date at all, a day that February lacks, year-first order, an hour past 23 and a
  // year of three digits.
  for (const char* t : {"abc", "31/02/2018", "2018-07-01", "01/07/2018 25:00", "01/07/201"})
    EXPECT_THROW(TValorCampo(t).ComoDataHora(), std::invalid_argument) << t;
  EXPECT_THROW(TValorCampo(true).ComoDataHora(), std::invalid_argument);
  // A number is a date only within the years 1 to 9999; past them no calendar date exists.
  EXPECT_DOUBLE_EQ(TValorCampo(EncodeDate(1, 1, 1)).ComoDataHora(), EncodeDate(1, 1, 1));
  // The upper limit includes the whole last day, down to its final second; a day later is refused
  // below.
  EXPECT_DOUBLE_EQ(TValorCampo(EncodeDateTime(9999, 12, 31, 23, 59, 59)).ComoDataHora(),
                   EncodeDateTime(9999, 12, 31, 23, 59, 59));
  EXPECT_THROW(TValorCampo(EncodeDate(1, 1, 1) - 1).ComoDataHora(), std::invalid_argument);
  EXPECT_THROW(TValorCampo(EncodeDate(9999, 12, 31) + 1).ComoDataHora(), std::invalid_argument);
  // Integers go through the same range check as reals.
  EXPECT_THROW(TValorCampo(std::int64_t(99999999)).ComoDataHora(), std::invalid_argument);
  EXPECT_THROW(TValorCampo(1e300).ComoDataHora(), std::invalid_argument);
}

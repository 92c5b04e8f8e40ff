// Day counting from 1899-12-30 across the leap-rule years, impossible dates refused, and times to
// the millisecond.

#include "platform/DateTime.h"

#include <gtest/gtest.h>

using namespace platform;

// Tests both directions between calendar parts and TDateTime, a number whose whole part counts
// days and whose fraction is the time of day. Fixed dates anchor the count, a walk through
// selected years proves that it has no gaps, and the last two tests cover refused input and the
// time part.
TEST(DateTime, EncodesDaysSince18991230) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {{1899, 12, 30, 0},
               {1900, 1, 1, 2},
               {2018, 7, 1, 43282},
               {2000, 2, 29, 36585},
               {1899, 12, 29, -1}};
  for (const auto& c : cases) {
    // Whole day numbers are exact in a double, so comparing without tolerance is fine. 1900-01-01
    // is 2 because 1899-12-31 is already day 1.
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    DateParts p = DecodeDate(c.serial);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

// Every day of the years where the leap rules differ reads back as the day it was made from.
TEST(DateTime, EveryDayOfTheLeapRuleYearsReadsBack) {
  // 4, 1600, 2000 and 2024 are leap years; 100, 1900 and 2100 are not, being divisible by 100 but
  // not by 400. 1899 runs across day zero, so negative numbers are walked as well.
  for (int y : {1, 4, 100, 1600, 1899, 1900, 2000, 2023, 2024, 2100, 9999}) {
    TDateTime ultimo = 0;
    // Starts again with each year, because the years listed are not all neighbours and 1 January
    // has no earlier day to compare with.
    bool primeiro = true;
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInMonth(y, m); ++d) {
        TDateTime dt = 0;
        ASSERT_TRUE(TryEncodeDate(y, m, d, dt)) << y << "-" << m << "-" << d;
        const DateParts p = DecodeDate(dt);
        ASSERT_TRUE(p.year == y && p.month == m && p.day == d) << y << "-" << m << "-" << d;
        // Reading back correctly is not enough: each day must also be exactly one more than the
        // day before, across month ends too.
        ASSERT_TRUE(primeiro || dt == ultimo + 1) << y << "-" << m << "-" << d;
        primeiro = false;
        ultimo = dt;
      }
  }
}

TEST(DateTime, RejectsImpossibleDates) {
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2019, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2018, 13, 1, out));
  // Hour 24 is refused, not carried over into the next day.
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  // EncodeDate throws for a date that TryEncodeDate would answer with false.
  EXPECT_THROW(EncodeDate(2018, 4, 31), std::invalid_argument);
}

TEST(DateTime, TimeRoundTripsToTheMillisecond) {
  // 09:05:59.999 is 32759999 of the day's 86400000 milliseconds, a fraction a double cannot hold
  // exactly. Decoding has to round, since cutting off could give 998.
  TDateTime dt = EncodeDateTime(2018, 7, 1, 9, 5, 59, 999);
  TimeParts t = DecodeTime(dt);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.msec, 999);
  // A time alone has day part 0, which is what counts as a zero date here.
  EXPECT_TRUE(IsZeroDate(EncodeTime(10, 0, 0)));
  EXPECT_FALSE(IsZeroDate(dt));
  EXPECT_EQ(DateOf(dt), EncodeDate(2018, 7, 1));
}

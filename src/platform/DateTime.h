// Date-times as the payroll product keeps them: days since 1899-12-30, the time of day as the
// fraction. 0 means "no date".

#pragma once

#include <cstdint>

namespace platform {

using TDateTime = double;

struct DateParts {
  int year = 1899, month = 12, day = 30;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, msec = 0;
};

// These three are defined here so that readers of whole tables of dates inline them.
inline bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

inline bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // A month out of range has no days.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
    return false;
  // Days since 0000-03-01 (H. Hinnant's days from civil; years from March, the leap day last),
  // less those of 1899-12-30.
  const int years = year - (month <= 2);
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  constexpr int kDayZero = 693899;
  out = years * 365 + years / 4 - years / 100 + years / 400 + dayOfYear - kDayZero;
  return true;
}

// Throws std::invalid_argument on an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec = 0);

DateParts DecodeDate(TDateTime dt);
// Rounded to the millisecond: a time encoded from its parts decodes to the same parts.
TimeParts DecodeTime(TDateTime dt);

// Whole days only / time of day only.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// The date part is day 0 (1899-12-30): the value stands for "no date".
bool IsZeroDate(TDateTime dt);

// The machine's local date and time.
TDateTime Now();
TDateTime Date();

} // namespace platform

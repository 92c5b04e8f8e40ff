#pragma once

// Date-times as the payroll product keeps them: days since 1899-12-30, the time of day as the
// fraction. 0 means "no date".

#include <cstdint>

namespace platform {

using TDateTime = double;

struct DateParts {
  int year = 1899, month = 12, day = 30;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Throws std::invalid_argument on an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec = 0);

DateParts DecodeDate(TDateTime dt);
// Rounded to the millisecond, as the original platform does.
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

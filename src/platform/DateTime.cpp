// TDateTime arithmetic on the proleptic Gregorian calendar, with no C library time functions except
// for reading the local clock.

#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace platform {

namespace {

// Converts between calendar or clock parts and a double that holds days in its whole part and the
// time in its fraction. The Try functions report bad parts by returning false, and the plain
// encoders turn that into an exception. Decoding splits the value again: the whole part goes
// through civilFromDays, the fraction is counted in milliseconds. Now feeds the clock's parts to
// the same encoders, and Date cuts its result to the day.
constexpr double kMSecsPerDay = 86400000.0;

// Takes days since 1970-01-01 and counts years from March, which puts the leap day last. For 0,
// the shifted count 719468 gives era 4, day 135080 of the era, year 369 of it and day 306 of that
// year; mp is then 10, so the result is 1 January, and the year 1969 goes up to 1970.
DateParts civilFromDays(std::int64_t z) {
  z += 719468;
  // Division truncates towards zero, so negative counts are moved down first to get the floor.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day 0 of TDateTime, 1899-12-30, relative to 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

} // namespace

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r))
    throw std::invalid_argument("Data inválida");
  return r;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r))
    throw std::invalid_argument("Hora inválida");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

DateParts DecodeDate(TDateTime dt) {
  // 2.75 truncates to 2, which becomes -25567 and decodes as 1900-01-01.
  return civilFromDays(static_cast<std::int64_t>(std::trunc(dt)) + kEpochOffset);
}

TimeParts DecodeTime(TDateTime dt) {
  double frac = std::fabs(dt - std::trunc(dt));
  // Most milliseconds have no exact binary fraction; truncating instead of rounding could lose
  // one.
  auto ms = static_cast<std::int64_t>(std::llround(frac * kMSecsPerDay));
  // A fraction just under 1 can round up to a full day, which would decode as hour 24, so it stops
  // at 23:59:59.999.
  if (ms >= static_cast<std::int64_t>(kMSecsPerDay))
    ms = static_cast<std::int64_t>(kMSecsPerDay) - 1;
  TimeParts t;
  t.msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.second = static_cast<int>(ms % 60);
  ms /= 60;
  t.minute = static_cast<int>(ms % 60);
  t.hour = static_cast<int>(ms / 60);
  return t;
}

TDateTime DateOf(TDateTime dt) {
  return std::trunc(dt);
}
TDateTime TimeOf(TDateTime dt) {
  return std::fabs(dt - std::trunc(dt));
}
bool IsZeroDate(TDateTime dt) {
  // True for a bare time such as 0.5 as well.
  return std::trunc(dt) == 0.0;
}

TDateTime Now() {
  using namespace std::chrono;
  // Seconds and milliseconds come from this single reading, so they belong to the same instant.
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, ms); // leap second
}

TDateTime Date() {
  return DateOf(Now());
}

} // namespace platform

/*
 * Converts between proleptic Gregorian dates and day counts since 1970-01-01, and breaks epoch
 * milliseconds into calendar fields. DaysFromCivil and CivilFromDays work in 400-year eras of
 * 146097 days, with each year starting in March so the leap day falls at its end. FloorDiv makes
 * values before 1970 round down rather than toward zero. BreakDown picks pure UTC arithmetic or
 * localtime_r by the instant's flag, and falls back to UTC when localtime_r fails.
 */
#include "scope/calendar.h"

#include <ctime>

namespace scope {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Truncating division rounds toward zero, so one step down is needed when the signs differ.
  // Example: FloorDiv(-1, 1000) gives q=0, remainder -1, hence -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The era-based algorithm: exact for every date, no table, no library limits.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // January and February count as the previous year's months 13 and 14.
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yoe = year - era * 400;
  // Day of the year counted from March 1. For January 1, month+9 is 10, and (1530+2)/5 = 306.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day number of 1970-01-01 counted this way. Example: 1970-01-01 gives era 4, yoe
  // 369, doy 306, doe 135080, and 584388+135080-719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t doe = days - era * 146097;
  // Subtracts the era's leap days so that yoe lands in 0..399, even on an era's last day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2);
}

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12, since kDays is indexed without a check.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

namespace {

Civil BreakDownUTC(int64_t ms) {
  Civil c;
  // inDay stays in 0..kMsPerDay-1 even for negative ms. Example: -1 gives days -1 and inDay
  // 86399999, which is 1969-12-31 23:59:59.999.
  int64_t days = FloorDiv(ms, kMsPerDay);
  int64_t inDay = ms - days * kMsPerDay;
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(inDay / 3600000);
  c.minute = static_cast<int>(inDay / 60000 % 60);
  c.second = static_cast<int>(inDay / 1000 % 60);
  c.ms = static_cast<int>(inDay % 1000);
  return c;
}

Civil BreakDownLocal(int64_t ms) {
  std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  // On failure the UTC result keeps Civil's defaults: offset 0 and zone "UTC".
  if (!localtime_r(&secs, &tm)) return BreakDownUTC(ms);
  Civil c;
  c.year = static_cast<int64_t>(tm.tm_year) + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec;
  // Floored like the seconds, so a negative ms still leaves 0..999 here.
  c.ms = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
  c.offsetSeconds = tm.tm_gmtoff;
  c.zone = tm.tm_zone ? tm.tm_zone : "";
  return c;
}

}  // namespace

Civil BreakDown(const Instant& t) { return t.local ? BreakDownLocal(t.ms) : BreakDownUTC(t.ms); }

}  // namespace scope

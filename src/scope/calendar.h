// Calendar arithmetic shared by the window's operations: proleptic Gregorian
// dates as day numbers, and an instant broken down in its own zone.
#pragma once

#include <cstdint>
#include <string>

#include "scope/scope.h"

namespace scope {

inline constexpr int64_t kMsPerDay = 86400000;

struct Civil {
  int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int ms = 0;              // 0..999
  long offsetSeconds = 0;  // east of UTC
  std::string zone = "UTC";
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);
int DaysInMonth(int64_t year, int month);

// Floor division, so instants before 1970 break down correctly.
int64_t FloorDiv(int64_t a, int64_t b);

// The instant's fields in its own zone (UTC, or local through localtime_r).
Civil BreakDown(const Instant& t);

}  // namespace scope

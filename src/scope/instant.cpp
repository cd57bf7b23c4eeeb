// Instants: milliseconds since the epoch shown and stepped in their own zone.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

#include "scope/calendar.h"
#include "scope/scope.h"

namespace scope {

namespace {

// Far more than the span of the years 1 to 9999; keeps the arithmetic below
// clear of overflow whatever a caller passes.
constexpr int64_t kMaxShiftDays = 4000000;

bool IsDigits(const std::string& s, size_t from, size_t n) {
  for (size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

int Number(const std::string& s, size_t from, size_t n) {
  int v = 0;
  for (size_t i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The local clock time `c` on the date `days`, through mktime so that the
// zone's rules (daylight saving included) decide the offset; none when mktime
// cannot represent it.
std::optional<Instant> LocalOnDay(const Civil& c, int64_t days) {
  int64_t year;
  int month, day;
  CivilFromDays(days, year, month, day);
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  errno = 0;
  std::time_t secs = std::mktime(&tm);
  if (secs == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  return Instant{static_cast<int64_t>(secs) * 1000 + c.ms, true};
}

}  // namespace

int64_t ToMS(const Instant& t) { return t.ms; }

std::string ToDate(const Instant& t) {
  Civil c = BreakDown(t);
  return fmt::format("{:04}{:02}{:02}", c.year, c.month, c.day);
}

Instant AddDays(const Instant& t, int64_t days) {
  days = std::clamp(days, -kMaxShiftDays, kMaxShiftDays);
  if (!t.local) return Instant{t.ms + days * kMsPerDay, false};
  Civil c = BreakDown(t);
  if (auto moved = LocalOnDay(c, DaysFromCivil(c.year, c.month, c.day) + days)) return *moved;
  return Instant{t.ms + days * kMsPerDay, true};  // no zone rule: whole days of 24 hours
}

std::string Format(const Instant& t) {
  Civil c = BreakDown(t);
  std::string out = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day,
                                c.hour, c.minute, c.second);
  if (c.ms != 0) {
    std::string frac = fmt::format("{:03}", c.ms);
    while (frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  long off = c.offsetSeconds;
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  out += fmt::format(" {}{:02}{:02} {}", sign, off / 3600, off / 60 % 60, c.zone);
  return out;
}

errs::Expected<Instant, std::string> ParseDate(const std::string& text) {
  auto fail = [&](const char* why) {
    return errs::Fail(fmt::format("parsing time \"{}\": {}", text, why));
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text, 0, 4) ||
      !IsDigits(text, 5, 2) || !IsDigits(text, 8, 2)) {
    return fail("not a date of the form YYYY-MM-DD");
  }
  int year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
  if (year < 1) return fail("year out of range");
  if (month < 1 || month > 12) return fail("month out of range");
  if (day < 1 || day > DaysInMonth(year, month)) return fail("day out of range");
  return Instant{DaysFromCivil(year, month, day) * kMsPerDay, false};
}

}  // namespace scope

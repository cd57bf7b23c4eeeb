// Durations: a number with a time unit, "infinite", or a bare number of
// milliseconds; the result is a count of nanoseconds.
#include <cctype>
#include <cmath>
#include <string>

#include <re2/re2.h>

#include "hocon/conversions.h"

namespace hocon {

namespace {

const char* const kDurationPattern =
    "^(?P<value>([0-9]+(\\.[0-9]+)?))\\s*(?P<unit>(nanoseconds|nanosecond|nanos|nano|ns|microseconds|"
    "microsecond|micros|micro|us|milliseconds|millisecond|millis|milli|ms|seconds|second|s|minutes|"
    "minute|m|hours|hour|h|days|day|d))$";

double nanosPerUnit(const std::string& unit) {
  switch (unit[0]) {
    case 'n': return 1;
    case 'u': return 1e3;
    case 's': return 1e9;
    case 'h': return 3600e9;
    case 'd': return 86400e9;
    case 'm':
      if (unit == "m" || unit.rfind("minute", 0) == 0) return 60e9;
      if (unit.rfind("mic", 0) == 0) return 1e3;
      return 1e6;
    default: return 0;  // the pattern admits no other unit
  }
}

Result<int64_t> toNanos(const Result<double>& value, double unit, const std::string& text) {
  if (!value) return value.error();
  const double nanos = *value * unit;
  // Beyond the signed 64-bit range (or not a number) a duration cannot be held.
  if (!(nanos < 9223372036854775808.0)) return Error{"time duration out of range: " + text};
  return static_cast<int64_t>(nanos);
}

const RE2& compiled() {
  static const RE2 re(kDurationPattern);
  return re;
}

}  // namespace

Result<int64_t> HoconValue::TryGetTimeDuration(bool allowInfinite) const {
  auto read = TryGetString();
  if (!read) return read.error();
  const std::string& text = *read;
  auto [groups, matched] = findStringSubmatchMap(text, compiled());
  if (matched) return toNanos(parsePositiveValue(groups["value"]), nanosPerUnit(groups["unit"]), text);
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "infinite") {
    if (allowInfinite) return int64_t{-1};
    return Error{"infinite time duration not allowed"};
  }
  return toNanos(parsePositiveValue(text), 1e6, text);
}

}  // namespace hocon

// Durations: a number with a time unit, "infinite", or a bare number of
// milliseconds; the result is a count of nanoseconds.
#include <cctype>
#include <cmath>
#include <string>

#include <re2/re2.h>

#include "hocon/conversions.h"
#include "hocon/error.h"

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

int64_t toNanos(double nanos, const std::string& text) {
  // Beyond the signed 64-bit range (or not a number) a duration cannot be held.
  if (!(nanos < 9223372036854775808.0)) throw Error("time duration out of range: " + text);
  return static_cast<int64_t>(nanos);
}

const RE2& compiled() {
  static const RE2 re(kDurationPattern);
  return re;
}

}  // namespace

int64_t HoconValue::GetTimeDuration(bool allowInfinite) const {
  const std::string text = GetString();
  auto [groups, matched] = findStringSubmatchMap(text, compiled());
  if (matched) {
    return toNanos(parsePositiveValue(groups["value"]) * nanosPerUnit(groups["unit"]), text);
  }
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "infinite") {
    if (allowInfinite) return -1;
    throw Error("infinite time duration not allowed");
  }
  return toNanos(parsePositiveValue(text) * 1e6, text);
}

}  // namespace hocon

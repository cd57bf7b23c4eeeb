// The words of a state: the keys of --json and the log, and the sentence.
#include <fmt/format.h>

#include <cmath>

#include "sources/sources.h"

namespace sources {

const char* StateKey(State state) {
  switch (state) {
    case State::Healthy: return "healthy";
    case State::NotEvaluated: return "not evaluated";
    case State::Dropped: return "dropped";
    case State::DroppedCritical: return "dropped (critical)";
    case State::PartlySilent: return "partly silent";
    case State::Silent: return "silent";
    case State::NeverSeen: return "never seen";
  }
  return "healthy";
}

namespace {

// "1240" -> "1,240" (digits, a leading minus kept).
std::string Separated(const std::string& digits) {
  const size_t first = digits.starts_with('-') ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); ++i) {
    if (i > first && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// 1240 -> "1,240"; a fraction (a median of an even count of days) keeps one
// decimal below 100, where it says something: "2.5".
std::string Amount(double value) {
  if (value < 100 && value != std::floor(value)) return fmt::format("{:.1f}", value);
  return Separated(fmt::format("{:.0f}", value));
}

// "2024-12-07" -> "Dec 07"; a day not of that form is given as it is.
std::string ShortDay(const std::string& day) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return day;
  const int month = (day[5] - '0') * 10 + (day[6] - '0');
  if (month < 1 || month > 12) return day;
  return fmt::format("{} {}", kMonths[month - 1], day.substr(8, 2));
}

std::string Rate(const Numbers& figures, const char* state) {
  return fmt::format("{} a day, usually {} ({})", Amount(figures.Now), Amount(figures.Usual), state);
}

}  // namespace

std::string Thousands(int64_t n) { return Separated(fmt::format("{}", n)); }

std::string CountOf(int64_t n, const char* one, const char* many) {
  return fmt::format("{} {}", Thousands(n), n == 1 ? one : many);
}

std::string Describe(State what, const Numbers& figures) {
  switch (what) {
    case State::NeverSeen: return "never seen in these days";
    case State::Silent:
      // A median of 0: most days before had none either (a sparse source).
      if (figures.Usual == 0) {
        return fmt::format("no events since {}, and none on most days before", ShortDay(figures.Since.value_or("?")));
      }
      return fmt::format("no events since {}, about {} a day before", ShortDay(figures.Since.value_or("?")),
                         Amount(figures.Usual));
    case State::PartlySilent:
      if (!figures.Since) return "some event types never seen in these days";
      return fmt::format("some event types without events since {}", ShortDay(*figures.Since));
    case State::DroppedCritical: return Rate(figures, "dropped, critical");
    case State::Dropped: return Rate(figures, "dropped");
    case State::NotEvaluated: return "not evaluated: fewer than two earlier weeks";
    case State::Healthy: return fmt::format("{} a day, usually {}", Amount(figures.Now), Amount(figures.Usual));
  }
  return "";
}

}  // namespace sources

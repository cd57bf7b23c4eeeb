// The scope stage: the reporting window from Scope.To and Scope.From.
#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <optional>
#include <utility>

#include "scope/calendar.h"
#include "scope/labels.h"
#include "scope/scope.h"

namespace scope {

namespace {


std::string Upper(std::string s) {
  // ASCII only on purpose: the process never sets a locale.
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

// A decimal integer with an optional sign and nothing else, within 64 bits.
std::optional<int64_t> ParseInteger(const std::string& s) {
  size_t start = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (start == s.size()) return std::nullopt;
  for (size_t i = start; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  }
  // from_chars takes no "+"; the sign is put back by hand.
  bool negative = s[0] == '-';
  std::string digits = (negative ? "-" : "") + s.substr(start);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// `to` moved back by `days` calendar days, or why that leaves the years 1 to 9999.
errs::Expected<Instant, std::string> DaysBefore(const Instant& to, int64_t days) {
  auto fail = [&] {
    return errs::Fail(
        fmt::format("{} days before {} is outside the years 1 to 9999", days, Format(to)));
  };
  // The whole span of the years 1 to 9999 is 3652058 days.
  if (days > 3652059) return fail();
  Instant from = AddDays(to, -days);
  if (BreakDown(from).year < 1) return fail();
  return from;
}

errs::Expected<Instant, errs::Error> ComputeTo(const std::string& to, const Instant& now) {
  if (to == "NOW") return now;
  auto date = ParseDate(to);
  if (!date) return errs::Fail(errs::GetError(labels::kInit, "Could not parse to date", errs::Plain(date.error())));
  return *date;
}

}  // namespace

errs::Result<Window> Compute(const Bounds& sc, Instant now) {
  Window w;
  auto to = ComputeTo(Upper(sc.To), now);
  if (!to) return errs::Fail(to.error());
  w.To = *to;
  w.EndsNow = Upper(sc.To) == "NOW";

  std::string from = Upper(sc.From);
  if (auto days = ParseInteger(from)) {
    if (*days < 0) return errs::Fail(errs::GetError(labels::kInit, "From date is not a positive integer"));
    auto moved = DaysBefore(w.To, *days);
    if (!moved) return errs::Fail(errs::GetError(labels::kInit, "Could not parse from date", errs::Plain(moved.error())));
    w.From = *moved;
    return w;
  }
  auto date = ParseDate(from);
  if (!date) return errs::Fail(errs::GetError(labels::kInit, "Could not parse from date", errs::Plain(date.error())));
  w.From = *date;
  if (w.From.ms > w.To.ms) {
    std::swap(w.From, w.To);
    w.EndsNow = false;  // now is its start then
  }
  return w;
}

Instant Now() {
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  return Instant{static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, true};
}

errs::Result<Window> Load(const Bounds& bounds, logging::Logger& log) {
  auto w = Compute(bounds, Now());
  if (!w) return errs::Fail(errs::Fatal(w.error()));
  log.Infof("Processing data from {} to {}", Format(w->From), Format(w->To));
  return *w;
}

}  // namespace scope

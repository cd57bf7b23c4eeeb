// Windows that hold days without data: after today, or before the oldest day
// the database keeps.
#include <fmt/format.h>

#include "cli/labels.h"
#include "cli/mistakes.h"
#include "scope/calendar.h"

namespace cli {

namespace {

// "20240305" as "2024-03-05".
std::string Dashed(const std::string& date) {
  return fmt::format("{}-{}-{}", date.substr(0, 4), date.substr(4, 2), date.substr(6, 2));
}

Finding Warning(const std::string& file, const char* where, const std::string& text) {
  return {file, where, errs::GetWarning(labels::kCheckWindow, text).text, Verdict::Warn};
}

}  // namespace

std::optional<Finding> FutureWindowFinding(const std::string& file, const scope::Bounds& bounds,
                                           scope::Instant now) {
  auto window = scope::Compute(bounds, now);
  if (!window) return std::nullopt;  // the scope stage's own finding
  const scope::Instant& from = window->From;
  const scope::Instant& to = window->To;
  // What to move: the bounds given as dates after now, else To.
  auto after = [&](const std::string& bound) {
    auto date = scope::ParseDate(bound);
    return date && date->ms > now.ms;
  };
  const bool fromAfter = after(bounds.From), toAfter = after(bounds.To);
  const char* where = fromAfter && toAfter ? "Scope" : fromAfter ? "Scope.From" : "Scope.To";
  if (from.ms >= now.ms && to.ms > from.ms) {
    return Warning(file, where,
                   fmt::format("The window, {} to {}, lies after now, and the days after today "
                               "hold no data: every figure of the report would be 0. Move {} to "
                               "today or earlier",
                               Dashed(scope::ToDate(from)), Dashed(scope::ToDate(to)),
                               fromAfter && toAfter ? "From and To" : fromAfter ? "From" : "To"));
  }
  // A To date is midnight at the start of that day: the day after tomorrow
  // is the first that takes in a day after today.
  if (to.ms > now.ms + scope::kMsPerDay) {
    return Warning(file, "Scope.To",
                   fmt::format("The window ends on {}, after today, and the days after today "
                               "hold no data: the report covers fewer days than the window. "
                               "End it at \"NOW\" or at tomorrow's date at the latest",
                               Dashed(scope::ToDate(to))));
  }
  return std::nullopt;
}

std::optional<Finding> KeptDataFinding(const std::string& file, const scope::Window& window,
                                       const std::string& firstKeptDay) {
  const std::string firstDay = scope::ToDate(window.From);
  if (firstDay >= firstKeptDay) return std::nullopt;
  auto start = scope::ParseDate(Dashed(firstDay));
  auto kept = scope::ParseDate(Dashed(firstKeptDay));
  if (!start || !kept) return std::nullopt;
  const int64_t days = (kept->ms - start->ms) / scope::kMsPerDay;
  return Warning(file, "Scope.From",
                 fmt::format("The window starts on {}, but the oldest day the database keeps is "
                             "{}: the window's first {} day{} hold no data, so the report covers "
                             "fewer days than the window. Start it on {} or later",
                             Dashed(firstDay), Dashed(firstKeptDay), days, days == 1 ? "" : "s",
                             Dashed(firstKeptDay)));
}

}  // namespace cli

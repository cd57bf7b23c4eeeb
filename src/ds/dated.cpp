// Which day-named and event collections hold the window's data.
#include <algorithm>
#include <unordered_set>

#include "ds/ds.h"

namespace ds {

namespace {

// Reverse lexicographic order; both filters below hand back their names this way.
void SortDescending(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), std::greater<>());
}

// Every '?' in the template becomes the whole date text, so template "s_?_?" with date "D" gives
// "s_D_D".
std::string DayName(const std::string& templ, const std::string& date) {
  std::string out;
  for (char c : templ) {
    if (c == '?') {
      out += date;
    } else {
      out += c;
    }
  }
  return out;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counting years from March puts the leap day at a year's end. For the epoch day: y becomes
  // 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Subtracting 399 first makes the division floor for negative years, because C++ integer
  // division truncates toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Midnight UTC of an eight-digit "YYYYMMDD" that is a real calendar date.
std::optional<int64_t> DateMidnightMS(std::string_view s) {
  // Exactly eight ASCII digits are required, so the std::stoll calls below always get digits and
  // cannot throw.
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) { return std::stoll(std::string(s.substr(at, len))); };
  int64_t y = num(0, 4), m = num(4, 2), d = num(6, 2);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return std::nullopt;
  // February allows 29 days only in a leap year, so "YYYY0230" is always rejected.
  if (d > kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0)) return std::nullopt;
  // Days are turned into milliseconds at 86400000 per day.
  return DaysFromCivil(y, m, d) * 86400000;
}

}  // namespace

// One candidate name is built for each day, stepping from window.From while the step is strictly
// before window.To; a name is kept only if the database lists it.
std::vector<std::string> FilterDatedColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames,
                                                const std::string& templateDatedCollection) {
  std::unordered_set<std::string> present(collectionNames.begin(), collectionNames.end());
  std::vector<std::string> found;
  for (scope::Instant day = window.From; scope::ToMS(window.To) > scope::ToMS(day);
       day = scope::AddDays(day, 1)) {
    std::string name = DayName(templateDatedCollection, scope::ToDate(day));
    if (present.count(name)) found.push_back(std::move(name));
  }
  SortDescending(found);
  return found;
}

errs::Result<std::vector<std::string>> GetDatedCollectionsInScope(
    Context& ctx, const std::string& db, const std::string& nonDatedCollection,
    const std::string& templateDatedCollection) {
  auto names = ctx.client.CollectionNames(db);
  if (!names) return std::unexpected(errs::GetDBQueryError("ds.GetDatedCollectionsInScope", names.error()));
  auto dated = FilterDatedColsByScope(ctx.window, *names, templateDatedCollection);
  // The first call alone decides the note, so it is written at most once.
  if (!ctx.state.testv486) {
    if (!dated.empty()) ctx.log.Info("Detected version >= 48.6");
    ctx.state.testv486 = true;
  }
  const std::string firstDay = scope::ToDate(ctx.window.From);
  // A name counts as holding the first day if the day's date text appears anywhere in it.
  bool earliestDateFound = std::any_of(dated.begin(), dated.end(), [&](const std::string& n) {
    return n.find(firstDay) != std::string::npos;
  });
  if (!earliestDateFound) {
    // The non-dated collection is appended after sorting, so it always comes last.
    dated.push_back(nonDatedCollection);
    ctx.log.Debugf("Including {} in collections to search", nonDatedCollection);
  }
  return dated;
}

std::vector<std::string> FilterEventColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames) {
  std::vector<std::string> kept;
  const int64_t from = scope::ToMS(window.From), to = scope::ToMS(window.To);
  for (const auto& name : collectionNames) {
    // Names of 15 characters or fewer are skipped. For a longer name, the date is the text that
    // remains after dropping the first 7 and last 2 characters; only a 17-character name leaves
    // the 8 digits that DateMidnightMS accepts.
    if (name.size() <= 15) continue;
    auto midnight = DateMidnightMS(std::string_view(name).substr(7, name.size() - 9));
    // Both ends are inclusive. Only the midnight of the name's day is compared, so that day is
    // dropped if window.From is later than its midnight.
    if (midnight && *midnight >= from && *midnight <= to) kept.push_back(name);
  }
  SortDescending(kept);
  return kept;
}

errs::Result<std::vector<std::string>> GetEventDBCollectionsInScope(Context& ctx,
                                                                    const std::string& db) {
  auto names = ctx.client.CollectionNames(db);
  if (!names) {
    return std::unexpected(errs::GetDBQueryError("ds.GetEventDBCollectionsInScope", names.error()));
  }
  return FilterEventColsByScope(ctx.window, *names);
}

}  // namespace ds

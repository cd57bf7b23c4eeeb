// Which day-named and event collections hold the window's data.
#include <algorithm>
#include <unordered_set>

#include "db/db.h"
#include "scope/calendar.h"

namespace db {

namespace {

// For names of one template, whose eight-digit dates sit at the same place, descending text order
// is newest first.
void SortDescending(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), std::greater<>());
}

// Every "?" becomes the date: "container_?_collection" with "20240305" gives
// "container_20240305_collection".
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

// Midnight UTC of an eight-digit "YYYYMMDD" that is a real calendar date.
std::optional<int64_t> DateMidnightMS(std::string_view s) {
  // Only eight digits pass, so the std::stoll calls below cannot throw.
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) { return std::stoll(std::string(s.substr(at, len))); };
  int64_t y = num(0, 4), m = num(4, 2), d = num(6, 2);
  // Days are checked against the month's length, so "20230229" or "20241301" gives nullopt.
  if (m < 1 || m > 12 || d < 1 || d > scope::DaysInMonth(y, int(m))) return std::nullopt;
  return scope::DaysFromCivil(y, int(m), int(d)) * scope::kMsPerDay;
}

}  // namespace

std::vector<std::string> FilterDatedColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames,
                                                const std::string& templateDatedCollection) {
  std::unordered_set<std::string> present(collectionNames.begin(), collectionNames.end());
  std::vector<std::string> found;
  // One name per day, stepping from From while the day is before To: From 2024-03-05 00:00 and To
  // 2024-03-07 00:00 look up the 5th and 6th only, and days with no collection are skipped.
  for (scope::Instant day = window.From; scope::ToMS(window.To) > scope::ToMS(day);
       day = scope::AddDays(day, 1)) {
    std::string name = DayName(templateDatedCollection, scope::ToDate(day));
    if (present.count(name)) found.push_back(std::move(name));
  }
  SortDescending(found);
  return found;
}

std::vector<std::string> FilterEventColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames) {
  std::vector<std::string> kept;
  const int64_t from = scope::ToMS(window.From), to = scope::ToMS(window.To);
  for (const auto& name : collectionNames) {
    auto midnight = EventCollectionMidnight(name);
    // Both ends count here, unlike the loop above: a To of 2024-03-07 00:00 keeps the collection
    // dated 20240307.
    if (midnight && *midnight >= from && *midnight <= to) kept.push_back(name);
  }
  SortDescending(kept);
  return kept;
}

std::optional<int64_t> DatedCollectionMidnight(std::string_view templ, std::string_view name) {
  const size_t mark = templ.find('?');
  // The name must be the template with its "?" swapped for exactly eight characters, hence the
  // length templ.size() - 1 + 8.
  if (mark == std::string_view::npos || name.size() != templ.size() - 1 + 8) return std::nullopt;
  if (!name.starts_with(templ.substr(0, mark)) || !name.ends_with(templ.substr(mark + 1))) return std::nullopt;
  return DateMidnightMS(name.substr(mark, 8));
}

std::optional<int64_t> EventCollectionMidnight(std::string_view name) {
  if (name.size() <= 15) return std::nullopt;
  // The substring has length size - 9, and only eight characters can be a date, so only
  // 17-character names with digits at characters 7 to 14 (counting from 0) give a date.
  return DateMidnightMS(name.substr(7, name.size() - 9));
}

}  // namespace db

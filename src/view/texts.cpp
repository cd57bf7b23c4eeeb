// Texts the page, the summary, the fix-first list and the history share.
#include <algorithm>
#include <tuple>

#include <fmt/core.h>

#include "view/format.h"

#include "view/texts.h"

namespace view {

std::string ComparedText(const Trend& t, const Report& now) {
  std::string text = fmt::format("Compared with the report for {} – {}.", t.EarlierFrom, t.EarlierTo);
  // The two customer names are quoted only when the reports come from different deployments.
  if (!t.SameCustomer)
    text += fmt::format(" That report is of another deployment: \"{}\", this one of \"{}\".",
                        t.EarlierCustomer, now.Metadata.CustomerName);
  return text;
}

std::string RelationText(const Trend& t) {
  switch (t.Window) {
    case WindowRelation::Before:
      // An earlier window that comes before this one is the ordinary case and needs no remark.
      return "";
    case WindowRelation::Same:
      return "Both reports cover the same window.";
    case WindowRelation::Overlapping:
      return "The two windows overlap: the days they share are counted in both.";
    case WindowRelation::After:
      return "The earlier report's window starts after this one's: the changes run backwards in time.";
    case WindowRelation::Unknown:
      break;
  }
  // Reached for Unknown, and for any value the switch does not list.
  return "The windows' dates could not be read, so whether they overlap is not known.";
}

// Orders names case-insensitively over ASCII letters only. Names that are equal apart from case
// fall back to plain byte order, so "apple" comes before "Banana" and "Apple" comes before
// "apple".
bool NameBefore(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  // Names that differ only in case are ordered by the tie-break, which keeps this a strict
  // ordering fit for sorting.
  return less || (!greater && a < b);
}

size_t Observed(const document::RiskStat& r) {
  // Counts only the events marked Checked.
  return std::count_if(r.Events.begin(), r.Events.end(), [](const document::RiskStatEvent& e) { return e.Checked; });
}

// A use case with no events at all is also a gap, since none of its events is checked.
bool IsGap(const document::RiskStat& r) { return Observed(r) == 0; }
// A population with no active members is not a gap, even though nobody in it is monitored.
bool IsGap(const document::PopulationOfInterest& p) { return p.Active > 0 && p.Monitored == 0; }

// The pointers point into the report, so they are valid only while it lives unchanged. They are
// sorted by rising coverage, with ties ordered by display name.
std::vector<const document::RiskStat*> WeakestFirst(const Report& report) {
  std::vector<const document::RiskStat*> sorted;
  for (const auto& r : report.RiskStatistics) sorted.push_back(&r);
  std::stable_sort(sorted.begin(), sorted.end(), [](const document::RiskStat* a, const document::RiskStat* b) {
    if (a->Coverage != b->Coverage) return a->Coverage < b->Coverage;
    return NameBefore(a->Display, b->Display);
  });
  return sorted;
}

std::string EarlierWindow(const Trend& trend) {
  return fmt::format("{} – {}", trend.EarlierFrom, trend.EarlierTo);
}

std::string PopulationLabel(const std::string& name, const std::string& type) {
  // An empty name shows as "(no name)"; the type is always added in parentheses.
  return fmt::format("{} ({})", name.empty() ? "(no name)" : name, type);
}

}  // namespace view

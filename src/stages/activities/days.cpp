/*
 * Builds the run record's day list: every UTC day the window touches, plus the days of event
 * collections read and any day with a count, each with a completeness flag and, per source, a
 * state from stateOn and its nonzero counts. The days are gathered in an ordered set, so each
 * appears once and the output runs oldest first.
 */
#include "stages/activities/days.h"

#include <fmt/format.h>

#include "scope/calendar.h"

namespace stages::activities {

namespace {

using Status = document::SourceDay::Status;

// The rules are tried in order and the first match wins. For example, a read source with no count
// and no read collection on a touched, dated day is NotRead when the database lists that day and
// Missing when it does not.
Status stateOn(int64_t day, bool touched, const SourceListing& listing, const ByDay& counts) {
  if (!listing.reads) return Status::NotRead;
  if (counts.contains(day) || listing.read.contains(day)) return Status::Read;
  if (!touched) return Status::NotRead;
  if (listing.undated) return Status::Read;
  return listing.listed.contains(day) ? Status::NotRead : Status::Missing;
}

}  // namespace

std::string DayText(int64_t day) {
  int64_t year = 0;
  int month = 0, dayOfMonth = 0;
  scope::CivilFromDays(day, year, month, dayOfMonth);
  return fmt::format("{:04}-{:02}-{:02}", year, month, dayOfMonth);
}

std::vector<DayCounts> MakeDays(const scope::Window& window,
                                const std::map<document::Source, SourceListing>& listings,
                                const std::map<document::Source, ByDay>& counts) {
  // These are static because listingOf and countsOf return references to them; a source absent
  // from the maps reads as not read, with no counts.
  static const SourceListing kNone = [] {
    SourceListing none;
    none.reads = false;
    return none;
  }();
  static const ByDay kNothing;
  auto listingOf = [&](document::Source s) -> const SourceListing& {
    auto it = listings.find(s);
    return it == listings.end() ? kNone : it->second;
  };
  auto countsOf = [&](document::Source s) -> const ByDay& {
    auto it = counts.find(s);
    return it == counts.end() ? kNothing : it->second;
  };

  const int64_t from = scope::ToMS(window.From), to = scope::ToMS(window.To);
  std::set<int64_t> days;
  const int64_t first = scope::FloorDiv(from, scope::kMsPerDay);
  // Subtracting 1 keeps an end at exact midnight off the next day: from = 10 days and to = 11 days
  // in ms give first = last = 10. An empty or reversed window sets last below first, so the loop
  // adds no day.
  const int64_t last = to > from ? scope::FloorDiv(to - 1, scope::kMsPerDay) : first - 1;
  for (int64_t day = first; day <= last; ++day) days.insert(day);
  // An event collection counts on its date, so the one dated on the window's
  // end day adds that day; a row the window's match let through has its day
  // among the window's already.
  const SourceListing& events = listingOf(document::Source::Events);
  days.insert(events.read.begin(), events.read.end());
  for (document::Source s : document::kSources)
    for (const auto& [day, types] : countsOf(s)) days.insert(day);

  std::vector<DayCounts> out;
  out.reserve(days.size());
  for (int64_t day : days) {
    DayCounts d;
    d.Day = DayText(day);
    const int64_t start = day * scope::kMsPerDay;
    // With from at noon of day 10 and to at noon of day 11, days 10 and 11 are both listed and
    // neither is complete.
    d.Complete = from <= start && start + scope::kMsPerDay <= to;
    const bool touched = day >= first && day <= last;
    for (document::Source s : document::kSources) {
      SourceDayCounts& c = d.Of(s);
      c.State = stateOn(day, touched, listingOf(s), countsOf(s));
      if (c.State != Status::Read) continue;
      auto found = countsOf(s).find(day);
      if (found == countsOf(s).end()) continue;
      // Zero counts are dropped so that an event type with no event has no key.
      for (const auto& [type, n] : found->second)
        if (n != 0) c.Counts.emplace(type, n);
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace stages::activities

// The activities stage: what the passes counted, merged per activity, with
// each use case's coverage and the days of the run record.
#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "catalogue/names.h"
#include "db/db.h"
#include "scope/calendar.h"
#include "stages/activities/activities.h"
#include "stages/activities/days.h"
#include "stages/activities/tally.h"

namespace stages::activities {

namespace {

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The days a source's collections are named for, from the listing the
// deployment made when they were read (so no new command), those of `read`
// apart. `dayOf` gives a name's date as midnight UTC.
template <class DayOf>
SourceListing listingOf(const std::vector<std::string>& all, const std::vector<std::string>& read,
                        const DayOf& dayOf) {
  SourceListing l;
  for (const std::string& name : all)
    if (auto midnight = dayOf(name)) l.listed.insert(*midnight / scope::kMsPerDay);
  for (const std::string& name : read)
    if (auto midnight = dayOf(name)) l.read.insert(*midnight / scope::kMsPerDay);
  return l;
}

// A dated source: its undated collection, when the run read it and the
// database has it, may hold any day, so no day of it is missing.
SourceListing datedListing(db::Context& ctx, const db::DatedKind& kind, const std::vector<std::string>& read) {
  auto all = ctx.deployment.Collections(kind.db);
  const std::vector<std::string> names = all ? std::move(*all) : std::vector<std::string>{};
  SourceListing l = listingOf(names, read, [&kind](const std::string& name) {
    return db::DatedCollectionMidnight(kind.templ, name);
  });
  l.undated = holds(read, kind.nonDated) && holds(names, kind.nonDated);
  return l;
}

SourceListing eventListing(db::Context& ctx, const std::vector<std::string>& read) {
  auto all = ctx.deployment.Collections("event_db");
  return listingOf(all ? *all : std::vector<std::string>{}, read,
                   [](const std::string& name) { return db::EventCollectionMidnight(name); });
}

void logNonSequenced(db::Context& ctx, const std::map<std::string, ObservedActivity>& events) {
  for (const auto& [name, activity] : events) {
    ctx.log.Debugf("Activity detected from non-sequenced events: {}", name);
    for (const auto& [type, count] : activity.EventToCount)
      ctx.log.Debugf("{} - {} events", type, count);
  }
}

// Only catalogue activities are kept ("Other" and unknown names are not), in
// catalogue order, each source merged into what the earlier ones gave.
std::map<std::string, ObservedActivity> mergeSources(
    const catalogue::Catalogue& catalogue,
    const std::vector<const std::map<std::string, ObservedActivity>*>& sources) {
  std::map<std::string, ObservedActivity> out;
  std::set<std::string> done;  // a name listed twice is still taken once
  for (const catalogue::Activity& activity : catalogue.Activities) {
    if (!done.insert(activity.Name).second) continue;
    for (const auto* source : sources) {
      auto found = source->find(activity.Name);
      if (found == source->end()) continue;
      auto [it, fresh] = out.try_emplace(activity.Name, found->second);
      if (!fresh) MergeObserved(it->second, found->second);
    }
  }
  return out;
}

}  // namespace

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue, const Sources& sources) {
  using Kept = document::Source;  // the record's name of a source
  std::map<Kept, SourceListing> listings{
      {Kept::Sessions, datedListing(ctx, db::kSessions, sources.sessions.read)},
      {Kept::AssetSequences, datedListing(ctx, db::kAssetSequences, sources.assets.read)}};
  std::map<Kept, ByDay> byDay{{Kept::Sessions, sources.sessions.byDay},
                              {Kept::AssetSequences, sources.assets.byDay}};
  static const Gathered kNone;
  const Gathered& events = sources.events ? *sources.events : kNone;
  if (sources.events) {
    logNonSequenced(ctx, events.observed);
    listings.emplace(Kept::Events, eventListing(ctx, events.read));
    byDay.emplace(Kept::Events, events.byDay);
  }
  Results r;
  r.ObservedActivities =
      mergeSources(catalogue, {&sources.sessions.observed, &sources.assets.observed, &events.observed});
  r.Days = MakeDays(ctx.window, listings, byDay);
  r.ObservedActivitiesCoverageStats = GetCoverageStats(catalogue, r.ObservedActivities);
  for (const auto& [name, activity] : r.ObservedActivities) r.Count = SaturatingAdd(r.Count, activity.Count);
  return r;
}

std::vector<Coverage> GetCoverageStats(const catalogue::Catalogue& catalogue,
                                       const std::map<std::string, ObservedActivity>& observed) {
  std::vector<Coverage> out;
  out.reserve(catalogue.UseCaseToActivity.size());
  for (const auto& [useCase, activities] : catalogue.UseCaseToActivity) {
    Coverage c{useCase, {}, activities};
    for (const std::string& name : activities) {
      auto it = observed.find(name);
      if (it != observed.end() && it->second.Count > 0) c.ActivitiesFound.push_back(name);
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace stages::activities

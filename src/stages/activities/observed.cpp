// The activities stage and the lookups the populations of interest use.
#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "catalogue/names.h"
#include "db/paginate.h"
#include "stages/activities/activities.h"
#include "stages/activities/gather.h"
#include "stages/activities/tally.h"
#include "stages/members/members.h"

namespace stages::activities {

namespace {

errs::Result<std::map<std::string, ObservedActivity>> gatherAll(db::Context& ctx,
                                                                const catalogue::Catalogue& risk,
                                                                Source source) {
  Tally tally(risk);
  if (auto ok = gather(ctx, source, {}, tally); !ok) return errs::Fail(ok.error());
  return tally.Observed();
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
    const catalogue::Catalogue& risk,
    const std::vector<const std::map<std::string, ObservedActivity>*>& sources) {
  std::map<std::string, ObservedActivity> out;
  std::set<std::string> done;  // a name listed twice is still taken once
  for (const catalogue::Activity& activity : risk.Activities) {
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

errs::Result<void> observedTable(db::Context& ctx, const std::vector<std::string>& collections,
                                 const std::vector<std::string>& names, Source source,
                                 const char* field, const MemberCounters& row) {
  if (names.empty()) return {};
  std::vector<db::Doc> extra;
  if (auto members = members::MembersIn(ctx, names)) {
    extra.push_back(db::Doc().Append("$match", db::Doc().Append(field, *members)));
  }
  std::vector<std::pair<std::string_view, int64_t>> counters;
  db::DecodeFunc<Counted> decode = [&](const db::View& doc) -> errs::Result<Counted> {
    if (auto ok = DecodeMemberCounters(doc, field, counters, row); !ok) return errs::Fail(ok.error());
    return Counted{};
  };
  return gatherRows(ctx, source, collections, extra, field, decode);
}

}  // namespace

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& risk) {
  auto sessions = gatherAll(ctx, risk, Source::Session);
  if (!sessions) return errs::Fail(errs::Fatal(sessions.error()));
  auto assets = gatherAll(ctx, risk, Source::Asset);
  if (!assets) return errs::Fail(errs::Fatal(assets.error()));
  std::map<std::string, ObservedActivity> events;
  if (ctx.conf.Environment.SearchEvents) {
    auto found = gatherAll(ctx, risk, Source::NoSequence);
    if (!found) return errs::Fail(errs::Fatal(found.error()));
    events = std::move(*found);
    logNonSequenced(ctx, events);
  }
  Results r;
  r.ObservedActivities = mergeSources(risk, {&*sessions, &*assets, &events});
  r.ObservedActivitiesCoverageStats = GetCoverageStats(risk, r.ObservedActivities);
  for (const auto& [name, activity] : r.ObservedActivities) r.Count = SaturatingAdd(r.Count, activity.Count);
  return r;
}

errs::Result<void> GetObservedTableByUsers(db::Context& ctx, const std::vector<std::string>& collections,
                                           const std::vector<std::string>& users,
                                           const MemberCounters& row) {
  return observedTable(ctx, collections, users, Source::Session, "user", row);
}

errs::Result<void> GetObservedTableByHosts(db::Context& ctx, const std::vector<std::string>& collections,
                                           const std::vector<std::string>& hosts,
                                           const MemberCounters& row) {
  return observedTable(ctx, collections, hosts, Source::Asset, "entity_value", row);
}

std::vector<Coverage> GetCoverageStats(const catalogue::Catalogue& risk,
                                       const std::map<std::string, ObservedActivity>& observed) {
  std::vector<Coverage> out;
  out.reserve(risk.UseCaseToActivity.size());
  for (const auto& [useCase, activities] : risk.UseCaseToActivity) {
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

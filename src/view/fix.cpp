// The ranked "fix first" list and the groups of members behind it.
#include "view/fix.h"

#include <algorithm>

#include <fmt/format.h>

#include "view/format.h"
#include "view/view.h"

namespace view {

namespace {

// Counts the members whose Monitored flag is false; it scans the whole member list each call.
int64_t NotMonitoredIn(const MemberGroup& g) {
  return std::count_if(g.Members.begin(), g.Members.end(), [](const Member& m) { return !m.Monitored; });
}

// Change is filled only when both member lists are given; otherwise it stays the default Silence.
// NotMonitored comes from the members file when there is one, else from the report's figures
// (total minus monitored), never below zero.
Group MakeGroup(std::string label, const MemberGroup* now, const MemberGroup* earlier, int64_t total,
                int64_t monitored) {
  Group g{std::move(label), now, earlier, {}, 0};
  if (now && earlier) g.Change = Compare(*now, *earlier);
  g.NotMonitored = now ? NotMonitoredIn(*now) : std::max<int64_t>(0, Difference(total, monitored));
  return g;
}

// "2 of 32 monitored (6%), below the 80% threshold: 30 not monitored."
std::string BelowText(int64_t monitored, int64_t total, double threshold) {
  return fmt::format("{} of {} monitored ({}), below the {} threshold: {} not monitored.",
                     Thousands(monitored), Thousands(total), Percent(Share(monitored, total)),
                     ThresholdText(threshold), Thousands(Difference(total, monitored)));
}

// Compares monitored×100 with threshold×total, so nothing is divided. With 2 of 32 at 80: 200 <
// 2560, so below. With 26 of 32: 2600 < 2560 fails, so not below (81.25%). A total of zero is
// never below.
bool Below(int64_t monitored, int64_t total, double threshold) {
  return total > 0 && double(monitored) * 100 < threshold * double(total);
}

}  // namespace

std::string PopulationLabel(const std::string& name, const std::string& type) {
  return fmt::format("{} ({})", name.empty() ? "(no name)" : name, type);
}

std::string EarlierWindow(const Trend& trend) {
  return fmt::format("{} – {}", trend.EarlierFrom, trend.EarlierTo);
}

// Earlier lists are used only when this report's members file and a trend are both there.
// Populations of the members file are taken by position i, so they must follow the report's order
// and be at least as many. The earlier ones are looked up by type and name instead.
std::vector<Group> Groups(const Report& report, const Trend* trend, const Extras& extras) {
  const MemberLists* now = extras.Members;
  const MemberLists* earlier = now && trend ? extras.EarlierMembers : nullptr;
  const document::Stats& s = report.Stats;
  std::vector<Group> groups;
  groups.push_back(MakeGroup("All users", now ? &now->Users : nullptr, earlier ? &earlier->Users : nullptr,
                             s.TotalUsers, s.MonitoredUsers));
  groups.push_back(MakeGroup("All entities", now ? &now->Entities : nullptr,
                             earlier ? &earlier->Entities : nullptr, s.TotalAssets, s.MonitoredAssets));
  for (size_t i = 0; i < report.PopulationsOfInterest.size(); ++i) {
    const document::PopulationOfInterest& p = report.PopulationsOfInterest[i];
    groups.push_back(MakeGroup(PopulationLabel(p.Name, p.Type), now ? &now->Populations[i] : nullptr,
                               earlier ? earlier->Find(p.Type, p.Name) : nullptr, p.Active, p.Monitored));
  }
  return groups;
}

namespace {

// Dropped and DroppedCritical share one kind. Every other state reaching here, partly silent
// included, becomes SourceSilent.
FixItem::Kind SourceKind(sources::State what) {
  switch (what) {
    case sources::State::NeverSeen: return FixItem::Kind::SourceNeverSeen;
    case sources::State::Dropped:
    case sources::State::DroppedCritical: return FixItem::Kind::SourceDropped;
    default: return FixItem::Kind::SourceSilent;
  }
}

// The log sources' items, in SourceRows' order, then the collections missing.
void SourceItems(const LogSources* logs, std::vector<FixItem>& items) {
  // With no log sources, or sources not assessed, no source or collection item is added.
  if (!logs || !logs->Assessed) return;
  for (const SourceRow& row : SourceRows(*logs->Assessed)) {
    if (!Faulty(row.What)) continue;
    std::string why = sources::Describe(row.What, *row.Figures);
    // A parser's event types are named, so that whoever reads the list knows
    // what to look for in the feed.
    if (row.IsParser) {
      why += fmt::format("; event types: {}", fmt::join(*row.Related, ", "));
      // The silent event types are added only when some, but not all, of the parser's related
      // types are silent. A parser whose every type is silent is not listed twice.
      if (!row.Silent.empty() && row.Silent.size() != row.Related->size())
        why += fmt::format(" (silent: {})", fmt::join(row.Silent, ", "));
    }
    // Concerned is the use cases left with no input plus the rules that cannot fire. The "Blinds:
    // " prefix appears only when the row blinds something or its state is PartlySilent or later.
    // The item keeps a copy of the row.
    FixItem item{SourceKind(row.What), SourceLabel(row),
                 fmt::format("{}. {}{}.", why, Blinding(row) || row.What >= sources::State::PartlySilent ? "Blinds: " : "",
                             BlindsText(row)),
                 int64_t(row.Blinded->UseCasesNoInput.size()) + RulesCannotFire(*row.Blinded), row.Silent,
                 {}, row, nullptr};
    items.push_back(std::move(item));
  }
  for (const sources::MissingSource& m : logs->Assessed->Missing) {
    // Concerned is the number of days missing. Missing points into logs->Assessed, so the item
    // must not outlive those log sources.
    FixItem item{FixItem::Kind::CollectionMissing, fmt::format("Collection of {}", CollectionName(m.Source)),
                 fmt::format("No collection on {}: {}; nothing of it was read those days.",
                             CountOf(int64_t(m.Days.size()), "day", "days"), fmt::join(m.Days, ", ")),
                 int64_t(m.Days.size()), m.Days, {}, std::nullopt, &m};
    items.push_back(std::move(item));
  }
}

// Gives the share of the group's listed members that are monitored. For example, 30 members with 3
// not monitored gives Share(27, 30).
double MonitoredShare(const MemberGroup& g) {
  return Share(Difference(int64_t(g.Members.size()), NotMonitoredIn(g)), int64_t(g.Members.size()));
}

}  // namespace

std::vector<FixItem> FixFirst(const Report& report, const Trend* trend, const Extras& extras) {
  std::vector<FixItem> items, changes;
  const std::vector<Group> groups = Groups(report, trend, extras);
  // WentSilent can be non-empty only where MakeGroup had both lists. So Now and Earlier are set
  // when they are dereferenced below.
  if (trend) {
    for (const Group& g : groups) {
      const auto& silent = g.Change.WentSilent;
      if (silent.empty()) continue;
      const int64_t went = int64_t(silent.size()), back = int64_t(g.Change.CameBack.size());
      const double now = MonitoredShare(*g.Now), then = MonitoredShare(*g.Earlier);
      std::vector<std::pair<std::string, double>> figures{{"wentSilent", double(went)},
                                                          {"cameBack", double(back)}};
      // Treated as a change rather than a fault when more came back than went silent, or the
      // monitored share did not fall. For example, 3 silent with 5 back is a change. So is 3
      // silent and 1 back with 90% now against 85% then. Three silent, one back and 80% against
      // 85% is a WentSilent item.
      if (back > went || now >= then) {
        // Members come and go; the group as a whole is watched as well as before.
        changes.push_back({FixItem::Kind::Change, g.Label,
                           fmt::format("A change, not a fault: {} went silent and {} came back since {}; "
                                       "monitored {} now, {} then.",
                                       CountOf(went, "member", "members"), Thousands(back),
                                       EarlierWindow(*trend), Percent(now), Percent(then)),
                           went, silent, std::move(figures), std::nullopt, nullptr});
        continue;
      }
      items.push_back({FixItem::Kind::WentSilent, g.Label,
                       fmt::format("{} went silent: monitored in {}, not now.",
                                   CountOf(went, "member", "members"), EarlierWindow(*trend)),
                       went, silent, std::move(figures), std::nullopt, nullptr});
    }
  }
  // Adds an item only when Below holds. Its Concerned is the members not monitored, so the larger
  // gaps rank higher.
  const auto below = [&](const std::string& subject, int64_t monitored, int64_t total) {
    if (Below(monitored, total, extras.Threshold))
      items.push_back({FixItem::Kind::BelowThreshold, subject, BelowText(monitored, total, extras.Threshold),
                       Difference(total, monitored), {},
                       {{"monitored", double(monitored)}, {"total", double(total)}, {"threshold", extras.Threshold}},
                       std::nullopt, nullptr});
  };
  below("All users", report.Stats.MonitoredUsers, report.Stats.TotalUsers);
  below("All entities", report.Stats.MonitoredAssets, report.Stats.TotalAssets);
  // NoMember items concern 0, so they rank after every item that concerns someone.
  const auto none = [&](std::string subject, const char* why) {
    items.push_back({FixItem::Kind::NoMember, std::move(subject), why, 0, {}, {}, std::nullopt, nullptr});
  };
  // A deployment with no active user or entity at all sees nothing of them.
  if (report.Stats.TotalUsers == 0)
    none("All users", "No active user: the directory gives nobody, so no user can be monitored.");
  if (report.Stats.TotalAssets == 0)
    none("All entities", "No active entity: no known host is in the asset table, so no entity can be monitored.");
  // A population with no active member gets a NoMember item. Below would never fire at a total of
  // zero.
  for (const document::PopulationOfInterest& p : report.PopulationsOfInterest) {
    if (p.Active > 0)
      below(PopulationLabel(p.Name, p.Type), p.Monitored, p.Active);
    else
      none(PopulationLabel(p.Name, p.Type),
           "No member: a list, group or watchlist that resolves to nobody is usually broken.");
  }
  // Use cases are visited in WeakestFirst's order. A use case with every activity checked gives no
  // item. One with no activity at all gives an item concerning 0.
  for (const document::RiskStat* u : WeakestFirst(report)) {
    const std::string subject = "Use case " + (u->Display.empty() ? u->ID : u->Display);
    if (u->Events.empty()) {
      items.push_back({FixItem::Kind::UseCase, subject,
                       "No activity is configured for it, so nothing of it can be observed.", 0, {},
                       {{"activities", 0}}, std::nullopt, nullptr});
      continue;
    }
    std::vector<std::string> missing;
    for (const document::RiskStatEvent& e : u->Events)
      if (!e.Checked) missing.push_back(e.Display.empty() ? e.ID : e.Display);
    if (missing.empty()) continue;
    // The observed count comes from Observed, not from counting the checked flags here.
    const int64_t observed = int64_t(Observed(*u));
    items.push_back({FixItem::Kind::UseCase, subject,
                     fmt::format("{} of {} observed; not observed: {}.", observed,
                                 CountOf(int64_t(u->Events.size()), "activity", "activities"),
                                 fmt::join(missing, ", ")),
                     int64_t(missing.size()), missing,
                     {{"observed", double(observed)}, {"activities", double(u->Events.size())}}, std::nullopt,
                     nullptr});
  }
  // Went silent first; then by how many members or activities each concerns.
  std::stable_sort(items.begin(), items.end(), [](const FixItem& a, const FixItem& b) {
    // WentSilent items come first. Then more members or activities concerned comes first. Ties go
    // by the kind's order in the enum. The stable sort keeps insertion order among equal items.
    const bool sa = a.What == FixItem::Kind::WentSilent, sb = b.What == FixItem::Kind::WentSilent;
    if (sa != sb) return sa;
    if (a.Concerned != b.Concerned) return a.Concerned > b.Concerned;
    return a.What < b.What;
  });
  std::vector<FixItem> ranked;
  // Source and collection items lead whatever their Concerned, in SourceItems' order. The sorted
  // items follow. Changes come last, in group order, unsorted.
  SourceItems(extras.Logs, ranked);
  for (auto* part : {&items, &changes})
    ranked.insert(ranked.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
  return ranked;
}

// These keys are the "kind" values of the JSON lines.
const char* KindKey(FixItem::Kind kind) {
  switch (kind) {
    case FixItem::Kind::SourceSilent: return "source silent";
    case FixItem::Kind::SourceNeverSeen: return "source never seen";
    case FixItem::Kind::SourceDropped: return "source dropped";
    case FixItem::Kind::CollectionMissing: return "collection missing";
    case FixItem::Kind::WentSilent: return "went silent";
    case FixItem::Kind::BelowThreshold: return "below threshold";
    case FixItem::Kind::UseCase: return "use case";
    case FixItem::Kind::NoMember: return "no member";
    case FixItem::Kind::Change: return "change";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

}  // namespace view

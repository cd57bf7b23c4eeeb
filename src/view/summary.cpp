// The terminal summary: the report's figures in a few lines, each with its
// change when an earlier report is given.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <map>

#include <fmt/core.h>

#include "view/format.h"
#include "view/logs.h"
#include "view/view.h"

namespace view {

namespace {

std::string Change(int64_t before, int64_t after) {
  // Equal values read "unchanged"; otherwise the signed difference after minus before is shown, so
  // 1200 to 1500 shows 300 with its sign.
  return before == after ? "unchanged" : SignedThousands(Difference(after, before));
}

const FigureChange& ChangeOf(const Trend& t, const char* key) {
  // A key absent from the trend yields a static default FigureChange. The returned reference
  // therefore stays valid after the call.
  static const FigureChange none;
  const FigureChange* f = FindFigure(t, key);
  return f ? *f : none;
}

// One figure line: the figure, then its change in a column of its own.
void Line(std::string& out, const std::string& name, const std::string& value,
          const std::string& change) {
  // The name is padded to 18 characters and the change starts at column 52. A line longer than 50
  // characters is not cut; it pushes its change to the right.
  std::string line = fmt::format("  {:<18}{}", name, value);
  if (!change.empty()) line = fmt::format("{:<50}  {}", line, change);
  out += line + "\n";
}

std::string Names(const std::vector<Row>& rows) {
  std::string out;
  for (const auto& r : rows) {
    if (!out.empty()) out += ", ";
    // When an entry has no Name, its Key is shown instead.
    out += Clean(r.Name.empty() ? r.Key : r.Name);
    if (!r.Type.empty()) out += " (" + Clean(r.Type) + ")";
  }
  return out;
}

void NewAndGone(std::string& out, const char* what, const std::vector<Row>& fresh,
                const std::vector<Row>& gone) {
  if (!fresh.empty()) out += fmt::format("    new {}: {}\n", what, Names(fresh));
  if (!gone.empty()) out += fmt::format("    gone {}: {}\n", what, Names(gone));
}

constexpr size_t kSilentNames = 10;

std::string PopulationMoves(const PopulationChange& p) {
  std::string out;
  // Each part is added only when its figure moved. Members come from Active and notables from
  // Count.
  const auto add = [&](const char* name, int64_t before, int64_t after) {
    if (before != after)
      out += fmt::format("{}{} {}", out.empty() ? "" : ", ", name,
                         SignedThousands(Difference(after, before)));
  };
  add("members", p.Before.Active, p.After.Active);
  add("monitored", p.Before.Monitored, p.After.Monitored);
  add("notables", p.Before.Count, p.After.Count);
  // Coverage is compared through its points text, so a move too small to show as points counts as
  // no move.
  if (Points(p.Before.Coverage, p.After.Coverage) != "0 pts")
    out += fmt::format("{}coverage {}", out.empty() ? "" : ", ",
                       Points(p.Before.Coverage, p.After.Coverage));
  return out.empty() ? "unchanged" : out;
}

// "Fix first:" and the ranked list, or that there is nothing to fix.
void FixFirstLines(std::string& out, const Report& r, const Trend* t, const Extras& x) {
  const std::vector<FixItem> items = FixFirst(r, t, x);
  if (items.empty()) {
    // An empty ranking still prints a line, giving the threshold used.
    out += fmt::format("Fix first: nothing to fix (threshold {} monitored).\n", ThresholdText(x.Threshold));
    return;
  }
  out += fmt::format("Fix first (threshold {} monitored):\n", ThresholdText(x.Threshold));
  for (size_t i = 0; i < items.size(); ++i)
    out += fmt::format("  {:>2}. {}: {}\n", i + 1, Clean(items[i].Subject), Clean(items[i].Why));
}

// A group's members as the members file names them: how many are not
// monitored, and up to kSilentNames of those who went silent.
void MemberLine(std::string& out, const Group& g, const Trend* t) {
  // Nothing is printed for a group without current data, or for one where everyone is monitored
  // and nobody came back.
  if (!g.Now || (g.NotMonitored == 0 && g.Change.CameBack.empty())) return;
  std::string line = fmt::format("      {} not monitored", Thousands(g.NotMonitored));
  const auto& silent = g.Change.WentSilent;
  if (t && !silent.empty()) {
    std::string names;
    // At most kSilentNames names are listed: 13 silent members give 10 names followed by " and 3
    // more". Names appear only when there is an earlier report.
    for (size_t i = 0; i < silent.size() && i < kSilentNames; ++i)
      names += (i ? ", " : "") + Clean(silent[i]);
    if (silent.size() > kSilentNames) names += fmt::format(" and {} more", Thousands(int64_t(silent.size() - kSilentNames)));
    line += fmt::format("; {} went silent since {}: {}", Thousands(int64_t(silent.size())), Clean(EarlierWindow(*t)), names);
  }
  if (!g.Change.CameBack.empty()) line += fmt::format("; {} came back", Thousands(int64_t(g.Change.CameBack.size())));
  out += line + "\n";
}

}  // namespace

std::string Summary(const Report& r, const Trend* t, const Extras& x) {
  const document::Stats& s = r.Stats;
  // groups[0] is users and groups[1] is entities. A population at report position i is groups[2 +
  // i].
  const std::vector<Group> groups = Groups(r, t, x);
  // An empty customer name is shown as "Unnamed deployment".
  const std::string customer = r.Metadata.CustomerName.empty() ? "Unnamed deployment" : r.Metadata.CustomerName;
  std::string out = fmt::format("{}, {} to {}\n", Clean(customer), Clean(r.Metadata.TimeRange[0]),
                                Clean(r.Metadata.TimeRange[1]));
  // The deployment warning comes before the comparison line, so it is read first.
  if (t && !t->SameCustomer)
    out += "WARNING: the earlier report is of another deployment; the changes below compare two "
           "deployments, not this one over time.\n";
  if (t) {
    std::string compared = ComparedText(*t, r);
    if (const std::string rel = RelationText(*t); !rel.empty()) compared += " " + rel;
    // The writing times are shown only for identical windows, where they are the one thing that
    // tells the two reports apart.
    if (t->Window == WindowRelation::Same && !x.EarlierWritten.empty() && !x.Written.empty())
      compared += fmt::format(" The earlier report was written {}, this one {}.", x.EarlierWritten, x.Written);
    out += Clean(compared) + "\n";
  }
  for (const std::string& unread : x.MembersUnread)
    out += fmt::format("WARNING: members file not read, taken as missing: {}\n", Clean(unread));
  FixFirstLines(out, r, t, x);
  out += LogSourcesText(x.Logs);
  const auto change = [&](const char* key) -> std::string {
    if (!t) return "";
    const FigureChange& f = ChangeOf(*t, key);
    return Change(f.Before, f.After);
  };
  const auto withMonitored = [&](const char* total, const char* monitored) -> std::string {
    if (!t) return "";
    const FigureChange& all = ChangeOf(*t, total);
    const FigureChange& m = ChangeOf(*t, monitored);
    if (all.Before == all.After && m.Before == m.After) return "unchanged";
    return fmt::format("{}, monitored {}", change(total), Change(m.Before, m.After));
  };
  Line(out, "events", Thousands(s.TotalEvents), change("totalEvents"));
  Line(out, "users", fmt::format("{} ({} monitored)", Thousands(s.TotalUsers), Thousands(s.MonitoredUsers)),
       withMonitored("totalUsers", "monitoredUsers"));
  MemberLine(out, groups[0], t);
  Line(out, "entities",
       fmt::format("{} ({} monitored)", Thousands(s.TotalAssets), Thousands(s.MonitoredAssets)),
       withMonitored("totalEntities", "monitoredEntities"));
  MemberLine(out, groups[1], t);
  Line(out, "timeline", fmt::format("{} sessions and asset sequences", Thousands(s.TimelineCount)),
       change("timelineCount"));
  Line(out, "notables", Thousands(s.Notables), change("notables"));
  std::string volumeChange;
  // The byte difference is expressed in this report's own unit.
  if (t)
    volumeChange = t->VolumeBytesBefore == t->VolumeBytesAfter
                       ? "unchanged"
                       : BytesIn(t->VolumeBytesAfter - t->VolumeBytesBefore, s.TotalVolume.Unit, true);
  Line(out, "raw log volume", Clean(VolumeText(s.TotalVolume)), volumeChange);
  // The per-day figure gets its own line, aligned under the volume, and only when VolumePerDay
  // returns text.
  if (const std::string perDay = VolumePerDay(s.TotalVolume, WindowDays(r.Metadata)); !perDay.empty())
    out += fmt::format("  {:<18}{}\n", "", Clean(perDay));

  std::map<std::string, const CoverageChange*> coverage;
  if (t)
    for (const auto& c : t->UseCases) coverage.emplace(c.ID, &c);
  out += fmt::format("  {:<18}{}, coverage, weakest first:\n", "use cases", r.RiskStatistics.size());
  for (const document::RiskStat* u : WeakestFirst(r)) {
    std::string line = fmt::format("    {:<28} {:>4}  {}", Clean(u->Display.empty() ? u->ID : u->Display),
                                   Percent(u->Coverage), CountOf(u->Count, "notable", "notables"));
    if (t) {
      auto it = coverage.find(u->ID);
      // A use case missing from the earlier report is marked "new", and "0 pts" is printed as
      // "unchanged".
      const std::string moved = it == coverage.end() ? "new" : Points(it->second->Before, it->second->After);
      line = fmt::format("{:<50}  {}", line, moved == "0 pts" ? "unchanged" : moved);
    }
    out += line + "\n";
  }
  // New use cases are already marked line by line above, so only the gone ones are listed here.
  if (t) NewAndGone(out, "use cases", {}, t->GoneUseCases);

  std::map<std::string, const PopulationChange*> populations;
  if (t)
    for (const auto& p : t->Populations) populations.emplace(p.Type + '\0' + p.Name, &p);
  std::vector<size_t> order(r.PopulationsOfInterest.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted instead of the rows, so each i still points at its own group, groups[2 +
  // i]. The sort is stable, so equal names keep the report's order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return NameBefore(r.PopulationsOfInterest[a].Name, r.PopulationsOfInterest[b].Name);
  });
  out += fmt::format("  {:<18}{}:\n", "populations", order.size());
  for (size_t i : order) {
    const document::PopulationOfInterest& p = r.PopulationsOfInterest[i];
    std::string line = fmt::format("    {:<30} {} members, {} monitored, {}, coverage {}",
                                   Clean(PopulationLabel(p.Name, p.Type)), Thousands(p.Active),
                                   Thousands(p.Monitored), CountOf(p.Count, "notable", "notables"),
                                   Percent(p.Coverage));
    if (IsGap(p)) line += " [none monitored]";
    out += line + "\n";
    if (t) {
      auto it = populations.find(p.Type + '\0' + p.Name);
      const std::string moves = it == populations.end() ? "new" : PopulationMoves(*it->second);
      if (moves != "unchanged") out += "      since the earlier report: " + moves + "\n";
    }
    MemberLine(out, groups[2 + i], t);
  }
  if (t) NewAndGone(out, "populations", {}, t->GonePopulations);

  std::map<std::string, const CountChange*> apps;
  if (t)
    for (const auto& a : t->Applications) apps.emplace(a.Key, &a);
  std::string list;
  for (const auto& a : r.ApplicationUserCounts) {
    if (!list.empty()) list += ", ";
    list += fmt::format("{} {}", Clean(a.Name), Thousands(a.Count));
    if (!t) continue;
    auto it = apps.find(a.Name);
    // An application missing from the earlier report gets "(new)". A changed one gets its
    // difference from the earlier count.
    if (it == apps.end())
      list += " (new)";
    else if (it->second->Before != it->second->After)
      list += " (" + SignedThousands(Difference(a.Count, it->second->Before)) + ")";
  }
  out += fmt::format("  {:<18}{}\n", "applications", list.empty() ? "none" : list);
  if (t) NewAndGone(out, "applications", {}, t->GoneApplications);
  // FitLines is applied once, to the whole text.
  return FitLines(out);
}

}  // namespace view

// The terminal summary: the report's figures in a few lines, each with its
// change when an earlier report is given.
#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "view/format.h"
#include "view/view.h"

namespace view {

namespace {

// Report texts go to a terminal: control characters (an escape sequence in
// a customer name) are shown, not obeyed. The C1 controls written in UTF-8
// (U+0080 to U+009F: CSI among them) are controls to a terminal too.
std::string Clean(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      out += fmt::format("\\u{:04x}", next);
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string Change(int64_t before, int64_t after) {
  return before == after ? "unchanged" : SignedThousands(Difference(after, before));
}

const FigureChange& ChangeOf(const Trend& t, const char* key) {
  static const FigureChange none;
  const FigureChange* f = FindFigure(t, key);
  return f ? *f : none;
}

// One figure line: the figure, then its change in a column of its own.
void Line(std::string& out, const std::string& name, const std::string& value,
          const std::string& change) {
  std::string line = fmt::format("  {:<18}{}", name, value);
  if (!change.empty()) line = fmt::format("{:<50}  {}", line, change);
  out += line + "\n";
}

std::string Names(const std::vector<Row>& rows) {
  std::string out;
  for (const auto& r : rows) {
    if (!out.empty()) out += ", ";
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

std::string PopulationMoves(const PopulationChange& p) {
  std::string out;
  const auto add = [&](const char* name, int64_t before, int64_t after) {
    if (before != after)
      out += fmt::format("{}{} {}", out.empty() ? "" : ", ", name,
                         SignedThousands(Difference(after, before)));
  };
  add("members", p.Before.Active, p.After.Active);
  add("monitored", p.Before.Monitored, p.After.Monitored);
  add("notables", p.Before.Count, p.After.Count);
  if (Points(p.Before.Coverage, p.After.Coverage) != "0 pts")
    out += fmt::format("{}coverage {}", out.empty() ? "" : ", ",
                       Points(p.Before.Coverage, p.After.Coverage));
  return out.empty() ? "unchanged" : out;
}

}  // namespace

std::string Summary(const Report& r, const Trend* t) {
  const document::Stats& s = r.Stats;
  std::string out = fmt::format("{}, {} to {}\n", Clean(r.Metadata.CustomerName),
                                Clean(r.Metadata.TimeRange[0]), Clean(r.Metadata.TimeRange[1]));
  if (t) {
    std::string compared = ComparedText(*t, r);
    if (const std::string rel = RelationText(*t); !rel.empty()) compared += " " + rel;
    out += Clean(compared) + "\n";
  }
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
  Line(out, "entities",
       fmt::format("{} ({} monitored)", Thousands(s.TotalAssets), Thousands(s.MonitoredAssets)),
       withMonitored("totalEntities", "monitoredEntities"));
  Line(out, "timeline", fmt::format("{} sessions and asset sequences", Thousands(s.TimelineCount)),
       change("timelineCount"));
  Line(out, "notables", Thousands(s.Notables), change("notables"));
  std::string volumeChange;
  if (t)
    volumeChange = t->VolumeBytesBefore == t->VolumeBytesAfter
                       ? "unchanged"
                       : BytesIn(t->VolumeBytesAfter - t->VolumeBytesBefore, s.TotalVolume.Unit, true);
  Line(out, "raw log volume", Clean(VolumeText(s.TotalVolume)), volumeChange);

  std::map<std::string, const CoverageChange*> coverage;
  if (t)
    for (const auto& c : t->UseCases) coverage.emplace(c.ID, &c);
  out += fmt::format("  {:<18}{}, coverage, weakest first:\n", "use cases", r.RiskStatistics.size());
  const std::vector<const document::RiskStat*> useCases = WeakestFirst(r);
  for (const document::RiskStat* u : useCases) {
    std::string line = fmt::format("    {:<28} {:>4}  {} notables", Clean(u->Display.empty() ? u->ID : u->Display),
                                   Percent(u->Coverage), Thousands(u->Count));
    if (t) {
      auto it = coverage.find(u->ID);
      const std::string moved = it == coverage.end() ? "new" : Points(it->second->Before, it->second->After);
      line = fmt::format("{:<50}  {}", line, moved == "0 pts" ? "unchanged" : moved);
    }
    out += line + "\n";
  }
  if (t) NewAndGone(out, "use cases", {}, t->GoneUseCases);

  std::vector<Row> gaps;
  for (const document::RiskStat* u : useCases)
    if (IsGap(*u)) gaps.push_back(Row{u->ID, u->Display, ""});
  if (!gaps.empty())
    out += fmt::format("  {:<18}{} with no observed activity: {}\n", "gaps",
                       gaps.size() == 1 ? "1 use case" : fmt::format("{} use cases", gaps.size()), Names(gaps));

  std::map<std::string, const PopulationChange*> populations;
  if (t)
    for (const auto& p : t->Populations) populations.emplace(p.Type + '\0' + p.Name, &p);
  std::vector<const document::PopulationOfInterest*> pops;
  for (const auto& p : r.PopulationsOfInterest) pops.push_back(&p);
  std::stable_sort(pops.begin(), pops.end(),
                   [](const document::PopulationOfInterest* a, const document::PopulationOfInterest* b) { return NameBefore(a->Name, b->Name); });
  out += fmt::format("  {:<18}{}:\n", "populations", pops.size());
  for (const document::PopulationOfInterest* p : pops) {
    std::string line = fmt::format("    {:<28} {:<8} {} members, {} monitored, {} notables, coverage {}",
                                   Clean(p->Name), Clean(p->Type), Thousands(p->Active),
                                   Thousands(p->Monitored), Thousands(p->Count), Percent(p->Coverage));
    if (IsGap(*p)) line += "  [none monitored]";
    if (t) {
      auto it = populations.find(p->Type + '\0' + p->Name);
      line += "  (" + (it == populations.end() ? std::string("new") : PopulationMoves(*it->second)) + ")";
    }
    out += line + "\n";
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
    if (it == apps.end())
      list += " (new)";
    else if (it->second->Before != it->second->After)
      list += " (" + SignedThousands(Difference(a.Count, it->second->Before)) + ")";
  }
  out += fmt::format("  {:<18}{}\n", "applications", list.empty() ? "none" : list);
  if (t) NewAndGone(out, "applications", {}, t->GoneApplications);
  return out;
}

}  // namespace view

// Matching the rows of two reports and the relation of their windows.
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "document/dates.h"
#include "view/trend.h"

namespace view {

namespace {

// Index of each row by its key; a key that repeats keeps its first row.
template <class T, class KeyOf>
std::map<std::string, const T*> Index(const std::vector<T>& rows, KeyOf key) {
  std::map<std::string, const T*> index;
  // emplace leaves a key already present alone, which is how a repeated key keeps its first row;
  // the pointers point into `rows`, so the map holds only while that vector is not changed.
  for (const auto& r : rows) index.emplace(key(r), &r);
  return index;
}

// Walks this report's rows against the earlier ones: `matched` for rows in
// both, the others into `fresh` and `gone` (in their own report's order).
template <class T, class KeyOf, class Matched, class RowOf>
void Match(const std::vector<T>& now, const std::vector<T>& before, KeyOf key,
           Matched matched, RowOf row, std::vector<Row>& fresh, std::vector<Row>& gone) {
  // `earlier` decides, for each row of this report, whether it is matched or fresh; `current`
  // decides, for each earlier row, whether it is gone.
  const auto earlier = Index(before, key);
  const auto current = Index(now, key);
  std::set<std::string> seen;  // a key that repeats counts once
  for (const auto& r : now) {
    const std::string k = key(r);
    // A later row whose key was already walked is skipped, so it is neither matched twice nor
    // reported as new: keys A, B, A against an earlier A give one match and B as fresh.
    if (!seen.insert(k).second) continue;
    auto it = earlier.find(k);
    if (it == earlier.end())
      fresh.push_back(row(r));
    else
      matched(r, *it->second);
  }
  // Emptied so that the earlier report's repeated keys are counted on their own, not against this
  // report's keys.
  seen.clear();
  for (const auto& r : before) {
    const std::string k = key(r);
    if (seen.insert(k).second && !current.contains(k)) gone.push_back(row(r));
  }
}

// Activity names observed in `now` and not in `before` (matched by id).
std::vector<std::string> ObservedOnlyIn(const document::RiskStat& now, const document::RiskStat& before) {
  const auto earlier = Index(before.Events, [](const document::RiskStatEvent& e) { return e.ID; });
  std::vector<std::string> names;
  for (const auto& e : now.Events) {
    auto it = earlier.find(e.ID);
    // Only an activity checked here whose id the other report lists unchecked counts, and an id
    // the other report lacks is left out: checked a and b against an unchecked a give a's name
    // alone.
    if (e.Checked && it != earlier.end() && !it->second->Checked) names.push_back(e.Display);
  }
  return names;
}

WindowRelation Relation(const document::Metadata& now, const document::Metadata& earlier) {
  const auto nowFrom = document::ParseReportDate(now.TimeRange[0]),
             nowTo = document::ParseReportDate(now.TimeRange[1]),
             earlierFrom = document::ParseReportDate(earlier.TimeRange[0]),
             earlierTo = document::ParseReportDate(earlier.TimeRange[1]);
  // Any date that does not parse gives Unknown before any day count is read.
  if (!nowFrom || !nowTo || !earlierFrom || !earlierTo) return WindowRelation::Unknown;
  const int32_t nf = nowFrom->Days, nt = nowTo->Days, ef = earlierFrom->Days, et = earlierTo->Days;
  // The tests run in this order. With this window on days 10–20, an earlier 5–10 is Before, 5–15
  // and 10–15 are Overlapping, and 12–25 is After.
  if (ef == nf && et == nt) return WindowRelation::Same;
  if (ef > nf) return WindowRelation::After;
  if (et <= nf) return WindowRelation::Before;
  return WindowRelation::Overlapping;
}

// A population is its name within its kind: "Admins" may be users and entities.
std::string PopulationKey(const std::string& type, const std::string& name) { return type + '\0' + name; }

// Looks the key up in a position map and returns the row at that position, or null when the key is
// absent.
template <class T>
const T* At(const std::vector<T>& rows, const std::map<std::string, size_t>& index, const std::string& key) {
  auto it = index.find(key);
  return it == index.end() ? nullptr : &rows[it->second];
}

}  // namespace

const CoverageChange* Trend::UseCase(const std::string& id) const { return At(UseCases, UseCaseAt, id); }

const PopulationChange* Trend::Population(const std::string& type, const std::string& name) const {
  // The key is built exactly as Compare builds it, so a lookup finds what Compare stored.
  return At(Populations, PopulationAt, PopulationKey(type, name));
}

const CountChange* Trend::Application(const std::string& name) const {
  return At(Applications, ApplicationAt, name);
}

// Scans linearly, matching each change's kFigures row by the member pointer it reads, and returns
// null when no row reads that member.
const FigureChange* FindFigure(const Trend& trend, int64_t document::Stats::*figure) {
  for (const auto& f : trend.Figures)
    if (f.Of->Value == figure) return &f;
  return nullptr;
}

Trend Compare(const Report& now, const Report& earlier) {
  Trend t;
  t.EarlierFrom = earlier.Metadata.TimeRange[0];
  t.EarlierTo = earlier.Metadata.TimeRange[1];
  t.EarlierCustomer = earlier.Metadata.CustomerName;
  t.SameCustomer = earlier.Metadata.CustomerName == now.Metadata.CustomerName;
  t.Window = Relation(now.Metadata, earlier.Metadata);
  // Each kFigures row reads the same member of both reports' Stats through its pointer-to-member,
  // so Figures keeps kFigures' order.
  for (const Figure& f : kFigures) t.Figures.push_back({&f, earlier.Stats.*f.Value, now.Stats.*f.Value});
  t.VolumeBytesBefore = document::VolumeBytes(earlier.Stats.TotalVolume);
  t.VolumeBytesAfter = document::VolumeBytes(now.Stats.TotalVolume);

  Match(
      now.RiskStatistics, earlier.RiskStatistics, [](const document::RiskStat& r) { return r.ID; },
      [&](const document::RiskStat& n, const document::RiskStat& b) {
        // The position is taken before push_back, so it is the index the new change gets; a
        // repeated id never reaches here, because Match walks each key once.
        t.UseCaseAt.emplace(n.ID, t.UseCases.size());
        // ObservedOnlyIn with the reports one way round gives the newly observed activities, and
        // the other way round gives those no longer observed.
        t.UseCases.push_back({n.ID, n.Display, b.Coverage, n.Coverage, b.Count, n.Count,
                              ObservedOnlyIn(n, b), ObservedOnlyIn(b, n)});
      },
      [](const document::RiskStat& r) { return Row{r.ID, r.Display, ""}; }, t.NewUseCases,
      t.GoneUseCases);

  Match(
      now.PopulationsOfInterest, earlier.PopulationsOfInterest,
      [](const document::PopulationOfInterest& p) { return PopulationKey(p.Type, p.Name); },
      [&](const document::PopulationOfInterest& n, const document::PopulationOfInterest& b) {
        t.PopulationAt.emplace(PopulationKey(n.Type, n.Name), t.Populations.size());
        t.Populations.push_back({n.Type, n.Name, b, n});
      },
      [](const document::PopulationOfInterest& p) { return Row{p.Name, p.Name, p.Type}; }, t.NewPopulations,
      t.GonePopulations);

  Match(
      now.ApplicationUserCounts, earlier.ApplicationUserCounts, [](const document::AppUsers& a) { return a.Name; },
      [&](const document::AppUsers& n, const document::AppUsers& b) {
        t.ApplicationAt.emplace(n.Name, t.Applications.size());
        t.Applications.push_back({n.Name, n.Name, b.Count, n.Count});
      },
      [](const document::AppUsers& a) { return Row{a.Name, a.Name, ""}; }, t.NewApplications,
      t.GoneApplications);

  Match(
      now.ActivityUseCaseMetrics, earlier.ActivityUseCaseMetrics, [](const document::ActivityUseCaseMetric& a) { return a.ID; },
      [&](const document::ActivityUseCaseMetric& n, const document::ActivityUseCaseMetric& b) {
        // Activities get no position map, so Trend has no lookup for them and they are read only
        // as a list.
        t.Activities.push_back({n.ID, n.Name, b.Count, n.Count});
      },
      [](const document::ActivityUseCaseMetric& a) { return Row{a.ID, a.Name, ""}; }, t.NewActivities,
      t.GoneActivities);
  return t;
}

}  // namespace view

// From the folder rule's series to the history: the windows and their
// figures, the usual step between runs and the lines of each use case and
// population.
#include "view/history.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <fmt/core.h>

#include "view/format.h"
#include "view/view.h"

namespace view {

namespace {

std::optional<double> ShareOf(int64_t part, int64_t whole) {
  if (whole <= 0) return std::nullopt;
  return Share(part, whole);
}

std::optional<double> AverageCoverage(const Report& r) {
  if (r.RiskStatistics.empty()) return std::nullopt;
  double sum = 0;
  for (const auto& u : r.RiskStatistics) sum += u.Coverage;
  return sum / double(r.RiskStatistics.size());
}

// The median of the steps between window ends (the lower one of an even
// count), so a missed run or a late one does not move it.
int UsualStep(const std::vector<WindowFigures>& windows) {
  std::vector<int> steps;
  for (size_t i = 1; i < windows.size(); ++i) steps.push_back(windows[i].ToDay - windows[i - 1].ToDay);
  if (steps.empty()) return 0;
  std::nth_element(steps.begin(), steps.begin() + (steps.size() - 1) / 2, steps.end());
  return steps[(steps.size() - 1) / 2];
}

void MarkMissed(History& h) {
  if (h.Step <= 0) return;
  for (size_t i = 1; i < h.Windows.size(); ++i) {
    const int step = h.Windows[i].ToDay - h.Windows[i - 1].ToDay;
    // A run a day or two late is not a missed one; twice the step is.
    if (2 * step > 3 * h.Step)
      h.Windows[i].Missed = std::max(1, int(std::lround(double(step) / h.Step)) - 1);
  }
}

// Collects tracks by key, in the order keys are first met.
class Tracks {
 public:
  explicit Tracks(size_t windows) : windows_(windows) {}

  Track& At(const std::string& key) {
    auto [it, fresh] = index_.emplace(key, tracks_.size());
    if (fresh) {
      tracks_.push_back(Track{key, "", "", Values(windows_), {}, false});
    }
    return tracks_[it->second];
  }

  // Those of the newest report by their last value, weakest first (a
  // population without members now after those with), then by name; then
  // the others by name.
  std::vector<Track> Sorted() && {
    const auto order = [](const Track& t) {
      const std::optional<double>& last = t.Shares.back();
      return std::make_tuple(!t.InNewest, !last.has_value(), last.value_or(0));
    };
    std::stable_sort(tracks_.begin(), tracks_.end(), [&](const Track& a, const Track& b) {
      if (order(a) != order(b)) return order(a) < order(b);
      return NameBefore(a.Name, b.Name);
    });
    return std::move(tracks_);
  }

 private:
  size_t windows_;
  std::map<std::string, size_t> index_;
  std::vector<Track> tracks_;
};

void AddUseCases(const Report& r, size_t i, bool newest, Tracks& tracks) {
  for (const auto& u : r.RiskStatistics) {
    Track& t = tracks.At(u.ID);
    if (t.Shares[i]) continue;  // an id that repeats keeps its first row, as the change does
    t.Name = u.Display.empty() ? u.ID : u.Display;
    t.Shares[i] = u.Coverage;
    t.InNewest = newest;
  }
}

void AddPopulations(const Report& r, size_t i, bool newest, Tracks& tracks, size_t windows) {
  for (const auto& p : r.PopulationsOfInterest) {
    Track& t = tracks.At(p.Type + '\0' + p.Name);
    if (t.Members.empty()) t.Members.resize(windows);
    if (t.Members[i]) continue;
    t.Name = p.Name;
    t.Type = p.Type;
    t.Shares[i] = ShareOf(p.Monitored, p.Active);
    t.Members[i] = double(p.Active);
    t.InNewest = newest;
  }
}

}  // namespace

std::vector<SilentGroup> FindSilent(const std::vector<Rosters>& rosters) {
  std::vector<SilentGroup> groups;
  if (rosters.empty() || !rosters.back()) return groups;
  const size_t newest = rosters.size() - 1;
  // Per report with a members file, each group's members by name.
  using Index = std::map<std::string, bool>;
  const auto find = [](const std::vector<Roster>& in, const Roster& group) -> const Roster* {
    for (const Roster& r : in)
      if (r.Type == group.Type && r.Name == group.Name) return &r;
    return nullptr;
  };
  for (const Roster& group : *rosters.back()) {
    SilentGroup silent{group.Type, group.Name, {}};
    std::vector<std::optional<Index>> earlier(newest);
    for (const auto& [member, monitored] : group.Members) {
      if (monitored) continue;
      size_t since = newest;  // the report after the one being looked at, of those with a file
      for (size_t j = newest; j-- > 0;) {
        if (!rosters[j]) continue;
        if (!earlier[j]) {
          earlier[j].emplace();
          if (const Roster* then = find(*rosters[j], group))
            for (const auto& [name, on] : then->Members) earlier[j]->emplace(name, on);
        }
        const auto it = earlier[j]->find(member);
        if (it == earlier[j]->end()) break;  // not yet a member then
        if (it->second) {
          silent.Members.push_back(WentSilent{member, since});
          break;
        }
        since = j;
      }
    }
    if (silent.Members.empty()) continue;
    std::stable_sort(silent.Members.begin(), silent.Members.end(),
                     [](const WentSilent& a, const WentSilent& b) {
                       return a.Since != b.Since ? a.Since > b.Since : a.Member < b.Member;
                     });
    groups.push_back(std::move(silent));
  }
  std::stable_sort(groups.begin(), groups.end(), [](const SilentGroup& a, const SilentGroup& b) {
    if (a.Name.empty() != b.Name.empty()) return a.Name.empty();
    return a.Type != b.Type ? a.Type > b.Type : NameBefore(a.Name, b.Name);
  });
  return groups;
}

History MakeHistory(Series series, const std::vector<Rosters>& rosters) {
  History h;
  const size_t n = series.Reports.size();
  Tracks useCases(n), populations(n);
  for (size_t i = 0; i < n; ++i) {
    const Dated& d = series.Reports[i];
    const Report& r = d.Doc;
    const document::Stats& s = r.Stats;
    h.Windows.push_back(WindowFigures{r.Metadata.TimeRange[0], r.Metadata.TimeRange[1], d.From, d.To,
                               d.Path, 0, s, VolumeBytes(s.TotalVolume)});
    h.Events.push_back(double(s.TotalEvents));
    h.Notables.push_back(double(s.Notables));
    h.VolumeBytes.push_back(h.Windows.back().VolumeBytes);
    h.Users.push_back(double(s.TotalUsers));
    h.Entities.push_back(double(s.TotalAssets));
    h.UserShares.push_back(ShareOf(s.MonitoredUsers, s.TotalUsers));
    h.EntityShares.push_back(ShareOf(s.MonitoredAssets, s.TotalAssets));
    h.Coverage.push_back(AverageCoverage(r));
    AddUseCases(r, i, i + 1 == n, useCases);
    AddPopulations(r, i, i + 1 == n, populations, n);
  }
  if (n > 0) h.Customer = series.Reports.back().Doc.Metadata.CustomerName;
  h.Step = UsualStep(h.Windows);
  MarkMissed(h);
  h.UseCases = std::move(useCases).Sorted();
  h.Populations = std::move(populations).Sorted();
  h.Left = std::move(series.Left);
  if (rosters.size() == n && n > 0 && rosters.back()) {
    h.HasMembers = true;
    h.Silent = FindSilent(rosters);
  }
  return h;
}

std::string MissedText(const History& h, size_t i) {
  const WindowFigures& w = h.Windows[i];
  const WindowFigures& before = h.Windows[i - 1];
  return fmt::format("{} missed: no report for the {} days between the windows ending {} and {} "
                     "(usually {})",
                     w.Missed == 1 ? "1 run" : fmt::format("{} runs", w.Missed), w.ToDay - before.ToDay,
                     before.To, w.To, h.Step);
}

std::optional<Extremes> ExtremesOf(const Values& values) {
  std::optional<Extremes> e;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    if (!e) {
      e = Extremes{i, i, i, i};
      continue;
    }
    e->Last = i;
    // The first window of the lowest and of the highest value.
    if (*values[i] < *values[e->Lowest]) e->Lowest = i;
    if (*values[i] > *values[e->Highest]) e->Highest = i;
  }
  return e;
}

}  // namespace view

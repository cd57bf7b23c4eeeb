// The page: this file turns a report (and its trend) into the template's
// data, all texts and formatted numbers; the template engine escapes them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

#include <fmt/core.h>
#include <kainjow/mustache.hpp>

#include "view/format.h"
#include "view/logs_page.h"
#include "view/page_template.h"
#include "view/render.h"
#include "view/view.h"

namespace view {

namespace {

namespace mus = kainjow::mustache;
using mus::data;

// Splits a share into thirds for the bar colour: 0.7 is "high", 0.4 "mid" and 0.2 "low"; exactly
// 2/3 is already high.
const char* Level(double share) {
  return share >= 2.0 / 3 ? "high" : share >= 1.0 / 3 ? "mid" : "low";
}

// Sets the two keys the bar partial reads.
void AddBar(data& row, double share, const char* level) {
  // `level` is a class name: Level's verdict for coverage bars, or the fixed "share" or "count"
  // for the other bars.
  row.set("width", BarWidth(share));
  row.set("level", level);
}

// An empty vector gives an empty list, which a mustache section renders zero times.
data List(const std::vector<data>& rows) {
  data list{data::type::list};
  for (const auto& r : rows) list.push_back(r);
  return list;
}

// Falls back to the ID when the display name is empty.
std::string NameOr(const std::string& name, const std::string& id) {
  return name.empty() ? id : name;
}

// Plural(1, "use case", "use cases") gives "1 use case", and 0 gives "0 use cases".
std::string Plural(size_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// "11 use cases unchanged." or "" when none is.
std::string Unchanged(size_t n, const char* one, const char* many) {
  if (n == 0) return "";
  return fmt::format("{} unchanged.", Plural(n, one, many));
}

// Rises and falls between two deployments mean nothing: with a report of
// another deployment no change is drawn as one (no arrow, no colour).
bool OtherDeployment(const Trend* t) { return t && !t->SameCustomer; }

// With another deployment's report the arrow is empty and "dir" is "other", whatever the
// direction.
void SetDirection(data& row, Direction d, const Trend* t) {
  row.set("arrow", OtherDeployment(t) ? "" : Arrow(d));
  row.set("dir", OtherDeployment(t) ? "other" : DirectionName(d));
}

// Compares whole percentage points, so shares that round alike, such as 0.891 and 0.894 (both 89),
// are passed as equal values.
const char* CoverageDirection(double before, double after, const Trend* t) {
  if (OtherDeployment(t)) return "other";
  return DirectionName(DirectionOf(std::round(before * 100), std::round(after * 100)));
}

// "moved" is true only when the two counts differ; the delta is then the signed difference, and
// "unchanged" otherwise.
void SetChange(data& row, int64_t before, int64_t after, const Trend* t) {
  row.set("before", Thousands(before));
  row.set("after", Thousands(after));
  row.set("delta", before == after ? "unchanged" : SignedThousands(Difference(after, before)));
  SetDirection(row, DirectionOf(double(before), double(after)), t);
  row.set("moved", before != after);
}

// Without a trend there is no earlier figure, so the result is null.
const FigureChange* FindFigure(const Trend* t, std::string_view key) {
  return t ? view::FindFigure(*t, key) : nullptr;
}

// A key that Figures does not list reads as 0.
int64_t FigureValue(const document::Stats& s, std::string_view key) {
  for (const auto& f : view::Figures(s))
    if (f.Key == key) return f.Value;
  return 0;
}

// The card shows the report's own unit, and the earlier value and the delta are converted by
// BytesIn into that same unit, so both read alike; an empty per-day text becomes false so that the
// template omits it.
data VolumeCard(const Report& r, const Trend* t) {
  const document::VolumeDisplay& v = r.Stats.TotalVolume;
  data card;
  card.set("label", FigureLabel("totalVolume"));
  card.set("value", Decimal(v.Value));
  card.set("hasUnit", true);
  card.set("unit", v.Unit);
  // What sizing reads: the volume of one day of the window.
  const std::string perDay = VolumePerDay(v, WindowDays(r.Metadata));
  card.set("perDay", perDay.empty() ? data(false) : data(perDay));
  card.set("hasChange", t != nullptr);
  if (t) {
    const Direction d = DirectionOf(t->VolumeBytesBefore, t->VolumeBytesAfter);
    card.set("before", BytesIn(t->VolumeBytesBefore, v.Unit, false));
    card.set("delta", d == Direction::Same ? "unchanged"
                                           : BytesIn(t->VolumeBytesAfter - t->VolumeBytesBefore, v.Unit, true));
    SetDirection(card, d, t);
    card.set("moved", d != Direction::Same);
  }
  return card;
}

// Activity on top, then who and what is watched: two rows of four on a slide.
data Figures(const Report& r, const Trend* t) {
  std::vector<data> cards;
  for (const char* key : {"totalEvents", "timelineCount", "notables", "", "totalUsers",
                          "monitoredUsers", "totalEntities", "monitoredEntities"}) {
    // The empty key marks the fourth card, the volume, which VolumeCard builds with its unit and
    // per-day figure.
    if (*key == '\0') {
      cards.push_back(VolumeCard(r, t));
      continue;
    }
    data card;
    card.set("label", FigureLabel(key));
    card.set("value", Thousands(FigureValue(r.Stats, key)));
    card.set("hasUnit", false);
    card.set("perDay", false);
    const FigureChange* f = FindFigure(t, key);
    card.set("hasChange", f != nullptr);
    if (f) SetChange(card, f->Before, f->After, t);
    cards.push_back(card);
  }
  return List(cards);
}

// pct is "–" when the whole is 0. The earlier share comes from the Before values of the part's and
// the whole's figures and needs an earlier whole above 0: with 89 of 100 before and 90 of 100 now,
// hasChange is set and before is "89%".
data Share(const char* label, int64_t part, int64_t whole, const FigureChange* partBefore,
           const FigureChange* wholeBefore) {
  const double share = view::Share(part, whole);
  data s;
  s.set("label", label);
  s.set("pct", whole > 0 ? Percent(share) : "–");
  s.set("part", Thousands(part));
  s.set("whole", Thousands(whole));
  AddBar(s, share, "share");
  // "was 89%" only when the share reads differently now.
  const std::string before =
      partBefore && wholeBefore && wholeBefore->Before > 0
          ? Percent(view::Share(partBefore->Before, wholeBefore->Before))
          : "";
  s.set("hasChange", !before.empty() && before != Percent(share));
  s.set("before", before);
  return s;
}

constexpr size_t kNamesShown = 200;

// At most kNamesShown names, then "and N more in FILE".
data Names(const std::vector<std::pair<std::string, bool>>& names, size_t total, const std::string& file,
           const char* flagKey) {
  // `total` may exceed names.size(), because Who passes the group's full not-monitored count; with
  // 250 in total, 200 names are shown, followed by "and 50 more in FILE".
  std::vector<data> shown;
  for (const auto& [name, flag] : names) {
    if (shown.size() == kNamesShown) break;
    data n("name", name);
    n.set(flagKey, flag);
    shown.push_back(n);
  }
  data d;
  d.set("names", List(shown));
  d.set("more", total > shown.size()
                   ? data(fmt::format("and {} more in {}", Thousands(int64_t(total - shown.size())), file))
                   : data(false));
  return d;
}

// Keeps only the last path component, so the page does not show the directory.
std::string FileName(const MemberLists& lists) {
  return std::filesystem::path(lists.Path).filename().string();
}

// A group's members who are not monitored, those who went silent first and
// marked; then those who came back. False when there is nothing to name.
data Who(const Group& g, const Trend* t, const Extras& x) {
  // False when the group has no members list or nothing to name. Names that went silent come first
  // and are flagged, and the set keeps them from appearing twice among the not monitored; the
  // "more" count uses NotMonitored.
  if (!g.Now || (g.NotMonitored == 0 && g.Change.CameBack.empty())) return data(false);
  const std::string file = FileName(*x.Members);
  const std::set<std::string_view> silent(g.Change.WentSilent.begin(), g.Change.WentSilent.end());
  std::vector<std::pair<std::string, bool>> names;
  for (const std::string& n : g.Change.WentSilent) names.emplace_back(n, true);
  for (const Member& m : g.Now->Members)
    if (!m.Monitored && !silent.contains(m.Name)) names.emplace_back(m.Name, false);
  data who = Names(names, size_t(g.NotMonitored), file, "silent");
  // Reads, for example, "12 not monitored, 3 went silent since <earlier window>, 1 came back"; the
  // went-silent part needs a trend.
  std::string summary = fmt::format("{} not monitored", Thousands(g.NotMonitored));
  if (t && !g.Change.WentSilent.empty())
    summary += fmt::format(", {} went silent since {}", Thousands(int64_t(g.Change.WentSilent.size())),
                           EarlierWindow(*t));
  if (!g.Change.CameBack.empty())
    summary += fmt::format(", {} came back", Thousands(int64_t(g.Change.CameBack.size())));
  who.set("summary", summary);
  if (g.Change.CameBack.empty()) {
    who.set("cameBack", false);
  } else {
    std::vector<std::pair<std::string, bool>> back;
    for (const std::string& n : g.Change.CameBack) back.emplace_back(n, false);
    who.set("cameBack", Names(back, back.size(), file, "silent"));
  }
  return who;
}

// The short label shown with each fix item; the final return is reached only for a value outside
// the listed kinds.
const char* KindText(FixItem::Kind k) {
  switch (k) {
    case FixItem::Kind::SourceSilent: return "log source silent";
    case FixItem::Kind::SourceNeverSeen: return "log source never seen";
    case FixItem::Kind::SourceDropped: return "log source dropped";
    case FixItem::Kind::CollectionMissing: return "collection missing";
    case FixItem::Kind::WentSilent: return "went silent";
    case FixItem::Kind::BelowThreshold: return "not monitored";
    case FixItem::Kind::UseCase: return "coverage";
    case FixItem::Kind::NoMember: return "no member";
    case FixItem::Kind::Change: return "change";
  }
  return "";
}

// The item's colour: a silence (of members or a log source) is red, a
// change grey, the rest amber.
const char* KindClass(FixItem::Kind k) {
  switch (k) {
    case FixItem::Kind::SourceSilent:
    case FixItem::Kind::SourceNeverSeen:
    case FixItem::Kind::WentSilent: return "silent";
    case FixItem::Kind::Change: return "change";
    default: return "";
  }
}

// The ranked list of what to fix, and above it the members who went silent.
void FixFirst(const Report& r, const Trend* t, const Extras& x, const std::vector<Group>& groups, data& page) {
  std::vector<data> items;
  int rank = 0;
  // Ranks are numbered from 1 in the order that view::FixFirst returns the items.
  for (const FixItem& item : view::FixFirst(r, t, x)) {
    data d("subject", item.Subject);
    d.set("rank", fmt::format("{}", ++rank));
    d.set("why", item.Why);
    d.set("kind", KindClass(item.What));
    d.set("kindText", KindText(item.What));
    items.push_back(d);
  }
  page.set("hasFix", !items.empty());
  page.set("fix", List(items));
  page.set("threshold", ThresholdText(x.Threshold));
  // True only when a log-source record is present and was assessed; no record reads as not judged.
  page.set("judged", x.Logs && x.Logs->Assessed);
  // The box names only who went silent and who came back; the rest of
  // each group's members not monitored are under its row.
  std::vector<data> silent;
  bool cameBack = false;
  for (const Group& g : groups) {
    const auto& went = g.Change.WentSilent;
    const auto& back = g.Change.CameBack;
    // Groups with neither went-silent nor came-back names are left out of the box.
    if (went.empty() && back.empty()) continue;
    const std::string file = FileName(*x.Members);
    std::vector<std::pair<std::string, bool>> names, backNames;
    for (const std::string& n : went) names.emplace_back(n, true);
    for (const std::string& n : back) backNames.emplace_back(n, false);
    data group = Names(names, names.size(), file, "silent");
    group.set("label", g.Label);
    // A group with only returning members shows "none" as its went-silent count but is still
    // listed for its came-back names.
    group.set("count", went.empty() ? "none" : Thousands(int64_t(went.size())));
    if (back.empty()) {
      group.set("cameBack", false);
    } else {
      data b = Names(backNames, backNames.size(), file, "silent");
      b.set("summary", fmt::format("{} came back", Thousands(int64_t(back.size()))));
      group.set("cameBack", b);
    }
    silent.push_back(group);
    cameBack = cameBack || !back.empty();
  }
  // Without a trend the box is off even when the groups carry changes, since EarlierWindow needs
  // the trend.
  if (!t || silent.empty()) {
    page.set("silent", false);
    return;
  }
  data s("window", EarlierWindow(*t));
  s.set("groups", List(silent));
  s.set("hasCameBack", cameBack);
  page.set("silent", s);
}

// Rows follow WeakestFirst, and a use case whose ID has no earlier match is marked "new". For the
// summary, full needs at least one activity and all of them observed, none counts zero observed
// (including a use case with no activities), and partly is the rest: 10 use cases with 4 full and
// 2 none give "10 use cases: 4 fully covered, 4 partly, 2 with no observed activity."
void UseCases(const Report& r, const Trend* t, data& page) {
  std::map<std::string, const CoverageChange*> changes;
  if (t)
    for (const auto& c : t->UseCases) changes.emplace(c.ID, &c);
  std::vector<data> rows;
  size_t full = 0, none = 0;
  for (const document::RiskStat* u : WeakestFirst(r)) {
    const size_t observed = Observed(*u);
    full += !u->Events.empty() && observed == u->Events.size();
    none += observed == 0;
    data row;
    row.set("name", NameOr(u->Display, u->ID));
    row.set("pct", Percent(u->Coverage));
    row.set("observed", fmt::format("{}", observed));
    row.set("activityCount", fmt::format("{}", u->Events.size()));
    AddBar(row, u->Coverage, Level(u->Coverage));
    row.set("notables", Thousands(u->Count));
    row.set("gap", observed == 0);
    std::vector<data> acts;
    for (const auto& e : u->Events) {
      data a("name", NameOr(e.Display, e.ID));
      a.set("state", e.Checked ? "on" : "off");
      acts.push_back(a);
    }
    row.set("activities", List(acts));
    if (t) {
      auto it = changes.find(u->ID);
      if (it == changes.end()) {
        row.set("change", "new");
        row.set("dir", "new");
      } else {
        // A Points text of "0 pts" is shown as "unchanged".
        const std::string pts = Points(it->second->Before, it->second->After);
        row.set("change", pts == "0 pts" ? "unchanged" : pts);
        row.set("dir", CoverageDirection(it->second->Before, it->second->After, t));
      }
    }
    rows.push_back(row);
  }
  page.set("hasUseCases", !rows.empty());
  page.set("useCases", List(rows));
  page.set("useCaseSummary",
           fmt::format("{}: {} fully covered, {} partly, {} with no observed activity.",
                       Plural(rows.size(), "use case", "use cases"), full,
                       rows.size() - full - none, none));
}

void Populations(const Report& r, const Trend* t, const Extras& x, const std::vector<Group>& groups,
                 data& page) {
  // Rows are sorted by type, then by NameBefore on the name, with the report's order kept for
  // equal keys; pointers are kept so that each row's report index, and with it its group, can be
  // recovered after sorting.
  std::vector<const document::PopulationOfInterest*> sorted;
  for (const auto& p : r.PopulationsOfInterest) sorted.push_back(&p);
  std::stable_sort(sorted.begin(), sorted.end(), [](const document::PopulationOfInterest* a, const document::PopulationOfInterest* b) {
    return a->Type != b->Type ? a->Type < b->Type : NameBefore(a->Name, b->Name);
  });
  std::vector<data> rows;
  for (const document::PopulationOfInterest* p : sorted) {
    data row;
    row.set("type", p->Type);
    row.set("name", p->Name);
    row.set("members", Thousands(p->Active));
    row.set("notables", Thousands(p->Count));
    row.set("gap", IsGap(*p));
    const double monitored = view::Share(p->Monitored, p->Active);
    data m;
    AddBar(m, monitored, "share");
    m.set("pct", p->Active > 0 ? Percent(monitored) : "–");
    m.set("part", Thousands(p->Monitored));
    m.set("whole", Thousands(p->Active));
    row.set("monitoredBar", m);
    data c;
    AddBar(c, p->Coverage, Level(p->Coverage));
    c.set("pct", Percent(p->Coverage));
    row.set("coverageBar", c);
    // The groups list the deployment's two first, then the report's rows.
    row.set("who", Who(groups[2 + size_t(p - r.PopulationsOfInterest.data())], t, x));
    rows.push_back(row);
  }
  page.set("hasPopulations", !rows.empty());
  page.set("populations", List(rows));
}

// A horizontal bar chart: bars scaled to the largest value.
data Chart(const std::vector<std::pair<std::string, int64_t>>& bars) {
  // Bars are scaled to the largest value: counts of 50 and 200 give shares of 0.25 and 1.
  int64_t most = 0;
  for (const auto& [name, n] : bars) most = std::max(most, n);
  std::vector<data> rows;
  for (const auto& [name, n] : bars) {
    data row("name", name);
    row.set("value", Thousands(n));
    AddBar(row, view::Share(n, most), "count");
    rows.push_back(row);
  }
  return List(rows);
}

// Applications keep the report's order; activities are ordered by count, largest first, with ties
// broken by name in byte order.
void Charts(const Report& r, data& page) {
  std::vector<std::pair<std::string, int64_t>> apps, acts;
  for (const auto& a : r.ApplicationUserCounts) apps.emplace_back(a.Name, a.Count);
  for (const auto& a : r.ActivityUseCaseMetrics) acts.emplace_back(NameOr(a.Name, a.ID), a.Count);
  std::stable_sort(acts.begin(), acts.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  page.set("hasApplications", !apps.empty());
  page.set("applications", Chart(apps));
  page.set("hasActivities", !acts.empty());
  page.set("activities", Chart(acts));
}

// Shows "5 → 7", or just "7" when both texts are equal.
std::string Arrowed(const std::string& before, const std::string& after) {
  return before == after ? after : fmt::format("{} → {}", before, after);
}

data CountTable(const char* title, const char* what, const char* one, const char* many,
                const std::vector<CountChange>& changes, const Trend& t) {
  std::vector<const CountChange*> sorted;
  for (const auto& c : changes) sorted.push_back(&c);
  // Largest moves first.
  std::stable_sort(sorted.begin(), sorted.end(), [](const CountChange* a, const CountChange* b) {
    // Orders rows by the absolute move, largest first, and keeps the input order among equal
    // moves.
    const auto moved = [](const CountChange* c) {
      const int64_t d = Difference(c->After, c->Before);
      // The absolute value of the lowest int64_t does not fit, so that difference is ranked as the
      // largest move instead.
      return d == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                      : std::abs(d);
    };
    return moved(a) > moved(b);
  });
  std::vector<data> rows;
  for (const CountChange* c : sorted) {
    // Unchanged entries are dropped from the rows and only counted in the "unchanged" line.
    if (c->Before == c->After) continue;
    data row("name", NameOr(c->Name, c->Key));
    SetChange(row, c->Before, c->After, &t);
    rows.push_back(row);
  }
  data table;
  table.set("title", title);
  table.set("what", what);
  table.set("hasRows", !rows.empty());
  table.set("rows", List(rows));
  table.set("unchanged", Unchanged(changes.size() - rows.size(), one, many));
  return table;
}

// Empty categories are omitted. An entry with a type reads "name (type)"; without one it shows its
// name, or its key when the name is empty.
data Comings(const Trend& t) {
  std::vector<data> groups;
  const auto add = [&](const char* title, const std::vector<Row>& rows) {
    if (rows.empty()) return;
    std::vector<data> items;
    for (const auto& r : rows)
      items.push_back(data("name", r.Type.empty() ? NameOr(r.Name, r.Key)
                                                  : fmt::format("{} ({})", r.Name, r.Type)));
    data g("title", title);
    g.set("items", List(items));
    groups.push_back(g);
  };
  add("New use cases", t.NewUseCases);
  add("Gone use cases", t.GoneUseCases);
  add("New populations", t.NewPopulations);
  add("Gone populations", t.GonePopulations);
  add("New applications", t.NewApplications);
  add("Gone applications", t.GoneApplications);
  add("Activities counted now, not before", t.NewActivities);
  add("Activities counted before, not now", t.GoneActivities);
  return List(groups);
}

// The comparison table's two columns: the windows, or when both reports
// cover the same window, which one is earlier (and when each was written).
void Headings(const Report& r, const Trend& t, const Extras& x, data& d) {
  // Only when both reports cover the same window does each heading say which report it is, adding
  // when it was written if that is known; otherwise the two windows label the columns.
  const auto written = [](const char* which, const std::string& when) {
    return when.empty() ? std::string(which) : fmt::format("{}, written {}", which, when);
  };
  if (t.Window == WindowRelation::Same) {
    d.set("earlierHeading", written("Earlier report", x.EarlierWritten));
    d.set("nowHeading", written("This report", x.Written));
  } else {
    d.set("earlierHeading", EarlierWindow(t));
    d.set("nowHeading", fmt::format("{} – {}", r.Metadata.TimeRange[0], r.Metadata.TimeRange[1]));
  }
}

data TrendData(const Report& r, const Trend& t, const Extras& x) {
  data d;
  Headings(r, t, x, d);
  d.set("earlierFrom", t.EarlierFrom);
  d.set("earlierTo", t.EarlierTo);
  d.set("earlierCustomer", t.EarlierCustomer);
  d.set("otherCustomer", !t.SameCustomer);
  d.set("comparedText", ComparedText(t, r));
  d.set("relationText", RelationText(t));

  std::vector<data> rows;
  for (const auto& f : t.Figures) {
    data row("label", FigureLabel(f.Key));
    SetChange(row, f.Before, f.After, &t);
    rows.push_back(row);
  }
  // The volume row is added after the other figures and is set in the report's unit, like the
  // volume card.
  const std::string& unit = r.Stats.TotalVolume.Unit;
  data vol("label", FigureLabel("totalVolume"));
  const Direction vd = DirectionOf(t.VolumeBytesBefore, t.VolumeBytesAfter);
  vol.set("before", BytesIn(t.VolumeBytesBefore, unit, false));
  vol.set("after", BytesIn(t.VolumeBytesAfter, unit, false));
  vol.set("delta", vd == Direction::Same ? "unchanged"
                                         : BytesIn(t.VolumeBytesAfter - t.VolumeBytesBefore, unit, true));
  SetDirection(vol, vd, &t);
  rows.push_back(vol);
  d.set("rows", List(rows));

  // Drops first, the largest on top, then rises: what got worse is what a
  // reader looks for. Unchanged use cases are only counted.
  std::vector<const CoverageChange*> ucs;
  // A use case is listed when its coverage moved or an activity started or stopped being observed;
  // the rest are only counted.
  for (const auto& c : t.UseCases)
    if (c.Before != c.After || !c.NowObserved.empty() || !c.NoLongerObserved.empty()) ucs.push_back(&c);
  // Drops come first, steepest first, then the rest by largest rise: deltas of -0.2, +0.1, -0.05
  // and 0 come out as -0.2, -0.05, +0.1, 0. A zero delta with changed observations sorts among the
  // rises.
  std::stable_sort(ucs.begin(), ucs.end(), [](const CoverageChange* a, const CoverageChange* b) {
    const double da = a->After - a->Before, db = b->After - b->Before;
    if ((da < 0) != (db < 0)) return da < 0;
    return da < 0 ? da < db : da > db;
  });
  std::vector<data> ucRows;
  for (const CoverageChange* c : ucs) {
    data row("name", NameOr(c->Display, c->ID));
    row.set("before", Percent(c->Before));
    row.set("after", Percent(c->After));
    row.set("change", Points(c->Before, c->After));
    row.set("dir", CoverageDirection(c->Before, c->After, &t));
    const auto names = [](const std::vector<std::string>& list) -> data {
      if (list.empty()) return data(false);
      std::string joined;
      for (const auto& n : list) joined += (joined.empty() ? "" : ", ") + n;
      return data("list", joined);
    };
    row.set("nowObserved", names(c->NowObserved));
    row.set("noLonger", names(c->NoLongerObserved));
    ucRows.push_back(row);
  }
  // Set from all the use cases rather than from the rows, so it is true even when no row is listed
  // and only the unchanged count remains.
  d.set("hasUseCaseChanges", !t.UseCases.empty());
  d.set("hasUseCaseRows", !ucRows.empty());
  d.set("useCaseChanges", List(ucRows));
  d.set("useCasesUnchanged", Unchanged(t.UseCases.size() - ucRows.size(), "use case", "use cases"));

  std::vector<data> popRows;
  for (const auto& p : t.Populations) {
    // A population is listed only when one of its four figures differs, and each cell shows
    // "before → after" only when that cell moved.
    if (std::tie(p.Before.Active, p.Before.Monitored, p.Before.Count, p.Before.Coverage) ==
        std::tie(p.After.Active, p.After.Monitored, p.After.Count, p.After.Coverage))
      continue;
    data row("name", p.Name);
    row.set("type", p.Type);
    row.set("members", Arrowed(Thousands(p.Before.Active), Thousands(p.After.Active)));
    row.set("monitored", Arrowed(Thousands(p.Before.Monitored), Thousands(p.After.Monitored)));
    row.set("notables", Arrowed(Thousands(p.Before.Count), Thousands(p.After.Count)));
    row.set("coverage", Arrowed(Percent(p.Before.Coverage), Percent(p.After.Coverage)));
    popRows.push_back(row);
  }
  d.set("hasPopulationChanges", !t.Populations.empty());
  d.set("hasPopulationRows", !popRows.empty());
  d.set("populationChanges", List(popRows));
  d.set("populationsUnchanged",
        Unchanged(t.Populations.size() - popRows.size(), "population", "populations"));

  std::vector<data> tables;
  // A count table is built only for a kind that is present in the trend.
  if (!t.Applications.empty())
    tables.push_back(CountTable("Application users", "Application", "application", "applications", t.Applications, t));
  if (!t.Activities.empty())
    tables.push_back(CountTable("Activity events", "Activity", "activity", "activities", t.Activities, t));
  d.set("countTables", List(tables));
  d.set("comings", Comings(t));
  return d;
}

}  // namespace

// Assembles the page's data and renders it once. Groups holds the deployment's users at index 0,
// its entities at 1, then one group per population in the report's order, and every Who call
// indexes into it.
std::string Page(const Report& r, const Trend* t, const Extras& x) {
  data page;
  page.set("customer", r.Metadata.CustomerName.empty() ? "Unnamed deployment" : r.Metadata.CustomerName);
  page.set("from", r.Metadata.TimeRange[0]);
  page.set("to", r.Metadata.TimeRange[1]);
  page.set("hasTrend", t != nullptr);
  page.set("trend", t ? TrendData(r, *t, x) : data(false));
  page.set("otherDeployment", OtherDeployment(t));
  std::vector<data> unread;
  // Each reason a members file could not be read becomes one warning entry.
  for (const std::string& u : x.MembersUnread) unread.push_back(data("text", u));
  page.set("membersUnread", List(unread));
  const std::vector<Group> groups = Groups(r, t, x);
  page.set("figures", Figures(r, t));
  const document::Stats& s = r.Stats;
  // The earlier share comes from the trend's monitored and total figures; without a trend both are
  // null and no change is shown.
  data users = Share("Users monitored", s.MonitoredUsers, s.TotalUsers, FindFigure(t, "monitoredUsers"),
                     FindFigure(t, "totalUsers"));
  users.set("who", Who(groups[0], t, x));
  data entities = Share("Entities monitored", s.MonitoredAssets, s.TotalAssets,
                        FindFigure(t, "monitoredEntities"), FindFigure(t, "totalEntities"));
  entities.set("who", Who(groups[1], t, x));
  page.set("shares", List({users, entities}));
  FixFirst(r, t, x, groups, page);
  page.set("logs", LogSourcesData(x.Logs));
  UseCases(r, t, page);
  Populations(r, t, x, groups, page);
  Charts(r, page);
  // The bar and member-list partials are handed to the engine as data, so the template can include
  // them.
  page.set("bar", mus::partial([] { return std::string(kBarPartial); }));
  page.set("whoList", mus::partial([] { return std::string(kWhoPartial); }));

  return Render("page template", kPageTemplate, page);
}

}  // namespace view

// The history page: this file turns the history into the template's data,
// all texts, formatted numbers and coordinates; the template engine escapes
// them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <fmt/core.h>
#include <kainjow/mustache.hpp>

#include "view/format.h"
#include "view/history.h"
#include "view/logs_page.h"
#include "view/history_template.h"
#include "view/plot.h"
#include "view/render.h"

namespace view {

namespace {

namespace mus = kainjow::mustache;
using mus::data;

// The chart's size in SVG units; kFrame marks the plotting area inside it.
constexpr double kWidth = 600, kHeight = 220;
constexpr const Frame& kFrame = kChartFrame;
constexpr double kSmallWidth = 240, kSmallHeight = 40;
constexpr const Frame& kSmallFrame = kSmallChartFrame;
// Above this many reports a chart marks only the newest point: the lines
// say enough and the table below gives every figure.
constexpr size_t kDotsUpTo = 60;

data List(const std::vector<data>& rows) {
  data list{data::type::list};
  for (const auto& r : rows) list.push_back(r);
  return list;
}

// Coordinates and sizes are written with one decimal.
std::string Num(double v) { return fmt::format("{:.1f}", v); }

// One takes the singular and anything else, zero included, the plural: "1 report", "0 reports".
std::string Plural(size_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// How a chart writes its values and its axis.
struct Kind {
  // Value writes one window's figure for dot titles and the figures table; Tick writes the axis
  // labels.
  std::function<std::string(double)> Value;
  std::function<std::string(double)> Tick;
};

Kind Counts() {
  // The value is rounded to the nearest whole count before separators are added: 1234.6 gives
  // "1,235".
  const auto text = [](double v) { return Thousands(std::llround(v)); };
  return {text, text};
}

Kind Shares() {
  // Values keep Percent's guard against a false 0% or 100%; ticks are exact: 0.5 gives "50%".
  return {[](double v) { return Percent(v); }, [](double v) { return fmt::format("{:g}%", v * 100); }};
}

// Bytes in the unit of the axis' top, so the ticks read "20 MB".
Kind Bytes(const Scale& s) {
  static constexpr std::pair<const char*, double> kUnits[] = {
      {"PB", 1e15}, {"TB", 1e12}, {"GB", 1e9}, {"MB", 1e6}, {"kB", 1e3}, {"B", 1}};
  // Takes the largest unit the axis top reaches. A top of 2.3e7 picks MB, so a 2e7 tick reads "20
  // MB". A top below 1 matches no unit and falls back to bytes.
  auto unit = std::find_if(std::begin(kUnits), std::end(kUnits),
                           [&](const auto& u) { return s.Top >= u.second; });
  if (unit == std::end(kUnits)) unit = std::end(kUnits) - 1;
  const std::string name = unit->first;
  const double per = unit->second;
  // The unit is captured by value because the Kind is used after this function returns.
  return {[=](double v) { return BytesIn(v, name, false); },
          [=](double v) { return fmt::format("{:g} {}", v / per, name); }};
}

struct Line {
  // Not owned; it points into the History being drawn.
  const view::Values* Points;
  const char* Class;  // "a" or "b": the line's colour
  const char* Label;  // "" when the chart has one line
};

std::string WindowText(const WindowFigures& w) { return fmt::format("{} – {}", w.From, w.To); }

void SetAxis(const History& h, const Scale& s, const Kind& kind, data& chart) {
  std::vector<data> ys;
  // A scale that dips below zero gets four steps, otherwise two: Floor 0 and Top 100 give ticks at
  // 0, 50 and 100.
  const int steps = s.Floor < 0 ? 4 : 2;
  for (int i = 0; i <= steps; ++i) {
    const double v = s.Floor + (s.Top - s.Floor) * i / steps;
    data t;
    t.set("y", Num(YOf(v, s, kFrame)));
    t.set("label", kind.Tick(v));
    ys.push_back(t);
  }
  // Every window's end up to six windows; beyond, the first and the last
  // and two between.
  std::vector<data> xs;
  const size_t n = h.Windows.size();
  std::vector<size_t> at;
  if (n <= 6) {
    for (size_t i = 0; i < n; ++i) at.push_back(i);
  } else {
    // Example: 10 windows label windows 0, 3, 6 and 9.
    at = {0, (n - 1) / 3, 2 * (n - 1) / 3, n - 1};
  }
  for (size_t k = 0; k < at.size(); ++k) {
    data t;
    t.set("x", Num(XOf(h.Windows, at[k], kFrame)));
    t.set("y", Num(kFrame.Bottom + 18));
    // Between the ends, "Dec 08" for "Dec 08, 2026" (the folder rule took
    // only dates of that shape), so six labels fit.
    const std::string& to = h.Windows[at[k]].To;
    // substr(0, 6) keeps "Mon DD" of "Mon DD, YYYY".
    t.set("label", k == 0 || k + 1 == at.size() ? to : to.substr(0, 6));
    // The anchors keep the end labels inside the chart: the first starts at its x, the last ends
    // at its x, and a single window is centred.
    t.set("anchor", n == 1 ? "middle" : k == 0 ? "start" : k + 1 == at.size() ? "end" : "middle");
    xs.push_back(t);
  }
  chart.set("yTicks", List(ys));
  chart.set("xTicks", List(xs));
}

std::vector<data> Bands(const History& h) {
  std::vector<data> bands;
  for (size_t i = 1; i < h.Windows.size(); ++i) {
    if (h.Windows[i].Missed == 0) continue;
    // The band spans from the previous window's end to this window's end, over the full frame
    // height, and names the missed runs in its title.
    const double from = XOf(h.Windows, i - 1, kFrame), to = XOf(h.Windows, i, kFrame);
    data b;
    b.set("x", Num(from));
    b.set("w", Num(to - from));
    b.set("y", Num(kFrame.Top));
    b.set("h", Num(kFrame.Bottom - kFrame.Top));
    b.set("title", MissedText(h, i));
    bands.push_back(b);
  }
  return bands;
}

data Chart(const History& h, const char* id, const char* title, const std::vector<Line>& lines,
           const Scale& s, const Kind& kind) {
  data chart;
  chart.set("id", id);
  chart.set("title", title);
  chart.set("width", Num(kWidth));
  chart.set("height", Num(kHeight));
  chart.set("left", Num(kFrame.Left));
  chart.set("right", Num(kFrame.Right));
  chart.set("labelX", Num(kFrame.Left - 6));
  SetAxis(h, s, kind, chart);
  chart.set("bands", List(Bands(h)));

  std::vector<data> polylines, dots, figures;
  for (const Line& line : lines) {
    // Reads the window's value without checking for one. It is given only the windows of drawn
    // dots and those ExtremesOf returns.
    const auto value = [&](size_t i) { return kind.Value(*(*line.Points)[i]); };
    // Each run from Lines becomes its own polyline in the line's colour class.
    for (const auto& run : Lines(h.Windows, *line.Points, s, kFrame)) {
      data p;
      p.set("cls", line.Class);
      p.set("points", PointsText(run));
      polylines.push_back(p);
      for (const Dot& d : run) {
        const bool last = d.Window + 1 == h.Windows.size();
        // Past kDotsUpTo windows only the newest point keeps a dot. That dot always has the "now"
        // class and a larger radius.
        if (!last && h.Windows.size() > kDotsUpTo) continue;
        data dot;
        dot.set("cls", fmt::format("{}{}", line.Class, last ? " now" : ""));
        dot.set("x", Num(d.X));
        dot.set("y", Num(d.Y));
        dot.set("r", last ? "3.5" : "2.5");
        // The line's label follows its value after a space only when the chart has more than one
        // line, as in "Mar 05, 2024 – Apr 04, 2024: 1,204 users".
        dot.set("title", fmt::format("{}: {}{}{}", WindowText(h.Windows[d.Window]), value(d.Window),
                                     *line.Label ? " " : "", line.Label));
        dots.push_back(dot);
      }
    }
    // The line's figures: now (when the newest report gives it), first,
    // lowest and highest.
    data f;
    f.set("cls", line.Class);
    f.set("hasLabel", *line.Label != '\0');
    f.set("label", line.Label);
    const auto e = ExtremesOf(*line.Points);
    const auto when = [&](size_t i) { return fmt::format("{} ({})", value(i), h.Windows[i].To); };
    // "now" is shown only when the line's last value lies in the newest window, so a figure that
    // stopped being reported is not shown as current.
    f.set("now", e && e->Last + 1 == h.Windows.size() ? value(e->Last) : "–");
    f.set("first", e ? value(e->First) : "–");
    f.set("lowest", e ? when(e->Lowest) : "–");
    f.set("highest", e ? when(e->Highest) : "–");
    figures.push_back(f);
  }
  chart.set("lines", List(polylines));
  chart.set("dots", List(dots));
  chart.set("figures", List(figures));
  return chart;
}

data Charts(const History& h) {
  // Both share charts use a fixed 0..1 scale. The volume scale is computed once so that its ticks
  // and the unit Bytes picks agree.
  const Scale shares{0, 1};
  const Scale volume = ScaleOf({&h.VolumeBytes});
  return List({
      Chart(h, "events", "Events", {{&h.Events, "a", ""}}, ScaleOf({&h.Events}), Counts()),
      Chart(h, "notables", "Notables", {{&h.Notables, "a", ""}}, ScaleOf({&h.Notables}), Counts()),
      Chart(h, "volume", "Raw log volume", {{&h.VolumeBytes, "a", ""}}, volume, Bytes(volume)),
      Chart(h, "seen", "Users and entities",
            {{&h.Users, "a", "users"}, {&h.Entities, "b", "entities"}},
            ScaleOf({&h.Users, &h.Entities}), Counts()),
      Chart(h, "monitored", "Monitored shares",
            {{&h.UserShares, "a", "users"}, {&h.EntityShares, "b", "entities"}}, shares, Shares()),
      Chart(h, "coverage", "Average use-case coverage", {{&h.Coverage, "a", ""}}, shares, Shares()),
  });
}

const char* Level(double share) {
  // Thirds of the share: 0.7 is "high", 0.4 "mid" and 0.2 "low".
  return share >= 2.0 / 3 ? "high" : share >= 1.0 / 3 ? "mid" : "low";
}

data Small(const History& h, const Track& t) {
  data row;
  row.set("name", t.Name);
  row.set("type", t.Type);
  row.set("inNewest", t.InNewest);
  row.set("width", Num(kSmallWidth));
  row.set("height", Num(kSmallHeight));
  const auto e = ExtremesOf(t.Shares);
  // The level comes from the track's last present value, even if the newest report no longer lists
  // it; a track without values is "low".
  const char* level = e ? Level(*t.Shares[e->Last]) : "low";
  row.set("level", level);
  std::vector<data> lines;
  for (const auto& run : Lines(h.Windows, t.Shares, Scale{0, 1}, kSmallFrame))
    lines.push_back(data("points", PointsText(run)));
  row.set("lines", List(lines));
  // A track with no value in any window gets placeholders and no dot.
  if (!e) {
    row.set("lastDot", false);
    row.set("first", "–");
    row.set("firstWhen", "");
    row.set("lastLabel", "now");
    row.set("last", "–");
    return row;
  }
  const auto with = [&](size_t i) {
    std::string text = Percent(*t.Shares[i]);
    // Only populations carry Members, so a use case shows "71%" and a population "71% of 1,204".
    if (!t.Members.empty() && t.Members[i])
      text += fmt::format(" of {}", Thousands(std::llround(*t.Members[i])));
    return text;
  };
  data dot;
  dot.set("x", Num(XOf(h.Windows, e->Last, kSmallFrame)));
  dot.set("y", Num(YOf(*t.Shares[e->Last], Scale{0, 1}, kSmallFrame)));
  row.set("lastDot", dot);
  row.set("first", with(e->First));
  // The start date is shown only when the track begins after the oldest report.
  row.set("firstWhen", e->First == 0 ? "" : fmt::format("({})", h.Windows[e->First].To));
  const bool current = e->Last + 1 == h.Windows.size();
  // A track missing from the newest report labels its last value with that window's end date.
  row.set("lastLabel", current ? "now" : fmt::format("last ({})", h.Windows[e->Last].To));
  row.set("last", with(e->Last));
  return row;
}

data Smalls(const History& h, const std::vector<Track>& tracks) {
  std::vector<data> rows;
  for (const Track& t : tracks) rows.push_back(Small(h, t));
  return List(rows);
}

std::string ShareText(int64_t part, int64_t whole) {
  // A total that is not positive gives "–" rather than a misleading "0%".
  return whole > 0 ? Percent(Share(part, whole)) : "–";
}

data Windows(const History& h) {
  std::vector<data> rows;
  // Rows run newest first. Writing "i-- > 0" stops at 0 without the unsigned index wrapping.
  for (size_t i = h.Windows.size(); i-- > 0;) {
    const WindowFigures& w = h.Windows[i];
    const document::Stats& s = w.Stats;
    data row;
    row.set("from", w.From);
    row.set("to", w.To);
    row.set("events", Thousands(s.TotalEvents));
    row.set("notables", Thousands(s.Notables));
    row.set("volume", VolumeText(s.TotalVolume));
    row.set("users", ShareText(s.MonitoredUsers, s.TotalUsers));
    row.set("entities", ShareText(s.MonitoredAssets, s.TotalAssets));
    row.set("coverage", h.Coverage[i] ? Percent(*h.Coverage[i]) : "–");
    // false leaves the template's missed section empty for windows with no missed run.
    row.set("missed", w.Missed ? data("text", MissedText(h, i)) : data(false));
    rows.push_back(row);
  }
  return List(rows);
}

void LeftOutData(const History& h, data& page) {
  std::vector<data> others, same, broken;
  std::map<std::string, size_t> customers;
  for (const view::LeftOut& l : h.Left) {
    data item("path", l.Path);
    // Each left-out file joins one of three lists by its reason. Files of another deployment are
    // also counted per customer name, which the map keeps sorted.
    switch (l.Reason) {
      case LeftOut::Why::OtherCustomer:
        item.set("customer", l.Detail);
        others.push_back(item);
        ++customers[l.Detail];
        break;
      case LeftOut::Why::SameWindow:
        item.set("counted", l.Detail);
        same.push_back(item);
        break;
      case LeftOut::Why::NotAReport:
        broken.push_back(data("text", l.Detail));
        break;
    }
  }
  const auto group = [&](const std::string& title, const std::vector<data>& items) {
    // An empty list becomes false, so the template omits its heading as well.
    if (items.empty()) return data(false);
    data g("title", title);
    g.set("items", List(items));
    return g;
  };
  std::string names;
  for (const auto& [name, n] : customers)
    names += fmt::format("{}\"{}\" ({})", names.empty() ? "" : ", ", name, n);
  page.set("otherCustomers",
           group(fmt::format("{} of another deployment, left out: {}.",
                             Plural(others.size(), "report", "reports"), names),
                 others));
  page.set("sameWindow",
           group(fmt::format("Of two reports of the same window the one whose file was modified last "
                             "counts; {} left out:",
                             Plural(same.size(), "report", "reports")),
                 same));
  page.set("notReports",
           group(fmt::format("{} in the folders not read as a report, skipped:",
                             Plural(broken.size(), "file", "files")),
                 broken));
  std::vector<data> unread;
  for (const std::string& text : h.MembersUnread) unread.push_back(data("text", text));
  page.set("membersUnread",
           group(fmt::format("{} beside the reports not read, left out:",
                             Plural(unread.size(), "members file", "members files")),
                 unread));
  // The summary counts both the left-out report files and the members files that were not read.
  const size_t left = h.Left.size() + h.MembersUnread.size();
  page.set("hasLeft", left > 0);
  page.set("leftSummary", left == 0 ? data(false)
                                    : data(fmt::format("{} left out (listed at the end).",
                                                       Plural(left, "file", "files"))));
}

// Members listed per group on the page; the rest are counted.
constexpr size_t kSilentShown = 200;

std::string GroupName(const SilentGroup& g) {
  return g.Name.empty() ? fmt::format("The deployment's {}", g.Type) : g.Name;
}

data Silent(const History& h) {
  std::vector<data> groups;
  for (const SilentGroup& g : h.Silent) {
    data group("name", GroupName(g));
    group.set("type", g.Type);
    group.set("count", fmt::format("{} went silent", g.Members.size()));
    std::vector<data> members;
    // At most kSilentShown members are listed per group, in FindSilent's order; the remainder is
    // counted in "more".
    for (size_t i = 0; i < g.Members.size() && i < kSilentShown; ++i) {
      data m("member", g.Members[i].Member);
      // Since indexes h.Windows, so the member shows the whole window it first went unmonitored
      // in.
      m.set("since", WindowText(h.Windows[g.Members[i].Since]));
      members.push_back(m);
    }
    group.set("members", List(members));
    group.set("more", g.Members.size() > kSilentShown
                          ? data(fmt::format("and {} more.", g.Members.size() - kSilentShown))
                          : data(false));
    groups.push_back(group);
  }
  return List(groups);
}

std::string Rhythm(const History& h) {
  // A single report has no steps between windows, so Step is 0; this case is answered before the
  // Step test below.
  if (h.Windows.size() < 2) return "One report: the lines begin with the next one.";
  if (h.Step <= 0) return "Most windows end on the same day as the one before.";
  int missed = 0;
  // Adds up the missed runs MarkMissed set across all windows.
  for (const WindowFigures& w : h.Windows) missed += w.Missed;
  return fmt::format("Usually every {}; {}.", Plural(size_t(h.Step), "day", "days"),
                     missed == 0 ? std::string("no run missed")
                                 : Plural(size_t(missed), "run missed", "runs missed"));
}

}  // namespace

std::string HistoryPage(const History& h) {
  data page;
  page.set("customer", h.Customer.empty() ? "Unnamed deployment" : h.Customer);
  page.set("count", Plural(h.Windows.size(), "report", "reports"));
  // The span runs from the oldest window's start to the newest window's end.
  page.set("span", h.Windows.empty() ? "" : h.Windows.front().From + " – " + h.Windows.back().To);
  page.set("rhythm", Rhythm(h));
  page.set("hasMissed", std::any_of(h.Windows.begin(), h.Windows.end(),
                                    [](const WindowFigures& w) { return w.Missed > 0; }));
  page.set("charts", Charts(h));
  page.set("hasUseCases", !h.UseCases.empty());
  page.set("useCases", Smalls(h, h.UseCases));
  page.set("hasPopulations", !h.Populations.empty());
  page.set("populations", Smalls(h, h.Populations));
  page.set("windows", Windows(h));
  LeftOutData(h, page);
  page.set("hasMembers", h.HasMembers);
  page.set("silent", Silent(h));
  page.set("logs", LogSourcesData(&h.Logs));
  // The partials hand the template the chart and small-row markup, which it reuses for every chart
  // and every track.
  page.set("lineChart", mus::partial([] { return std::string(kLineChartPartial); }));
  page.set("small", mus::partial([] { return std::string(kSmallPartial); }));

  return Render("history template", kHistoryTemplate, page);
}

}  // namespace view

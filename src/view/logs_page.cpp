// The "Log sources" section's data: texts and the strips' geometry, all
// formatted here; the template engine escapes them.
#include "view/logs_page.h"

#include <fmt/format.h>

#include "view/fix.h"
#include "view/format.h"
#include "view/strip.h"

namespace view {

namespace {

namespace mus = kainjow::mustache;
using mus::data;

// Copies each row into a mustache list value, which stays a list even when `rows` is empty.
data List(const std::vector<data>& rows) {
  data list{data::type::list};
  for (const auto& r : rows) list.push_back(r);
  return list;
}

// Prints the shortest form of a number for SVG attributes: 12.0 becomes "12" and 0.5 stays "0.5".
std::string Num(double v) { return fmt::format("{:g}", v); }

// The CSS level of a state. Any state not named here, such as Silent or PartlySilent, falls to
// "silent".
const char* Level(sources::State what) {
  switch (what) {
    case sources::State::Healthy: return "ok";
    case sources::State::NotEvaluated: return "unjudged";
    case sources::State::Dropped:
    case sources::State::DroppedCritical: return "dropped";
    default: return "silent";
  }
}

data StripData(const SourceRow& row) {
  // A silence start is passed only for silent or partly silent rows, so only those strips can
  // carry a "since" marker.
  const Strip s = PageStrip(*row.Strip, row.What == sources::State::Silent || row.What == sources::State::PartlySilent
                                            ? row.Figures->Since
                                            : std::nullopt);
  // When there are no bars the value is false, so the template skips the strip entirely.
  if (s.Bars.empty()) return data(false);
  data d;
  d.set("width", Num(s.Width));
  d.set("height", Num(s.Height));
  d.set("label", fmt::format("{}: events a day from {} to {}", SourceLabel(row), s.First, s.Last));
  std::vector<data> bars;
  for (const StripBar& b : s.Bars) {
    data bar("class", b.Class);
    bar.set("x", Num(b.X));
    bar.set("y", Num(b.Y));
    bar.set("barWidth", Num(s.BarWidth));
    bar.set("barHeight", Num(b.Height));
    bar.set("title", b.Title);
    bars.push_back(bar);
  }
  d.set("bars", List(bars));
  // A negative SinceX means the strip has no marker to place.
  if (s.SinceX < 0) {
    d.set("since", false);
  } else {
    data since("x", Num(s.SinceX));
    since.set("title", fmt::format("silent since {}", *row.Figures->Since));
    d.set("since", since);
  }
  d.set("first", s.First);
  d.set("last", s.Last);
  // A positive Left means earlier days were cut off. The label then counts the days drawn: 30 bars
  // give "the last 30 days".
  d.set("left", s.Left > 0 ? data(fmt::format("the last {} days", s.Bars.size())) : data(false));
  return d;
}

data RowData(const SourceRow& row) {
  data d("name", row.Name);
  d.set("what", row.IsParser ? "parser" : "event type, parsers unknown");
  d.set("level", Level(row.What));
  d.set("state", sources::StateKey(row.What));
  const std::string said = sources::Describe(row.What, *row.Figures);
  // The description is blanked when it only repeats the state key, so the page does not say the
  // same thing twice.
  d.set("describe", said == sources::StateKey(row.What) ? std::string() : said);
  d.set("lastSeen", row.Figures->LastSeen ? data(*row.Figures->LastSeen) : data(false));
  d.set("strip", StripData(row));
  d.set("faulty", Faulty(row.What));
  d.set("blinds", BlindsText(row));
  const bool some = row.Related && !row.Related->empty();
  d.set("relatedLabel", row.IsParser ? "Event types" : "Parsers");
  d.set("related", some ? fmt::format("{}", fmt::join(*row.Related, ", ")) : std::string("unknown"));
  // This uses the same rule as the terminal text: silent types appear only for a parser with some,
  // but not all, of its types silent.
  const bool partly = row.IsParser && !row.Silent.empty() && row.Silent.size() != row.Related->size();
  d.set("silentTypes", partly ? data(fmt::format("{}", fmt::join(row.Silent, ", "))) : data(false));
  return d;
}

}  // namespace

// Unread is always set, even when nothing was evaluated, so the template can list the unreadable
// records in both cases.
data LogSourcesData(const LogSources* logs) {
  data d;
  std::vector<data> unread;
  if (logs)
    for (const std::string& u : logs->Unread) unread.push_back(data("text", u));
  d.set("unread", List(unread));
  const bool evaluated = logs && logs->Assessed;
  d.set("evaluated", evaluated);
  if (!evaluated) return d;
  const sources::Assessment& a = *logs->Assessed;
  d.set("span", a.Days.empty() ? std::string("The run records hold no day.")
                               : fmt::format("{} of run records, {} to {}.",
                                             CountOf(int64_t(a.Days.size()), "day", "days"), a.Days.front(),
                                             a.Days.back()));
  std::vector<data> faults, others;
  size_t healthy = 0;
  // Faulty rows go to `faults` and the rest to `others`, keeping the order SourceRows gives. The
  // bool adds 1 for each healthy row.
  for (const SourceRow& row : SourceRows(a)) {
    (Faulty(row.What) ? faults : others).push_back(RowData(row));
    healthy += row.What == sources::State::Healthy;
  }
  d.set("hasFaults", !faults.empty());
  d.set("faults", List(faults));
  std::vector<data> missing;
  for (const sources::MissingSource& m : a.Missing) {
    data row("name", CollectionName(m.Source));
    row.set("count", CountOf(int64_t(m.Days.size()), "day", "days"));
    row.set("days", fmt::format("{}", fmt::join(m.Days, ", ")));
    missing.push_back(row);
  }
  d.set("missing", List(missing));
  if (others.empty()) {
    // False here hides the block of non-faulty sources entirely.
    d.set("others", false);
  } else {
    std::string summary = fmt::format("{} healthy", Thousands(int64_t(healthy)));
    // Non-faulty rows that are not healthy are counted as not evaluated: 7 others with 5 healthy
    // read "5 healthy, 2 not evaluated".
    if (others.size() > healthy)
      summary += fmt::format(", {} not evaluated (too few earlier days to judge a drop)",
                             Thousands(int64_t(others.size() - healthy)));
    data o("summary", summary);
    o.set("rows", List(others));
    d.set("others", o);
  }
  return d;
}

}  // namespace view

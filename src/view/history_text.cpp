// The history in the terminal: a few lines per figure, one per use case and
// population, each with a sparkline. Lines stay within 100 columns.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <fmt/core.h>

#include "view/format.h"
#include "view/history.h"
#include "view/logs.h"
#include "view/texts.h"

namespace view {

namespace {

constexpr size_t kWide = 60;    // the headline figures' sparklines
constexpr size_t kNarrow = 26;  // a use case's or a population's
constexpr size_t kName = 26;    // the column of their names
constexpr size_t kLabel = 20;   // the column of the headline figures' names
constexpr size_t kWidth = 100;  // the longest line
constexpr size_t kSilentNames = 10;  // names that went silent, per group

size_t Columns(const std::string& text) {
  // UTF-8: every byte but a continuation byte starts a character.
  return size_t(std::count_if(text.begin(), text.end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// TEXT cut to WIDTH characters, the last one "…" when cut.
std::string Cut(const std::string& text, size_t width) {
  if (Columns(text) <= width) return text;
  std::string out;
  size_t n = 0;
  for (char c : text) {
    const bool starts = (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    if (starts && ++n == width) break;
    out += c;
  }
  return out + "…";
}

// TEXT cut to WIDTH characters and padded to it.
std::string Fit(const std::string& text, size_t width) {
  const std::string cut = Cut(text, width);
  return cut + std::string(width - Columns(cut), ' ');
}

std::string Plural(size_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

std::string CountText(double v) { return Thousands(std::llround(v)); }
std::string ShareText(double v) { return Percent(v); }
// The volume in the unit of the newest report.
std::string VolumeIn(const History& h, double bytes) {
  return BytesIn(bytes, h.Windows.back().Stats.TotalVolume.Unit, false);
}

double Lowest(const Values& values) {
  const auto e = ExtremesOf(values);
  return e ? *values[e->Lowest] : 0;
}

double Highest(const Values& values) {
  const auto e = ExtremesOf(values);
  return e ? *values[e->Highest] : 0;
}

// A headline figure: its sparkline from its lowest value to its highest,
// then first and last, lowest and highest.
void Headline(std::string& out, const History& h, const char* name, const Values& values,
              const std::function<std::string(double)>& text) {
  const auto e = ExtremesOf(values);
  out += fmt::format("{}{}\n", Fit(name, kLabel), Sparkline(h, values, Lowest(values), Highest(values), kWide));
  if (!e) {
    out += fmt::format("{}no report gives it\n", Fit("", kLabel));
    return;
  }
  const auto at = [&](size_t i) { return fmt::format("{} ({})", text(*values[i]), h.Windows[i].To); };
  out += fmt::format("{}first {}  last {}\n", Fit("", kLabel), at(e->First), at(e->Last));
  out += fmt::format("{}lowest {}  highest {}\n", Fit("", kLabel), at(e->Lowest), at(e->Highest));
}

// A use case or population: name, sparkline, first to last, lowest and highest.
std::string TrackLine(const History& h, const Track& t) {
  std::string name = t.Type.empty() ? Clean(t.Name) : fmt::format("{} ({})", Clean(t.Name), Clean(t.Type));
  std::string line = "  " + Fit(name, kName) + " " + Sparkline(h, t.Shares, 0, 1, kNarrow) + "  ";
  const auto e = ExtremesOf(t.Shares);
  if (!e) return line + "no members in any report";
  // A population's members with its shares, when their number moved.
  const auto share = [&](size_t i) {
    std::string text = Percent(*t.Shares[i]);
    if (!t.Members.empty() && t.Members[i] && t.Members[e->First] != t.Members[e->Last])
      text += fmt::format(" of {}", Thousands(std::llround(*t.Members[i])));
    return text;
  };
  std::string ends = fmt::format("{} → {}", share(e->First), share(e->Last));
  if (!t.Members.empty() && t.Members[e->Last] && t.Members[e->First] == t.Members[e->Last])
    ends += fmt::format(" of {}", Thousands(std::llround(*t.Members[e->Last])));
  if (!t.InNewest) return line + fmt::format("{}  gone after {}", ends, h.Windows[e->Last].To);
  return line + fmt::format("{}  low {} high {}", ends, Percent(*t.Shares[e->Lowest]),
                            Percent(*t.Shares[e->Highest]));
}

std::string LeftOutLine(const History& h) {
  std::map<LeftOut::Why, size_t> counts;
  for (const LeftOut& l : h.Left) ++counts[l.Reason];
  std::vector<std::string> parts;
  if (size_t n = counts[LeftOut::Why::OtherCustomer])
    parts.push_back(fmt::format("{} of another customer", n));
  if (size_t n = counts[LeftOut::Why::SameWindow])
    parts.push_back(fmt::format("{} of a window already counted", n));
  if (size_t n = counts[LeftOut::Why::NotAReport]) parts.push_back(fmt::format("{} not a report", n));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return fmt::format("{}{}: {}\n", Fit("left out", kLabel), Plural(h.Left.size(), "file", "files"), out);
}

// The names of a group that went silent, by the first window in which they
// were not monitored, at most kSilentNames of them, wrapped within the line
// width.
void SilentLines(std::string& out, const History& h, const SilentGroup& g) {
  const std::string group = g.Deployment ? fmt::format("the deployment's {}", g.Type)
                                         : Clean(PopulationLabel(g.Name, g.Type));
  out += fmt::format("  {}: {} went silent\n", Cut(group, kWidth - 20), g.Members.size());
  size_t shown = 0;
  for (size_t i = 0; i < g.Members.size() && shown < kSilentNames;) {
    const size_t since = g.Members[i].Since;
    std::string line = fmt::format("    from the window ending {}:", h.Windows[since].To);
    for (; i < g.Members.size() && g.Members[i].Since == since && shown < kSilentNames; ++i, ++shown) {
      const std::string name = " " + Cut(Clean(g.Members[i].Member), kWidth / 2) + ",";
      if (Columns(line) + Columns(name) > kWidth) {
        out += line + "\n";
        line = "     ";
      }
      line += name;
    }
    line.pop_back();  // the last comma
    out += line + "\n";
  }
  if (g.Members.size() > shown) out += fmt::format("    and {} more\n", g.Members.size() - shown);
}

}  // namespace

std::string Sparkline(const History& h, const Values& values, double floor, double top, size_t width) {
  static constexpr const char* kBlocks[] = {"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  if (h.Windows.empty() || width == 0) return "";
  const int first = h.Windows.front().ToDay, span = h.Windows.back().ToDay - first;
  size_t slots = h.Windows.size();
  if (h.Step > 0) slots = size_t(std::lround(double(span) / h.Step)) + 1;
  const size_t columns = span <= 0 ? 1 : std::clamp<size_t>(slots, 1, width);
  std::vector<double> sum(columns, 0);
  std::vector<int> count(columns, 0);
  for (size_t i = 0; i < h.Windows.size() && i < values.size(); ++i) {
    if (!values[i]) continue;
    const size_t c = columns == 1 ? 0
                                  : size_t(std::lround(double(h.Windows[i].ToDay - first) *
                                                       double(columns - 1) / double(span)));
    sum[c] += *values[i];
    ++count[c];
  }
  std::string out;
  for (size_t c = 0; c < columns; ++c) {
    if (count[c] == 0) {
      out += ' ';
      continue;
    }
    // A line that never moves sits in the middle.
    const double level = top > floor ? (sum[c] / count[c] - floor) / (top - floor) : 0.5;
    out += kBlocks[std::clamp(int(std::floor(level * 8)), 0, 7)];
  }
  return out;
}

std::string HistoryText(const History& h) {
  std::string out;
  if (h.Windows.empty()) return out;
  out += fmt::format("{}, {} from {} to {}", h.Customer.empty() ? "Unnamed deployment" : Clean(h.Customer),
                     Plural(h.Windows.size(), "report", "reports"),
                     Clean(h.Windows.front().From), Clean(h.Windows.back().To));
  out += h.Step > 0 ? fmt::format(", usually every {}\n", Plural(size_t(h.Step), "day", "days")) : "\n";
  for (size_t i = 1; i < h.Windows.size(); ++i)
    if (h.Windows[i].Missed)
      out += fmt::format("{}{}\n", Fit(h.Windows[i].Missed == 1 ? "missed run" : "missed runs", kLabel),
                         Clean(fmt::format("no report between the windows ending {} and {}",
                                           h.Windows[i - 1].To, h.Windows[i].To)));
  if (!h.Left.empty()) out += LeftOutLine(h);
  if (!h.MembersUnread.empty())
    out += fmt::format("{}{} not read\n", Fit("left out", kLabel),
                       Plural(h.MembersUnread.size(), "members file", "members files"));
  out += "\n" + FitLines(LogSourcesText(&h.Logs)) + "\n";

  const auto volume = [&](double v) { return VolumeIn(h, v); };
  Headline(out, h, "events", h.Events, CountText);
  Headline(out, h, "notables", h.Notables, CountText);
  Headline(out, h, "raw log volume", h.VolumeBytes, volume);
  Headline(out, h, "users", h.Users, CountText);
  Headline(out, h, "entities", h.Entities, CountText);
  Headline(out, h, "users monitored", h.UserShares, ShareText);
  Headline(out, h, "entities monitored", h.EntityShares, ShareText);
  Headline(out, h, "average coverage", h.Coverage, ShareText);

  out += fmt::format("\nuse cases, coverage, weakest now first: {}\n", h.UseCases.size());
  for (const Track& t : h.UseCases) out += TrackLine(h, t) + "\n";
  out += fmt::format("\npopulations, monitored share, weakest now first: {}\n", h.Populations.size());
  for (const Track& t : h.Populations) out += TrackLine(h, t) + "\n";
  if (h.HasMembers) {
    out += "\nwent silent (monitored in an earlier report, not in the newest), newest first:";
    out += h.Silent.empty() ? " none\n" : "\n";
    for (const SilentGroup& g : h.Silent) SilentLines(out, h, g);
  }
  return out;
}

}  // namespace view

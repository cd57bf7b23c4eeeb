// A log source's days drawn small.
#include "view/strip.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "view/format.h"

namespace view {

namespace {

// Bars sit 6 apart and are 4.5 wide, leaving a 1.5 gap. A non-zero count is never drawn shorter
// than 1.5 in a strip 32 high.
constexpr double kStep = 6, kBar = 4.5, kHeight = 32, kLowest = 1.5;

int64_t Largest(const std::vector<sources::StripDay>& days, size_t from) {
  int64_t most = 0;
  // Missing days count as 0. The result is 0 only when no shown day has a positive count, and then
  // no "count" bar is drawn, so the division below never runs with zero.
  for (size_t i = from; i < days.size(); ++i) most = std::max(most, days[i].Count.value_or(0));
  return most;
}

}  // namespace

Strip PageStrip(const std::vector<sources::StripDay>& days, const std::optional<std::string>& since) {
  Strip s;
  // With 150 days and 120 shown, Left is 30, so days 30 to 149 are drawn.
  s.Left = days.size() > kPageStripDays ? days.size() - kPageStripDays : 0;
  const int64_t most = Largest(days, s.Left);
  s.Height = kHeight;
  s.BarWidth = kBar;
  for (size_t i = s.Left; i < days.size(); ++i) {
    const sources::StripDay& d = days[i];
    StripBar bar;
    bar.X = double(i - s.Left) * kStep;
    std::string what;
    if (!d.Count) {
      bar.Class = "missing";
      bar.Height = kHeight;
      what = "no collection";
    } else if (*d.Count == 0) {
      bar.Class = "zero";
      bar.Height = 3;
      what = "no events";
    } else {
      bar.Class = "count";
      // Scaled to the largest count and rounded to a tenth. With most = 1000 and a count of 10: 32
      // × 0.01 = 0.32, which rounds to 0.3 and is raised to 1.5.
      bar.Height = std::max(kLowest, std::round(kHeight * double(*d.Count) / double(most) * 10) / 10);
      what = fmt::format("{} {}", Thousands(*d.Count), *d.Count == 1 ? "event" : "events");
    }
    bar.Y = kHeight - bar.Height;
    if (!d.Complete) bar.Class += " part";
    bar.Title = fmt::format("{}: {}{}", d.Day, what, d.Complete ? "" : " (incomplete day)");
    // Puts the line in the middle of the gap before the bar: X − 0.75.
    if (since && d.Day == *since) s.SinceX = bar.X - (kStep - kBar) / 2;
    s.Bars.push_back(std::move(bar));
  }
  // n bars take n × 6 minus the trailing gap, so 120 bars give 718.5. An empty strip keeps a width
  // of one step.
  s.Width = s.Bars.empty() ? kStep : double(s.Bars.size()) * kStep - (kStep - kBar);
  if (!s.Bars.empty()) {
    s.First = days[s.Left].Day;
    s.Last = days.back().Day;
  }
  return s;
}

std::string TextStrip(const std::vector<sources::StripDay>& days) {
  static const char* const kLevels[] = {"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  const size_t from = days.size() > kTextStripDays ? days.size() - kTextStripDays : 0;
  const int64_t most = Largest(days, from);
  std::string out = from > 0 ? "…" : "";
  for (size_t i = from; i < days.size(); ++i) {
    const std::optional<int64_t>& n = days[i].Count;
    if (!n) {
      out += "×";
    } else if (*n == 0) {
      out += "·";
    } else {
      // Maps a count onto the eight levels. With most = 100 and n = 50: 7 × 0.5 = 3.5, which
      // rounds to 4 and gives "▅". Small counts round to level 0 ("▁") and stay visible.
      out += kLevels[size_t(std::clamp(std::round(7 * double(*n) / double(most)), 0.0, 7.0))];
    }
  }
  return out;
}

}  // namespace view

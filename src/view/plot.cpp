/*
 * Places the points of line charts. ScaleOf picks a round value range over all the lines of a
 * chart. Lines turns a series into runs of dots, placing each one with XOf (the window's end day)
 * and YOf (its value on that Scale). PointsText writes each run as SVG points.
 */
#include "view/plot.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

namespace view {

double RoundTop(double max) {
  // Also catches NaN, since the comparison max > 0 is false for it.
  if (!(max > 0) || !std::isfinite(max)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(max)));
  // For example, 370 gives a power of 100, and the steps give 100, 200, 250, then 500. For 0.03
  // the power is 0.01, and the first step at or above 0.03 is 5, giving 0.05.
  for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (step * power >= max) return step * power;
  return 10 * power;
}

Scale ScaleOf(const std::vector<const Values*>& lines) {
  // Both start at 0, so the floor stays 0 unless some value is negative. Empty values are skipped,
  // and an all-empty chart gets 0 to 1.
  double lowest = 0, highest = 0;
  for (const Values* line : lines)
    for (const auto& v : *line)
      if (v) lowest = std::min(lowest, *v), highest = std::max(highest, *v);
  // A lowest value of -30 gives a floor of -50.
  return Scale{lowest < 0 ? -RoundTop(-lowest) : 0, RoundTop(highest)};
}

double XOf(const std::vector<WindowFigures>& windows, size_t i, const Frame& f) {
  // The window list must not be empty, because front() and back() are read.
  const int first = windows.front().ToDay, last = windows.back().ToDay;
  // Two or more windows that end on the same day all sit at the left edge.
  if (last == first) return windows.size() == 1 ? (f.Left + f.Right) / 2 : f.Left;
  // Windows ending on days 10, 20 and 40 in kChartFrame put the middle one at 62 + 526 * 10 / 30 ≈
  // 237.3.
  return f.Left + (f.Right - f.Left) * double(windows[i].ToDay - first) / double(last - first);
}

double YOf(double value, const Scale& s, const Frame& f) {
  // SVG y grows downward, so the value is measured up from Bottom. For 250 on 0..500 in
  // kChartFrame: 190 - 178 * 0.5 = 101.
  return f.Bottom - (f.Bottom - f.Top) * (value - s.Floor) / (s.Top - s.Floor);
}

std::vector<std::vector<Dot>> Lines(const std::vector<WindowFigures>& windows, const Values& values,
                                    const Scale& s, const Frame& f) {
  std::vector<std::vector<Dot>> runs;
  bool open = false;
  for (size_t i = 0; i < values.size() && i < windows.size(); ++i) {
    // A missing value closes the current run, so the line breaks there instead of bridging the
    // gap.
    if (!values[i]) {
      open = false;
      continue;
    }
    if (!open) runs.emplace_back();
    open = true;
    // Keeps the window index so each dot can be matched back to its window.
    runs.back().push_back(Dot{XOf(windows, i, f), YOf(*values[i], s, f), i});
  }
  return runs;
}

std::string PointsText(const std::vector<Dot>& dots) {
  std::string out;
  // One decimal place per coordinate, with a space between pairs and none before the first.
  for (const Dot& d : dots) out += fmt::format("{}{:.1f},{:.1f}", out.empty() ? "" : " ", d.X, d.Y);
  return out;
}

}  // namespace view

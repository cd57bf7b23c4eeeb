// Where the points of a line chart go: x by the day a window ends, y by
// the value on a scale from a round floor to a round top. Kept apart from
// the page so the points can be checked against the figures.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "view/history.h"

namespace view {

// The plot area in the SVG's units.
struct Frame {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The page's line charts (600 by 220) and small multiples (240 by 40).
inline constexpr Frame kChartFrame{62, 588, 12, 190};
inline constexpr Frame kSmallChartFrame{3, 237, 3, 37};

// The value range a chart shows: 0 up to a round number at or above the
// largest value (1, 2, 2.5 or 5 times a power of ten), and down to the
// negative of such a number when a value is below 0.
struct Scale {
  double Floor = 0, Top = 1;
};
Scale ScaleOf(const std::vector<const Values*>& lines);
// 1, 2, 2.5 or 5 times a power of ten, at or above `max`; 1 when max <= 0.
double RoundTop(double max);

struct Dot {
  double X = 0, Y = 0;
  size_t Window = 0;
};

// The x of a window's end in the frame: the first window at the left edge,
// the last at the right, a lone one in the middle.
double XOf(const std::vector<WindowFigures>& windows, size_t i, const Frame& f);
double YOf(double value, const Scale& s, const Frame& f);

// The line of VALUES, one run of dots per stretch of windows with a value.
std::vector<std::vector<Dot>> Lines(const std::vector<WindowFigures>& windows, const Values& values,
                                    const Scale& s, const Frame& f);

// A run of dots as SVG takes it: "40.0,120.5 52.3,118.0".
std::string PointsText(const std::vector<Dot>& dots);

}  // namespace view

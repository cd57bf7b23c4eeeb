// A log source's days drawn small: one bar per day on the page (inline SVG,
// placed here so that tests read the geometry back), one character per day
// in the terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sources/sources.h"

namespace view {

// The days a strip shows at most: the last ones.
inline constexpr size_t kPageStripDays = 120;
inline constexpr size_t kTextStripDays = 60;

struct StripBar {
  // "count" (events that day), "zero" (a complete day without any),
  // "missing" (no collection that day); " part" added for an incomplete day.
  std::string Class;
  double X = 0, Y = 0, Height = 0;
  std::string Title;  // "2024-03-04: 1,240 events (incomplete day)"
};

struct Strip {
  double Width = 0, Height = 0;  // the viewBox
  double BarWidth = 0;
  std::vector<StripBar> Bars;    // oldest first
  std::string First, Last;       // the days at either end
  size_t Left = 0;               // earlier days not shown
  double SinceX = -1;            // where a silence begins, between two bars; -1: none shown
};

// Bars scaled to the strip's largest count; a day without events and a
// missing day get a mark of their own at full height or on the base line,
// so neither reads as a small count. `since`, the first silent day, is
// marked by a line before its bar when the strip shows it.
Strip PageStrip(const std::vector<sources::StripDay>& days, const std::optional<std::string>& since = {});

// One character per day, the last kTextStripDays: "▁".."█" for counts
// (scaled to the largest), "·" for a complete day without events, "×" for a
// day with no collection, "…" first when days were left out.
std::string TextStrip(const std::vector<sources::StripDay>& days);
inline constexpr const char* kTextStripLegend = "▁ to █ events, · none, × no collection";

}  // namespace view

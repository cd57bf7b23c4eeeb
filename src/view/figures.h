// The report's headline figures as brevant-view names them: one row each, in
// the report's order. The comparison of two reports, the page's cards and
// its comparison table walk this table; a new figure of the report is one
// row here.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace view {

struct Figure {
  int64_t document::Stats::*Value;
  const char* Label;  // the page's name: "Monitored users"
  // Among the page's first row of cards (what happened in the window);
  // the others are who and what is watched.
  bool Activity;
};

inline constexpr Figure kFigures[] = {
    {&document::Stats::TotalEvents, "Events", true},
    {&document::Stats::TotalUsers, "Users", false},
    {&document::Stats::MonitoredUsers, "Monitored users", false},
    {&document::Stats::TimelineCount, "Sessions and asset sequences", true},
    {&document::Stats::Notables, "Notables", true},
    {&document::Stats::TotalAssets, "Entities", false},
    {&document::Stats::MonitoredAssets, "Monitored entities", false},
};

// The volume's name: the one figure that is not a count.
inline constexpr const char* kVolumeLabel = "Raw log volume";

}  // namespace view

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace stages::watchlists::labels {

inline constexpr const char* kGetWatchlists = "watchlists.GetWatchlists";

}  // namespace stages::watchlists::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace settings::labels {

inline constexpr const char* kLoadConfig = "config.loadConfig";
inline constexpr const char* kLoadPopulationsOfInterest = "config.loadPopulationsOfInterest";
inline constexpr const char* kRemoveIncludesFromConfig = "config.RemoveIncludesFromConfig";

}  // namespace settings::labels

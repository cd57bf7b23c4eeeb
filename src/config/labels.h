// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace config::labels {

inline constexpr const char* kLoadConfig = "config.loadConfig";
inline constexpr const char* kLoadPopulationsOfInterest = "config.loadPopulationsOfInterest";
inline constexpr const char* kRemoveIncludesFromConfig = "config.RemoveIncludesFromConfig";

}  // namespace config::labels

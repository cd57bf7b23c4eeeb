// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace stages::activities::labels {

inline constexpr const char* kDecodeSessionAsset = "activities.decodeSessionAsset";
inline constexpr const char* kGetObserved = "activities.getObserved";

}  // namespace stages::activities::labels

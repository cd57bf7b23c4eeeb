// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace stages::timeline::labels {

inline constexpr const char* kGetSessionCount = "timeline.GetSessionCount";
inline constexpr const char* kLoadCount = "timeline.loadCount";

}  // namespace stages::timeline::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace ds::timeline::labels {

inline constexpr const char* kGetSessionCount = "timeline.GetSessionCount";
inline constexpr const char* kLoadCount = "timeline.loadCount";

}  // namespace ds::timeline::labels

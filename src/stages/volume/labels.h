// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace stages::volume::labels {

inline constexpr const char* kGetEventToParserMap = "parsers.getEventToParserMap";
inline constexpr const char* kLoad = "parsers.load";

}  // namespace stages::volume::labels

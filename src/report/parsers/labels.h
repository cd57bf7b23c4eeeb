// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace report::parsers::labels {

inline constexpr const char* kGetEventToParserMap = "parsers.getEventToParserMap";
inline constexpr const char* kLoad = "parsers.load";

}  // namespace report::parsers::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace scope::labels {

inline constexpr const char* kInit = "scope.init";

}  // namespace scope::labels

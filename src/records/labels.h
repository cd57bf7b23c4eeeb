// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace records::labels {

inline constexpr const char* kCalculate = "coverage.Calculate";

}  // namespace records::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. The report is written as the run's last step, and its
// messages name it "main".
#pragma once

namespace report::labels {

inline constexpr const char* kMain = "main";

}  // namespace report::labels

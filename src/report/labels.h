// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name. The
// report is written as the run's last step, and its messages name it "main".
#pragma once

namespace report::labels {

inline constexpr const char* kMain = "main";

}  // namespace report::labels

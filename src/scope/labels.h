// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace scope::labels {

inline constexpr const char* kInit = "scope.init";

}  // namespace scope::labels

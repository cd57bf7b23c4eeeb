// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace stages::notables::labels {

inline constexpr const char* kDecodeTriggeredRule = "notables.decodeTriggeredRule";
inline constexpr const char* kLoadNotables = "notables.loadNotables";
inline constexpr const char* kLoadNotablesPerRiskCase = "notables.loadNotablesPerRiskCase";

}  // namespace stages::notables::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace catalogue::labels {

inline constexpr const char* kCalculate = "coverage.Calculate";
inline constexpr const char* kAddCustomRulesToUseCases = "risk.addCustomRulesToUseCases";
inline constexpr const char* kGetEventTypesForModel = "risk.getEventTypesForModel";
inline constexpr const char* kGetEventTypesForRule = "risk.getEventTypesForRule";
inline constexpr const char* kLoadActivities = "risk.loadActivities";
inline constexpr const char* kLoadUseCaseRules = "risk.loadUseCaseRules";
inline constexpr const char* kLoadUseCases = "risk.loadUseCases";

}  // namespace catalogue::labels

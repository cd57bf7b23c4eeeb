// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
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

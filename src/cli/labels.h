// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace cli::labels {

inline constexpr const char* kCheckPassword = "cli.checkPassword";
inline constexpr const char* kCheckKeys = "cli.checkKeys";
inline constexpr const char* kCheckSections = "cli.checkSections";
inline constexpr const char* kCheckValues = "cli.checkValues";
inline constexpr const char* kCheckUseCases = "cli.checkUseCases";
inline constexpr const char* kCheckWindow = "cli.checkWindow";
inline constexpr const char* kCheckIncludes = "cli.checkIncludes";
inline constexpr const char* kCheckUser = "cli.checkUser";

}  // namespace cli::labels

// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace stages::users::labels {

inline constexpr const char* kDecodeUser = "users.decodeUser";
inline constexpr const char* kGetUsersFromWatchlist = "users.GetUsersFromWatchlist";
inline constexpr const char* kGetUsersWithCriteria = "users.GetUsersWithCriteria";
inline constexpr const char* kGetUsersWithDepartment = "users.GetUsersWithDepartment";
inline constexpr const char* kGetUsersWithLabel = "users.GetUsersWithLabel";
inline constexpr const char* kGetUsersWithPeerGroup = "users.GetUsersWithPeerGroup";
inline constexpr const char* kLoadADUsers = "users.loadADUsers";
inline constexpr const char* kLoadActiveUsers = "users.loadActiveUsers";
inline constexpr const char* kLoadApplicationUsers = "users.loadApplicationUsers";
inline constexpr const char* kLoadMonitoredUsers = "users.loadMonitoredUsers";

}  // namespace stages::users::labels

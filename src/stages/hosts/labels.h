// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace stages::hosts::labels {

inline constexpr const char* kDecodeKnownIP = "hosts.decodeKnownIP";
inline constexpr const char* kEnumerateIPRange = "hosts.EnumerateIPRange";
inline constexpr const char* kGetIPRange = "hosts.getIPRange";
inline constexpr const char* kGetIPsFromHostList = "hosts.GetIPsFromHostList";
inline constexpr const char* kGetIPsFromZone = "hosts.getIPsFromZone";
inline constexpr const char* kGetIPsFromZoneName = "hosts.GetIPsFromZoneName";
inline constexpr const char* kGetIPsFromZoneRegex = "hosts.GetIPsFromZoneRegex";
inline constexpr const char* kLoadKnownHostNames = "hosts.loadKnownHostNames";
inline constexpr const char* kLoadKnownIPs = "hosts.loadKnownIPs";

}  // namespace stages::hosts::labels

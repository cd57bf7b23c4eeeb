// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace stages::assets::labels {

inline constexpr const char* kDecodeAsset = "assets.DecodeAsset";
inline constexpr const char* kGetAssetsFromWatchlistItems = "assets.GetAssetsFromWatchlistItems";
inline constexpr const char* kGetAssetsWithCriteria = "assets.GetAssetsWithCriteria";
inline constexpr const char* kGetAssetsWithLabel = "assets.GetAssetsWithLabel";
inline constexpr const char* kGetMonitoredAssets = "assets.GetMonitoredAssets";
inline constexpr const char* kLoadActiveAssets = "assets.loadActiveAssets";
inline constexpr const char* kLoadMonitoredAssets = "assets.loadMonitoredAssets";

}  // namespace stages::assets::labels

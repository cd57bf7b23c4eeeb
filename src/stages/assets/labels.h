// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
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

// Assets by context label and by watchlist items.
#include "ds/assets/assets.h"
#include "ds/ds.h"
#include "ds/assets/labels.h"

namespace ds::assets {
// Gives the keys of the named context collection whose "value" field equals `criteria` exactly;
// ContextKeys does the read and uses kGetAssetsWithCriteria as its failure label.
errs::Result<std::vector<std::string>> GetAssetsWithCriteria(Context& ctx,
                                                             const std::string& collectionName,
                                                             const std::string& criteria) {
  return ContextKeys(ctx, collectionName, Doc().Append("value", criteria),
                     labels::kGetAssetsWithCriteria);
}

errs::Result<std::vector<std::string>> GetAssetsWithLabel(Context& ctx, const std::string& label) {
  // Label lookups read the asset-label context collection, and the result passes through
  // errs::Wrapped with the label-lookup label.
  return errs::Wrapped(GetAssetsWithCriteria(ctx, "asset_label_ctx_collection", label),
                       labels::kGetAssetsWithLabel);
}

errs::Result<std::vector<std::string>> GetAssetsFromWatchlistItems(
    const std::vector<watchlists::WatchlistItem>& wlItems) {
  std::vector<std::string> names;
  // An empty list succeeds with no names, since there is no first item to test.
  if (wlItems.empty()) return names;
  // Only the first item is tested: a watchlist holds one kind of item.
  if (IsIPAddress(wlItems.front().ID)) {
    return errs::Fail(errs::GetError(
        labels::kGetAssetsFromWatchlistItems,
        "POI based on asset watchlist of ip address items is not supported"));
  }
  // The names are the item IDs in item order, and repeated IDs are kept.
  for (const auto& item : wlItems) names.push_back(item.ID);
  return names;
}

}  // namespace ds::assets

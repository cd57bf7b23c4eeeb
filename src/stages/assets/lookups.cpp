// Assets by context label and by watchlist items.
#include "db/db.h"
#include "stages/assets/assets.h"
#include "stages/assets/labels.h"
#include "stages/members/members.h"

namespace stages::assets {
// The assets of `collectionName` whose context document has "value" equal to `criteria`; errors
// carry the criteria label.
errs::Result<std::vector<std::string>> GetAssetsWithCriteria(db::Context& ctx,
                                                             const std::string& collectionName,
                                                             const std::string& criteria) {
  return members::ContextKeys(ctx, collectionName, db::Doc().Append("value", criteria),
                     labels::kGetAssetsWithCriteria);
}

// The label is matched within the asset-label context collection; a failure is wrapped once more
// with the label lookup's own message label.
errs::Result<std::vector<std::string>> GetAssetsWithLabel(db::Context& ctx, const std::string& label) {
  return errs::Wrapped(GetAssetsWithCriteria(ctx, "asset_label_ctx_collection", label),
                       labels::kGetAssetsWithLabel);
}

errs::Result<std::vector<std::string>> GetAssetsFromWatchlistItems(
    const std::vector<watchlists::WatchlistItem>& wlItems) {
  std::vector<std::string> names;
  // An empty watchlist gives no assets and no error.
  if (wlItems.empty()) return names;
  // Only the first item is tested: a watchlist holds one kind of item.
  if (members::IsIPAddress(wlItems.front().ID)) {
    return errs::Fail(errs::GetError(
        labels::kGetAssetsFromWatchlistItems,
        "POI based on asset watchlist of ip address items is not supported"));
  }
  // Item IDs are taken as asset names in item order, with no sorting or removal of repeats.
  for (const auto& item : wlItems) names.push_back(item.ID);
  return names;
}

}  // namespace stages::assets

// Assets with asset sequences inside the window.
#include "db/chunks.h"
#include "db/db.h"
#include "stages/assets/assets.h"
#include "stages/assets/labels.h"
#include "stages/members/members.h"

namespace stages::assets {
std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(labels::kGetMonitoredAssets, std::nullopt);
}

errs::Result<std::vector<std::string>> GetMonitoredAssets(db::Context& ctx,
                                                          const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return errs::Fail(*tooMany);
  const auto collections = ctx.deployment.AssetSequences();
  if (!collections) return errs::Fail(collections.error());
  ctx.log.Info("Getting monitored assets");
  return GetMonitoredAssetsAmong(ctx, *collections, hostList);
}

// One read of each asset-sequence collection of the window (members::MonitoredAmong).
errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(db::Context& ctx,
                                                               const std::vector<std::string>& collections,
                                                               const std::vector<std::string>& hostList) {
  return members::MonitoredAmong(ctx, "entity_sequence_db", collections, "entity_value", "day", hostList, labels::kGetMonitoredAssets);
}

}  // namespace stages::assets

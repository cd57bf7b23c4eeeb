// Assets with asset sequences inside the window.
#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/assets/labels.h"

namespace ds::assets {
namespace {


}  // namespace

// Only a count above kMaxMonitoredHosts is an error; a count equal to the limit passes.
std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(labels::kGetMonitoredAssets, std::nullopt);
}

errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList) {
  // An empty list returns before the limit check and before the deployment is asked for
  // collections, so it can never fail.
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return errs::Fail(*tooMany);
  const auto collections = ctx.deployment.AssetSequences();
  // A failure to list the asset-sequence collections is returned as it came.
  if (!collections) return errs::Fail(collections.error());
  ctx.log.Info("Getting monitored assets");
  return GetMonitoredAssetsAmong(ctx, *collections, hostList);
}

// One read of each asset-sequence collection of the window (ds::MonitoredAmong).
errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(Context& ctx,
                                                               const std::vector<std::string>& collections,
                                                               const std::vector<std::string>& hostList) {
  // The poi stage binds this function directly, so its lists skip the empty-list and limit checks
  // of GetMonitoredAssets.
  return MonitoredAmong(ctx, "entity_sequence_db", collections, "entity_value", "day", hostList, labels::kGetMonitoredAssets);
}

}  // namespace ds::assets

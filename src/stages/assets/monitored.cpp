// Assets with asset sequences inside the window, as the pass saw them.
#include "db/db.h"
#include "stages/assets/assets.h"
#include "stages/assets/labels.h"
#include "stages/members/members.h"

namespace stages::assets {
// A count equal to kMaxMonitoredHosts still passes; the error for a larger count carries no cause.
std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(labels::kGetMonitoredAssets, std::nullopt);
}

errs::Result<std::vector<std::string>> GetMonitoredAssets(db::Context& ctx, const members::Seen& seen,
                                                          const std::vector<std::string>& hostList) {
  // An empty host list returns before the deployment is asked for collections.
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return errs::Fail(*tooMany);
  const auto collections = ctx.deployment.AssetSequences();
  // If the window's asset sequence collections cannot be listed, that error is returned before the
  // seen hosts are consulted.
  if (!collections) return errs::Fail(collections.error());
  ctx.log.Info("Getting monitored assets");
  return seen.Among(hostList);
}

}  // namespace stages::assets

// Assets with asset sequences inside the window.
#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"

namespace ds::assets {
namespace {

constexpr const char* kLabel = "assets.GetMonitoredAssets";

std::vector<Doc> monitoredPipeline(Context& ctx, std::optional<Doc> members) {
  Doc match = members ? std::move(*members) : Doc();
  match.Append("day", ctx.deployment.WindowFilter());
  return {Doc().Append("$sort", Doc().Append("day", int32_t{-1})), Doc().Append("$match", match)};
}

}  // namespace

std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(kLabel, std::nullopt);
}

errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return std::unexpected(*tooMany);
  const auto collections = ctx.deployment.AssetSequences();
  ctx.log.Info("Getting monitored assets");
  return GetMonitoredAssetsAmong(ctx, collections, hostList);
}

// One read of each collection: with the names in "$in" where they fit one
// query, else without, the rows of other assets dropped here (any value may
// come then: only texts can be the list's names).
errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(Context& ctx,
                                                               const std::vector<std::string>& collections,
                                                               const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$entity_value"));
  const auto pipeline = monitoredPipeline(ctx, MembersMatch("entity_value", hostList, inLimit));
  return GroupedNamesAmong(ctx, "entity_sequence_db", collections, pipeline, group, hostList, kLabel);
}

}  // namespace ds::assets

// Assets with asset sequences inside the window.
#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"

namespace ds::assets {
namespace {

constexpr const char* kLabel = "assets.GetMonitoredAssets";

std::vector<Doc> monitoredPipeline(Context& ctx, const std::vector<std::string>& names) {
  Doc match;
  match.Append("entity_value", Doc().Append("$in", Arr::Strings(names)))
      .Append("day", ctx.deployment.WindowFilter());
  return {Doc().Append("$sort", Doc().Append("day", int32_t{-1})), Doc().Append("$match", match)};
}

}  // namespace

errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (hostList.size() > kMaxMonitoredHosts) {
    return std::unexpected(errs::GetMaxHostsError(kLabel, std::nullopt));
  }
  const auto collections = ctx.deployment.AssetSequences();
  ctx.log.Info("Getting monitored assets");
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$entity_value"));
  // The list goes in size-bounded chunks whose results are united.
  const auto chunks = ChunkNames(hostList);
  std::vector<std::string> monitored;
  for (const std::string& name : collections) {
    const Collection coll = ctx.client.collection("entity_sequence_db", name);
    for (const auto& chunk : chunks) {
      auto rows = Paginate<std::string>(ctx, coll, monitoredPipeline(ctx, chunk), group, DecodeAsset);
      if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
      monitored.insert(monitored.end(), rows->begin(), rows->end());
    }
  }
  return Unique(monitored);
}

}  // namespace ds::assets

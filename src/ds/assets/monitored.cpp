// Assets with asset sequences inside the window.
#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"

namespace ds::assets {
namespace {

constexpr const char* kLabel = "assets.GetMonitoredAssets";

std::vector<Doc> monitoredPipeline(Context& ctx, const std::string& listOp, const Arr& list) {
  Doc day;
  day.Append("$gte", scope::ToMS(ctx.window.From)).Append("$lt", scope::ToMS(ctx.window.To));
  Doc match;
  match.Append("entity_value", Doc().Append(listOp, list)).Append("day", day);
  return {Doc().Append("$sort", Doc().Append("day", int32_t{-1})), Doc().Append("$match", match)};
}

// "$in" lists go in size-bounded chunks whose results are united. A "$nin"
// list cannot be cut (each chunk would admit the names of the others), so it
// goes whole; the cap on names bounds it.
std::vector<Arr> listConditions(const std::vector<std::string>& hostList, bool useIn) {
  std::vector<Arr> lists;
  if (!useIn) {
    lists.push_back(Arr::Strings(hostList));
    return lists;
  }
  for (const auto& chunk : ChunkNames(hostList)) lists.push_back(Arr::Strings(chunk));
  return lists;
}

}  // namespace

errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList,
                                                          bool useIn) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (hostList.size() > kMaxMonitoredHosts) {
    return std::unexpected(errs::GetMaxHostsError(kLabel, std::nullopt));
  }
  auto collections = GetDatedCollectionsInScope(ctx, "entity_sequence_db", "asset_sequence_collection",
                                                "asset_sequence_?_collection");
  if (!collections) throw errs::Panic{"failed to get dated asset sequence collections in scope"};
  ctx.log.Info("Getting monitored assets");
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$entity_value"));
  const auto lists = listConditions(hostList, useIn);
  std::vector<std::string> monitored;
  for (const std::string& name : *collections) {
    const Collection coll = ctx.client.collection("entity_sequence_db", name);
    for (const Arr& list : lists) {
      auto rows = Paginate<std::string>(ctx, coll, monitoredPipeline(ctx, useIn ? "$in" : "$nin", list),
                                        group, DecodeAsset);
      if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
      monitored.insert(monitored.end(), rows->begin(), rows->end());
    }
  }
  return Unique(monitored);
}

}  // namespace ds::assets

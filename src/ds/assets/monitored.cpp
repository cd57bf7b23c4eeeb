// Assets with asset sequences inside the window.
#include <unordered_set>

#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"

namespace ds::assets {
namespace {

constexpr const char* kLabel = "assets.GetMonitoredAssets";

std::vector<Doc> monitoredPipeline(Context& ctx, std::optional<Doc> members) {
  Doc day;
  day.Append("$gte", scope::ToMS(ctx.window.From)).Append("$lt", scope::ToMS(ctx.window.To));
  Doc match = members ? std::move(*members) : Doc();
  match.Append("day", day);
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

std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(kLabel, std::nullopt);
}

errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList,
                                                          bool useIn) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return std::unexpected(*tooMany);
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
      Doc members = Doc().Append("entity_value", Doc().Append(useIn ? "$in" : "$nin", list));
      auto rows = Paginate<std::string>(ctx, coll, monitoredPipeline(ctx, std::move(members)), group,
                                        DecodeAsset);
      if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
      monitored.insert(monitored.end(), rows->begin(), rows->end());
    }
  }
  return Unique(monitored);
}

// Rows of non-members (any value, read without "$in") are dropped here
// without a warning; an array counts for each of its texts.
errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(Context& ctx,
                                                               const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  auto collections = GetDatedCollectionsInScope(ctx, "entity_sequence_db", "asset_sequence_collection",
                                                "asset_sequence_?_collection");
  if (!collections) throw errs::Panic{"failed to get dated asset sequence collections in scope"};
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$entity_value"));
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  const auto pipeline = monitoredPipeline(ctx, MembersMatch("entity_value", hostList, inLimit));
  const DecodeFunc<std::vector<std::string>> decode = [](const View& row) {
    return errs::Result<std::vector<std::string>>(FieldTexts(row, "_id"));
  };
  const std::unordered_set<std::string> wanted(hostList.begin(), hostList.end());
  std::vector<std::string> monitored;
  for (const std::string& name : *collections) {
    auto rows = Paginate<std::vector<std::string>>(ctx, ctx.client.collection("entity_sequence_db", name),
                                                   pipeline, group, decode);
    if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
    for (const auto& texts : *rows) {
      for (const std::string& t : texts) if (wanted.count(t)) monitored.push_back(t);
    }
  }
  return Unique(monitored);
}

}  // namespace ds::assets

// Assets with asset sequences inside the window.
#include <iterator>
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

std::vector<std::string> assetCollections(Context& ctx) {
  auto collections = GetDatedCollectionsInScope(ctx, "entity_sequence_db", "asset_sequence_collection",
                                                "asset_sequence_?_collection");
  if (!collections) throw errs::Panic{"failed to get dated asset sequence collections in scope"};
  return std::move(*collections);
}

// The rows of the assets with sequences in each collection, `members`
// added to the match, each decoded by `decode`.
template <class T>
errs::Result<std::vector<T>> monitoredRows(Context& ctx, const std::vector<std::string>& collections,
                                           std::optional<Doc> members, const DecodeFunc<T>& decode) {
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$entity_value"));
  const auto pipeline = monitoredPipeline(ctx, std::move(members));
  std::vector<T> rows;
  for (const std::string& name : collections) {
    auto page = Paginate<T>(ctx, ctx.client.collection("entity_sequence_db", name), pipeline, group, decode);
    if (!page) return std::unexpected(errs::GetPaginateError(kLabel, page.error()));
    std::move(page->begin(), page->end(), std::back_inserter(rows));
  }
  return rows;
}

// One read of each collection: with the names in "$in" where they fit one
// query, else without, the rows of other assets dropped here (any value may
// come then: only texts can be the list's names).
errs::Result<std::vector<std::string>> monitoredAmong(Context& ctx,
                                                      const std::vector<std::string>& collections,
                                                      const std::vector<std::string>& hostList) {
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  const DecodeFunc<std::vector<std::string>> decode = [](const View& row) {
    return errs::Result<std::vector<std::string>>(FieldTexts(row, "_id"));
  };
  auto rows = monitoredRows(ctx, collections, MembersMatch("entity_value", hostList, inLimit), decode);
  if (!rows) return std::unexpected(rows.error());
  const std::unordered_set<std::string> wanted(hostList.begin(), hostList.end());
  std::vector<std::string> monitored;
  for (const auto& texts : *rows) {
    for (const std::string& t : texts) if (wanted.count(t)) monitored.push_back(t);
  }
  return Unique(monitored);
}

}  // namespace

std::optional<errs::Error> TooManyHosts(size_t count) {
  if (count <= kMaxMonitoredHosts) return std::nullopt;
  return errs::GetMaxHostsError(kLabel, std::nullopt);
}

// A "$nin" list cannot be cut (each chunk would admit the names of the
// others), so it goes whole; the cap on names bounds it.
errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx,
                                                          const std::vector<std::string>& hostList,
                                                          bool useIn) {
  if (hostList.empty()) return std::vector<std::string>{};
  if (auto tooMany = TooManyHosts(hostList.size())) return std::unexpected(*tooMany);
  const std::vector<std::string> collections = assetCollections(ctx);
  ctx.log.Info("Getting monitored assets");
  if (useIn) return monitoredAmong(ctx, collections, hostList);
  Doc others = Doc().Append("entity_value", Doc().Append("$nin", Arr::Strings(hostList)));
  auto rows = monitoredRows<std::string>(ctx, collections, std::move(others), DecodeAsset);
  if (!rows) return std::unexpected(rows.error());
  return Unique(*rows);
}

errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(Context& ctx,
                                                               const std::vector<std::string>& collections,
                                                               const std::vector<std::string>& hostList) {
  if (hostList.empty()) return std::vector<std::string>{};
  return monitoredAmong(ctx, collections, hostList);
}

}  // namespace ds::assets

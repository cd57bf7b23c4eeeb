// The assets stage: active assets, then monitored assets.
//
// The stage does not gather "other assets by zone" (assets outside the known
// hosts admitted by a zone table): no stage fills such a table, so those
// queries could admit nothing, yet they would scan the whole asset table and
// every asset sequence of the window.
#include "ds/assets/assets.h"
#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/assets/labels.h"

namespace ds::assets {
namespace {


// The host names of the asset table that are among the known hosts; the list
// goes in size-bounded chunks and the names are united.
errs::Result<std::vector<std::string>> loadActiveAssets(
    Context& ctx, const std::vector<std::string>& knownHostNames) {
  ctx.log.Info("Loading active assets by IP");
  std::vector<std::string> active;
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$host"));
  for (const auto& chunk : ChunkNames(knownHostNames)) {
    std::vector<Doc> pipeline{
        Doc().Append("$match", Doc().Append("host", Doc().Append("$in", Arr::Strings(chunk))))};
    auto rows = Paginate<std::string>(ctx, ctx.client.collection("asset_db", "asset_collection"),
                                      pipeline, group, DecodeAsset);
    if (!rows) return errs::Fail(errs::Fatal(errs::GetPaginateError(labels::kLoadActiveAssets, rows.error())));
    active.insert(active.end(), rows->begin(), rows->end());
  }
  return Unique(active);
}

errs::Result<std::vector<std::string>> loadMonitoredAssets(
    Context& ctx, const std::vector<std::string>& knownHostNames) {
  auto monitored = GetMonitoredAssets(ctx, knownHostNames);
  if (!monitored) {
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kLoadMonitoredAssets, "Could not get monitored assets", monitored.error())));
  }
  return std::move(*monitored);
}

}  // namespace

errs::Result<std::string> DecodeAsset(const View& row) {
  auto id = row.String("_id");
  if (!id) {
    return errs::Fail(
        errs::GetError(labels::kDecodeAsset, "Failed to decode result from database", id.error()));
  }
  return id;
}

errs::Result<Results> Load(Context& ctx, const hosts::Results& hosts) {
  Results r;
  auto active = loadActiveAssets(ctx, hosts.KnownHostNames);
  if (!active) return errs::Fail(active.error());
  r.ActiveAssets = std::move(*active);
  auto monitored = loadMonitoredAssets(ctx, hosts.KnownHostNames);
  if (!monitored) return errs::Fail(monitored.error());
  r.MonitoredAssets = std::move(*monitored);
  return r;
}

}  // namespace ds::assets

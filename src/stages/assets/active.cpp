// The assets stage: active assets, then monitored assets.
//
// The stage does not gather "other assets by zone" (assets outside the known
// hosts admitted by a zone table): no stage fills such a table, so those
// queries could admit nothing, yet they would scan the whole asset table and
// every asset sequence of the window.
#include "catalogue/names.h"
#include "db/chunks.h"
#include "db/db.h"
#include "db/paginate.h"
#include "stages/assets/assets.h"
#include "stages/assets/labels.h"

namespace stages::assets {
namespace {


// The host names of the asset table that are among the known hosts; the list
// goes in size-bounded chunks and the names are united.
errs::Result<std::vector<std::string>> loadActiveAssets(
    db::Context& ctx, const std::vector<std::string>& knownHostNames) {
  ctx.log.Info("Loading active assets by IP");
  std::vector<std::string> active;
  const db::Doc group = db::Doc().Append("$group", db::Doc().Append("_id", "$host"));
  for (const auto& chunk : db::ChunkNames(knownHostNames)) {
    std::vector<db::Doc> pipeline{
        db::Doc().Append("$match", db::Doc().Append("host", db::Doc().Append("$in", db::Arr::Strings(chunk))))};
    auto rows = db::Paginate<std::string>(ctx, ctx.client.collection("asset_db", "asset_collection"),
                                      pipeline, group, DecodeAsset);
    if (!rows) return errs::Fail(errs::Fatal(errs::GetPaginateError(labels::kLoadActiveAssets, rows.error())));
    active.insert(active.end(), rows->begin(), rows->end());
  }
  return catalogue::UniqueSorted(active);
}

errs::Result<std::vector<std::string>> loadMonitoredAssets(
    db::Context& ctx, const members::Seen& seen, const std::vector<std::string>& knownHostNames) {
  auto monitored = GetMonitoredAssets(ctx, seen, knownHostNames);
  if (!monitored) {
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kLoadMonitoredAssets, "Could not get monitored assets", monitored.error())));
  }
  return std::move(*monitored);
}

}  // namespace

errs::Result<std::string> DecodeAsset(const db::View& row) {
  return db::DecodeId(row, labels::kDecodeAsset,
                      [](const std::string& label, const std::optional<errs::Error>& cause) {
                        return errs::GetError(label, "Failed to decode result from database", cause);
                      });
}

errs::Result<Results> Load(db::Context& ctx, const hosts::Results& hosts, const members::Seen& seenHosts) {
  Results r;
  auto active = loadActiveAssets(ctx, hosts.KnownHostNames);
  if (!active) return errs::Fail(active.error());
  r.ActiveAssets = std::move(*active);
  auto monitored = loadMonitoredAssets(ctx, seenHosts, hosts.KnownHostNames);
  if (!monitored) return errs::Fail(monitored.error());
  r.MonitoredAssets = std::move(*monitored);
  return r;
}

}  // namespace stages::assets

// The assets stage: the known hosts found in the asset table (active) and
// those with asset sequences in the window (monitored); and the asset
// look-ups the populations use (by label, by criteria, by watchlist items).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/hosts/hosts.h"
#include "stages/watchlists/watchlist.h"

namespace stages::assets {

struct Results {
  std::vector<std::string> ActiveAssets;
  std::vector<std::string> MonitoredAssets;
};

errs::Result<Results> Load(db::Context& ctx, const hosts::Results& hosts);

// The most host names GetMonitoredAssets takes in one call.
inline constexpr size_t kMaxMonitoredHosts = 10000000;

// The failure for a list of `count` host names, over kMaxMonitoredHosts.
std::optional<errs::Error> TooManyHosts(size_t count);

// Aborts the run (errs::Abort) when the window's asset sequence collections cannot be listed.
errs::Result<std::vector<std::string>> GetMonitoredAssets(db::Context& ctx, const std::vector<std::string>& hostList);
// GetMonitoredAssets without the cap (it applies to each population) and
// without the log line, for a table over many populations' members.
// `collections`: the window's dated collections of entity_sequence_db.
errs::Result<std::vector<std::string>> GetMonitoredAssetsAmong(db::Context& ctx,
                                                               const std::vector<std::string>& collections,
                                                               const std::vector<std::string>& hostList);
errs::Result<std::vector<std::string>> GetAssetsWithLabel(db::Context& ctx, const std::string& label);
errs::Result<std::vector<std::string>> GetAssetsWithCriteria(db::Context& ctx, const std::string& collectionName,
                                                             const std::string& criteria);
errs::Result<std::vector<std::string>> GetAssetsFromWatchlistItems(const std::vector<watchlists::WatchlistItem>& wlItems);

// An aggregation row's "_id" as an asset name.
errs::Result<std::string> DecodeAsset(const db::View& row);

}  // namespace stages::assets

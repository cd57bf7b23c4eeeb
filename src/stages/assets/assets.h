// The assets stage: the known hosts found in the asset table (active) and
// those with asset sequences in the window (monitored, as the pass over the
// window's asset sequences saw them: stages/pass, members::Seen); and the
// asset look-ups the populations use (by label, by criteria, by watchlist
// items).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/hosts/hosts.h"
#include "stages/members/members.h"
#include "stages/watchlists/watchlist.h"

namespace stages::assets {

struct Results {
  std::vector<std::string> ActiveAssets;
  std::vector<std::string> MonitoredAssets;
};

// `seenHosts`: the host names of the window's asset sequences.
errs::Result<Results> Load(db::Context& ctx, const hosts::Results& hosts, const members::Seen& seenHosts);

// The most host names GetMonitoredAssets takes in one call.
inline constexpr size_t kMaxMonitoredHosts = 10000000;

// The failure for a list of `count` host names, over kMaxMonitoredHosts.
std::optional<errs::Error> TooManyHosts(size_t count);

// The names of `hostList` the window's asset sequences name (`seen`),
// sorted, each once. Aborts the run (errs::Abort) when the window's asset
// sequence collections cannot be listed.
errs::Result<std::vector<std::string>> GetMonitoredAssets(db::Context& ctx, const members::Seen& seen,
                                                          const std::vector<std::string>& hostList);
errs::Result<std::vector<std::string>> GetAssetsWithLabel(db::Context& ctx, const std::string& label);
errs::Result<std::vector<std::string>> GetAssetsWithCriteria(db::Context& ctx, const std::string& collectionName,
                                                             const std::string& criteria);
errs::Result<std::vector<std::string>> GetAssetsFromWatchlistItems(const std::vector<watchlists::WatchlistItem>& wlItems);

// An aggregation row's "_id" as an asset name.
errs::Result<std::string> DecodeAsset(const db::View& row);

}  // namespace stages::assets

// Active and monitored assets, and asset lookups.
#pragma once

#include <string>
#include <vector>

#include "ds/context.h"
#include "ds/hosts/hosts.h"
#include "ds/watchlists/watchlist.h"
#include "errs/errs.h"

namespace ds::assets {

struct Results {
  std::vector<std::string> ActiveAssets;
  std::vector<std::string> MonitoredAssets;
};

errs::StageResult<Results> Load(ds::Context& ctx, const hosts::Results& hosts);

// Throws errs::Panic when the window's asset sequence collections cannot be listed.
errs::Result<std::vector<std::string>> GetMonitoredAssets(Context& ctx, const std::vector<std::string>& hostList, bool useIn);
errs::Result<std::vector<std::string>> GetAssetsWithLabel(Context& ctx, const std::string& label);
errs::Result<std::vector<std::string>> GetAssetsFromWatchlistItems(const std::vector<watchlists::WatchlistItem>& wlItems);

}  // namespace ds::assets

// Active and monitored assets, and asset lookups.
#pragma once

#include <string>
#include <vector>

#include "ds/context.h"
#include "ds/hosts/hosts.h"
#include "errs/errs.h"

namespace ds::assets {

struct Results {
  std::vector<std::string> ActiveAssets;
  std::vector<std::string> MonitoredAssets;
};

errs::StageResult<Results> Load(ds::Context& ctx, const hosts::Results& hosts);

}  // namespace ds::assets

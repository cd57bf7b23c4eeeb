// Known IP addresses and host names, host-to-IP lookups, IP ranges and zones.
#pragma once

#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"

namespace ds::hosts {

struct Results {
  std::vector<std::string> KnownIPs;
  std::vector<std::string> KnownHostNames;
};

errs::StageResult<Results> Load(ds::Context& ctx);

}  // namespace ds::hosts

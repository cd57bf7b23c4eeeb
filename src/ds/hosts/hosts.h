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

errs::Result<std::vector<std::string>> GetIPsFromHostList(Context& ctx, const std::vector<std::string>& hostlist);
errs::Result<std::vector<std::string>> GetIPsFromZoneName(Context& ctx, const std::string& zoneName);
errs::Result<std::vector<std::string>> GetIPsFromZoneRegex(Context& ctx, const std::string& zoneRegex);
// Every address of an IPv4 block, both ends included.
errs::Result<std::vector<std::string>> EnumerateIPRange(const std::string& cidrAddress);

}  // namespace ds::hosts

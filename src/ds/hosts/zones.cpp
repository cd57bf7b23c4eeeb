// The IP addresses of zones, chosen by name or by regular expression.
#include "ds/distinct.h"
#include "ds/ds.h"
#include "ds/hosts/hosts.h"

namespace ds::hosts {
namespace {

constexpr const char* kLabel = "hosts.getIPsFromZone";

errs::Result<std::vector<std::string>> getIPsFromZone(Context& ctx, const Doc& filter) {
  auto values = DistinctByAggregation(
      ctx, ctx.client.collection("context_db", "zone_info_ctx_collection"), "key", filter);
  if (!values) return std::unexpected(errs::GetDBQueryError(kLabel, values.error()));
  // A block that is not text would otherwise vanish and leave the zone looking
  // empty; it is an error like a block that cannot be enumerated.
  auto blocks = ConvertToStringSlice(ctx, *values);
  if (!blocks) return std::unexpected(errs::GetStringSliceConversionError(kLabel, blocks.error()));
  std::vector<std::string> ips;
  for (const std::string& block : *blocks) {
    auto range = EnumerateIPRange(block);
    if (!range) return std::unexpected(errs::GetError(kLabel, "", range.error()));
    ips.insert(ips.end(), range->begin(), range->end());
  }
  return ips;
}

errs::Result<std::vector<std::string>> wrapped(errs::Result<std::vector<std::string>> r,
                                               const char* label) {
  if (!r) return std::unexpected(errs::GetError(label, "", r.error()));
  return r;
}

}  // namespace

errs::Result<std::vector<std::string>> GetIPsFromZoneName(Context& ctx, const std::string& zoneName) {
  return wrapped(getIPsFromZone(ctx, Doc().Append("value", zoneName)), "hosts.GetIPsFromZoneName");
}

errs::Result<std::vector<std::string>> GetIPsFromZoneRegex(Context& ctx,
                                                           const std::string& zoneRegex) {
  Doc filter = Doc().Append("value", Doc().Append("$regex", zoneRegex));
  return wrapped(getIPsFromZone(ctx, filter), "hosts.GetIPsFromZoneRegex");
}

}  // namespace ds::hosts

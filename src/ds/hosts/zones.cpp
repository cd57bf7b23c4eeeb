// The IP addresses of zones, chosen by name or by regular expression.
#include "ds/ds.h"
#include "ds/hosts/hosts.h"
#include "ds/hosts/labels.h"

namespace ds::hosts {
namespace {


// The keys of the matching zone rows are address blocks, each expanded by EnumerateIPRange.
// Addresses are concatenated in block order without removing repeats, so overlapping blocks give
// repeated addresses.
errs::Result<std::vector<std::string>> getIPsFromZone(Context& ctx, const Doc& filter) {
  auto blocks = ContextKeys(ctx, "zone_info_ctx_collection", filter, labels::kGetIPsFromZone);
  // A failed context read is returned unchanged.
  if (!blocks) return blocks;
  std::vector<std::string> ips;
  for (const std::string& block : *blocks) {
    auto range = EnumerateIPRange(block);
    // The first block that cannot be expanded fails the whole lookup, and addresses already
    // gathered are dropped.
    if (!range) return errs::Fail(errs::GetError(labels::kGetIPsFromZone, "", range.error()));
    ips.insert(ips.end(), range->begin(), range->end());
  }
  return ips;
}

}  // namespace

errs::Result<std::vector<std::string>> GetIPsFromZoneName(Context& ctx, const std::string& zoneName) {
  // Zone names must match "value" exactly.
  return errs::Wrapped(getIPsFromZone(ctx, Doc().Append("value", zoneName)),
                       labels::kGetIPsFromZoneName);
}

errs::Result<std::vector<std::string>> GetIPsFromZoneRegex(Context& ctx,
                                                           const std::string& zoneRegex) {
  // The pattern goes to the server as a "$regex" on "value", as given.
  Doc filter = Doc().Append("value", Doc().Append("$regex", zoneRegex));
  return errs::Wrapped(getIPsFromZone(ctx, filter), labels::kGetIPsFromZoneRegex);
}

}  // namespace ds::hosts

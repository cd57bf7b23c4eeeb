// The IP addresses of zones, chosen by name or by regular expression.
#include "db/db.h"
#include "stages/hosts/hosts.h"
#include "stages/hosts/labels.h"
#include "stages/members/members.h"

namespace stages::hosts {
namespace {


// Resolves zones to IP addresses by reading the "key" values of context_db's
// zone_info_ctx_collection whose "value" equals a zone name or matches a regular expression. Each
// key is expanded with EnumerateIPRange. The addresses are appended in key order, without removing
// duplicates. The first key that fails to expand ends the call with an error labelled
// getIPsFromZone, and each public entry point wraps errors in its own label.
errs::Result<std::vector<std::string>> getIPsFromZone(db::Context& ctx, const db::Doc& filter) {
  auto blocks = members::ContextKeys(ctx, "zone_info_ctx_collection", filter, labels::kGetIPsFromZone);
  if (!blocks) return blocks;
  std::vector<std::string> ips;
  for (const std::string& block : *blocks) {
    auto range = EnumerateIPRange(block);
    if (!range) return errs::Fail(errs::GetError(labels::kGetIPsFromZone, "", range.error()));
    ips.insert(ips.end(), range->begin(), range->end());
  }
  return ips;
}

}  // namespace

errs::Result<std::vector<std::string>> GetIPsFromZoneName(db::Context& ctx, const std::string& zoneName) {
  return errs::Wrapped(getIPsFromZone(ctx, db::Doc().Append("value", zoneName)),
                       labels::kGetIPsFromZoneName);
}

errs::Result<std::vector<std::string>> GetIPsFromZoneRegex(db::Context& ctx,
                                                           const std::string& zoneRegex) {
  // The expression is sent to the server as given, so its $regex rules decide what matches.
  db::Doc filter = db::Doc().Append("value", db::Doc().Append("$regex", zoneRegex));
  return errs::Wrapped(getIPsFromZone(ctx, filter), labels::kGetIPsFromZoneRegex);
}

}  // namespace stages::hosts

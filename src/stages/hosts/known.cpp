// The hosts stage: the IP addresses and host names seen in the window.
#include "catalogue/names.h"
#include "db/db.h"
#include "db/paginate.h"
#include "stages/hosts/hosts.h"
#include "stages/hosts/labels.h"

namespace stages::hosts {

// Collects the distinct IP addresses, then the distinct host names, that the host-to-IP rows of
// the window name. Load calls loadKnown once per field. Each call sends an aggregation to
// metadata_db's host_to_ip_collection that matches end_time against the window filter and groups
// by that field. It pages through the groups, decoding each group id with decodeKnownIP. The
// values come back deduplicated and sorted.
errs::Result<std::string> decodeKnownIP(const db::View& row) {
  return db::DecodeId(row, labels::kDecodeKnownIP);
}

namespace {

// The distinct values of `field` among the host-to-IP rows of the window.
errs::Result<std::vector<std::string>> loadKnown(db::Context& ctx, const std::string& label,
                                                      const std::string& field) {
  std::vector<db::Doc> pipeline{
      db::Doc().Append("$match", db::Doc().Append("end_time", ctx.deployment.WindowFilter()))};
  db::Doc group = db::Doc().Append("$group", db::Doc().Append("_id", "$" + field));
  auto rows = db::Paginate<std::string>(ctx, ctx.client.collection("metadata_db", "host_to_ip_collection"),
                                    pipeline, group, decodeKnownIP);
  // A paging or decoding failure becomes fatal and carries the caller's label; when the IP read
  // fails, Load returns before it reads the host names.
  if (!rows) return errs::Fail(errs::Fatal(errs::GetPaginateError(label, rows.error())));
  return catalogue::UniqueSorted(*rows);
}

}  // namespace

errs::Result<Results> Load(db::Context& ctx) {
  Results r;
  ctx.log.Info("Loading known IPs");
  auto ips = loadKnown(ctx, labels::kLoadKnownIPs, "ip_address");
  if (!ips) return errs::Fail(ips.error());
  r.KnownIPs = std::move(*ips);
  ctx.log.Info("Loading known host names");
  auto names = loadKnown(ctx, labels::kLoadKnownHostNames, "host");
  if (!names) return errs::Fail(names.error());
  r.KnownHostNames = std::move(*names);
  return r;
}

}  // namespace stages::hosts

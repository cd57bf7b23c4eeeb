// The hosts stage: the IP addresses and host names seen in the window.
#include "ds/ds.h"
#include "ds/hosts/hosts.h"
#include "ds/hosts/labels.h"

namespace ds::hosts {

// A group row's "_id" is one distinct value; a row that cannot be read as a string fails here, and
// Paginate logs it and leaves it out.
errs::Result<std::string> decodeKnownIP(const View& row) {
  auto id = row.String("_id");
  if (!id) return errs::Fail(errs::GetDBQueryDecodeError(labels::kDecodeKnownIP, id.error()));
  return id;
}

namespace {

// The distinct values of `field` among the host-to-IP rows of the window.
errs::Result<std::vector<std::string>> loadKnown(Context& ctx, const std::string& label,
                                                      const std::string& field) {
  // Only host-to-IP rows whose end_time passes the deployment's window filter are grouped.
  std::vector<Doc> pipeline{
      Doc().Append("$match", Doc().Append("end_time", ctx.deployment.WindowFilter()))};
  // Grouping on "$" + field, for example "$ip_address", gives one row per distinct value, and
  // Paginate pages over these grouped rows.
  Doc group = Doc().Append("$group", Doc().Append("_id", "$" + field));
  auto rows = Paginate<std::string>(ctx, ctx.client.collection("metadata_db", "host_to_ip_collection"),
                                    pipeline, group, decodeKnownIP);
  if (!rows) return errs::Fail(errs::Fatal(errs::GetPaginateError(label, rows.error())));
  return Unique(*rows);
}

}  // namespace

// IPs are loaded before host names. A failure in either one ends the stage with that error, and no
// partial Results are returned.
errs::Result<Results> Load(Context& ctx) {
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

}  // namespace ds::hosts

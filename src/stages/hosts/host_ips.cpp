// The IP addresses ever mapped to a list of hosts.
#include <unordered_set>

#include "db/chunks.h"
#include "db/db.h"
#include "db/rows.h"
#include "stages/hosts/hosts.h"
#include "stages/hosts/labels.h"

namespace stages::hosts {
namespace {

// Appends the addresses of one chunk of hosts that `seen` does not hold yet.
errs::Result<void> addChunkIPs(db::Context& ctx, const std::vector<std::string>& hosts,
                               std::unordered_set<std::string>& seen,
                               std::vector<std::string>& ips) {
  std::vector<db::Doc> pipeline{
      db::Doc().Append("$match", db::Doc().Append("host", db::Doc().Append("$in", db::Arr::Strings(hosts)))),
      db::Doc().Append("$group", db::Doc().Append("_id", "$ip_address")),
  };
  auto read = db::ReadRows(ctx, ctx.client.collection("metadata_db", "host_to_ip_collection"),
                       db::Query::Aggregation(std::move(pipeline)), db::RowRule::FailWithError(labels::kGetIPsFromHostList),
                       [&](const db::View& row) { return addAddressRow(row, seen, ips); });
  if (!read) return errs::Fail(read.error());
  return {};
}

}  // namespace

errs::Result<void> addAddressRow(const db::View& row, std::unordered_set<std::string>& seen,
                                 std::vector<std::string>& ips) {
  auto id = row.String("_id");
  if (!id) return errs::Fail(id.error());
  if (seen.insert(*id).second) ips.push_back(std::move(*id));
  return {};
}

errs::Result<void> addHostAddressRow(const db::View& row, std::vector<HostAddress>& pairs) {
  errs::Result<std::string> address = row.String("_id");
  if (!address) address = errs::Fail(errs::GetDBQueryDecodeError(labels::kGetIPsFromHostList, address.error()));
  auto hosts = row.Strings("hosts");
  // Hosts that are not text are no population's members.
  if (!hosts) return {};
  for (std::string& host : *hosts) pairs.push_back({std::move(host), address});
  return {};
}

// The list goes in size-bounded chunks; an address mapped to hosts of two
// chunks is kept once, in the order first seen.
errs::Result<std::vector<std::string>> GetIPsFromHostList(db::Context& ctx,
                                                          const std::vector<std::string>& hostlist) {
  std::vector<std::string> ips;
  std::unordered_set<std::string> seen;
  for (const auto& chunk : db::ChunkNames(hostlist)) {
    if (auto ok = addChunkIPs(ctx, chunk, seen, ips); !ok) return errs::Fail(ok.error());
  }
  return ips;
}

// Grouped by address with the hosts mapped to it, so that the error of an
// address that is not text reads as GetIPsFromHostList's and goes only to
// the hosts of that row.
errs::Result<std::vector<HostAddress>> GetHostAddresses(db::Context& ctx,
                                                        const std::vector<std::string>& hostlist) {
  std::vector<HostAddress> pairs;
  for (const auto& chunk : db::ChunkNames(hostlist)) {
    std::vector<db::Doc> pipeline{
        db::Doc().Append("$match", db::Doc().Append("host", db::Doc().Append("$in", db::Arr::Strings(chunk)))),
        db::Doc().Append("$group", db::Doc().Append("_id", "$ip_address")
                                   .Append("hosts", db::Doc().Append("$addToSet", "$host"))),
    };
    auto read = db::ReadRows(ctx, ctx.client.collection("metadata_db", "host_to_ip_collection"),
                         db::Query::Aggregation(std::move(pipeline)), db::RowRule::FailWithError(labels::kGetIPsFromHostList),
                         [&](const db::View& row) { return addHostAddressRow(row, pairs); });
    if (!read) return errs::Fail(read.error());
  }
  return pairs;
}

}  // namespace stages::hosts

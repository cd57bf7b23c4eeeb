// Notable counts over lists of users or IP addresses.
#include <algorithm>

#include "ds/activities/tally.h"
#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/notables/notables.h"

namespace ds::notables {

namespace {

// The notables among the window's session containers whose `field` is one of
// `values`, with `sequenceTypeFilter` on "sequence_type".
errs::Result<int64_t> getCount(Context& ctx, const std::string& field,
                               const std::vector<std::string>& values,
                               const Doc& sequenceTypeFilter) {
  if (values.empty()) return 0;
  const auto collections = ctx.deployment.Sessions();
  Doc filter = Doc()
                   .Append(field, Doc().Append("$in", Arr::Strings(values)))
                   .Append("sequence_type", sequenceTypeFilter)
                   .Append("risk_score", Deployment::NotableFilter())
                   .Append("login_time", ctx.deployment.WindowFilter());
  int64_t total = 0;
  for (const std::string& name : collections) {
    auto n = ctx.client.collection("container_db", name).CountDocuments(filter);
    if (!n) return std::unexpected(errs::GetDBQueryError("notables.getCount", n.error()));
    total = activities::SaturatingAdd(total, *n);
  }
  return total;
}

// The list in chunks of at most InLimit values (and 4 MiB), counts summed.
errs::Result<int64_t> countInChunks(Context& ctx, const std::string& field,
                                    const std::vector<std::string>& values,
                                    const Doc& sequenceTypeFilter, const char* label) {
  int64_t total = 0;
  size_t maxNames = size_t(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  for (const auto& chunk : ChunkNames(values, maxNames)) {
    auto n = getCount(ctx, field, chunk, sequenceTypeFilter);
    if (!n) return std::unexpected(errs::GetError(label, "", n.error()));
    total = activities::SaturatingAdd(total, *n);
  }
  return total;
}

}  // namespace

errs::Result<int64_t> GetCountByUsers(Context& ctx, const std::vector<std::string>& users) {
  ctx.log.Debugf("Querying notable users for list size {}", users.size());
  return countInChunks(ctx, "user", users, Doc().Append("$eq", "session"),
                       "notables.GetCountByUsers");
}

errs::Result<int64_t> GetCountByIPs(Context& ctx, const std::vector<std::string>& ips) {
  ctx.log.Debugf("Querying notable IPs for list size {}", ips.size());
  return countInChunks(ctx, "src_ip", ips, Doc().Append("$ne", "session"),
                       "notables.GetCountByIPs");
}

}  // namespace ds::notables

// The session filter and the session count over the window's collections.
#include "ds/ds.h"
#include "ds/timeline/timeline.h"

namespace ds::timeline {

Doc GetSessionFilter(const scope::Window& window, std::optional<int64_t> minRiskScore) {
  Doc filter;
  filter.Append("sequence_type", "session");
  if (minRiskScore) filter.Append("risk_score", Doc().Append("$gte", *minRiskScore));
  // Whole milliseconds, as 64-bit integers: start inclusive, end exclusive.
  filter.Append("login_time", Doc()
                                  .Append("$gte", int64_t{scope::ToMS(window.From)})
                                  .Append("$lt", int64_t{scope::ToMS(window.To)}));
  return filter;
}

errs::Result<int64_t> GetSessionCount(Context& ctx, std::optional<int64_t> minRiskScore) {
  Doc filter = GetSessionFilter(ctx.window, minRiskScore);
  auto cols = GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                         "container_?_collection");
  if (!cols) throw errs::Panic{"failed to get dated container collections in scope"};
  int64_t total = 0;
  for (const auto& name : *cols) {
    auto n = ctx.client.collection("container_db", name).CountDocuments(filter);
    if (!n) return std::unexpected(errs::GetDBQueryError("timeline.GetSessionCount", n.error()));
    total += *n;
  }
  return total;
}

}  // namespace ds::timeline

// The session filter and the session count over the window's collections.
#include "ds/ds.h"
#include "ds/timeline/timeline.h"
#include "ds/timeline/labels.h"

namespace ds::timeline {

// Matches only session sequences whose login_time falls inside the window's range.
Doc GetSessionFilter(const scope::Window& window) {
  return Doc().Append("sequence_type", "session").Append("login_time", WindowFilter(window));
}

// Sums one count per session collection, all with the same filter; the first failure returns with
// no partial total, and no collections gives 0.
errs::Result<int64_t> GetSessionCount(Context& ctx) {
  const Doc filter = GetSessionFilter(ctx.window);
  int64_t total = 0;
  auto sessions = ctx.deployment.Sessions();
  if (!sessions) return errs::Fail(sessions.error());
  for (const auto& name : *sessions) {
    auto n = ctx.client.collection("container_db", name).CountDocuments(filter);
    if (!n) return errs::Fail(errs::GetDBQueryError(labels::kGetSessionCount, n.error()));
    total += *n;
  }
  return total;
}

}  // namespace ds::timeline

// The session filter and the session count over the window's collections.
#include "db/db.h"
#include "stages/timeline/labels.h"
#include "stages/timeline/timeline.h"

namespace stages::timeline {

db::Doc GetSessionFilter(const scope::Window& window) {
  // These are rows of sequence type "session" whose login_time lies in the window, as
  // db::WindowFilter renders it.
  return db::Doc().Append("sequence_type", "session").Append("login_time", db::WindowFilter(window));
}

errs::Result<int64_t> GetSessionCount(db::Context& ctx) {
  const db::Doc filter = GetSessionFilter(ctx.window);
  int64_t total = 0;
  auto sessions = ctx.deployment.Sessions();
  if (!sessions) return errs::Fail(sessions.error());
  // Each session collection is counted and the counts are summed. The first failing count ends the
  // call with its error, and no partial total is returned.
  for (const auto& name : *sessions) {
    auto n = ctx.client.collection("container_db", name).CountDocuments(filter);
    if (!n) return errs::Fail(errs::GetDBQueryError(labels::kGetSessionCount, n.error()));
    total += *n;
  }
  return total;
}

}  // namespace stages::timeline

// The timeline stage: asset sequences plus the sessions that began in the
// window. Its fatal failures are plain standard-error lines, not log lines.
#include "ds/ds.h"
#include "ds/timeline/timeline.h"

namespace ds::timeline {

namespace {

errs::Fatal PlainFatal(const errs::Error& err) { return errs::Fatal{err.text, true}; }

}  // namespace

errs::StageResult<Results> Load(Context& ctx) {
  int64_t totalAssetSeqCount = 0;
  for (const auto& name : ctx.deployment.AssetSequences()) {
    auto n = ctx.client.collection("entity_sequence_db", name).CountDocuments(Doc());
    if (!n) return errs::Fail(PlainFatal(errs::GetDBQueryError("timeline.loadCount", n.error())));
    totalAssetSeqCount += *n;
  }
  auto sessionCount = GetSessionCount(ctx);
  if (!sessionCount) {
    return errs::Fail(PlainFatal(errs::GetError("timeline.loadCount", "", sessionCount.error())));
  }
  ctx.log.Debugf("Counted {} asset sequences and {} sessions", totalAssetSeqCount, *sessionCount);
  return Results{totalAssetSeqCount + *sessionCount};
}

}  // namespace ds::timeline

// The timeline stage: asset sequences plus the sessions that began in the
// window. Its fatal failures are plain standard-error lines, not log lines.
#include "db/db.h"
#include "stages/timeline/labels.h"
#include "stages/timeline/timeline.h"

namespace stages::timeline {

errs::Result<Results> Load(db::Context& ctx) {
  int64_t totalAssetSeqCount = 0;
  auto assetSequences = ctx.deployment.AssetSequences();
  if (!assetSequences) return errs::Fail(assetSequences.error());
  for (const auto& name : *assetSequences) {
    auto n = ctx.client.collection("entity_sequence_db", name).CountDocuments(db::Doc());
    if (!n) return errs::Fail(errs::PlainFatal(errs::GetDBQueryError(labels::kLoadCount, n.error())));
    totalAssetSeqCount += *n;
  }
  auto sessionCount = GetSessionCount(ctx);
  if (!sessionCount) {
    return errs::Fail(errs::PlainFatal(errs::GetError(labels::kLoadCount, "", sessionCount.error())));
  }
  ctx.log.Debugf("Counted {} asset sequences and {} sessions", totalAssetSeqCount, *sessionCount);
  return Results{totalAssetSeqCount + *sessionCount};
}

}  // namespace stages::timeline

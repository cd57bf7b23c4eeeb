// The timeline stage: asset sequences plus the sessions that began in the
// window.
#include "db/db.h"
#include "db/match.h"
#include "stages/timeline/timeline.h"

namespace stages::timeline {

CountQuestion::CountQuestion(Of of, const scope::Window& window)
    : of_(of), from_(scope::ToMS(window.From)), to_(scope::ToMS(window.To)) {}

void CountQuestion::Ask(db::FieldSet& fields) {
  if (of_ == Of::AssetSequences) return;  // every row counts
  kind_ = fields.Ask("sequence_type");
  time_ = fields.Ask("login_time");
}

void CountQuestion::Take(const rows::Row& row) {
  if (of_ == Of::Sessions && (!row.Equals(kind_, "session") || !row.InRange(time_, from_, to_))) return;
  ++count_;
}

errs::Result<Results> Load(db::Context& ctx, const CountQuestion& sessions,
                           const CountQuestion& assetSequences) {
  // The listings the counts came from, asked as the stage's own counts did.
  if (auto listed = ctx.deployment.AssetSequences(); !listed) return errs::Fail(listed.error());
  if (auto listed = ctx.deployment.Sessions(); !listed) return errs::Fail(listed.error());
  ctx.log.Debugf("Counted {} asset sequences and {} sessions", assetSequences.count(), sessions.count());
  return Results{assetSequences.count() + sessions.count()};
}

}  // namespace stages::timeline

// The notables stage: notables and the coverage of their use cases.
#include "stages/notables/steps.h"

namespace stages::notables {

// Runs the stage in order: loadNotables fills the lists and ids, rulesPerNotable reads the rules
// of those notables, and the per-use-case counts feed the coverages. A failure in either of the
// first two steps is made fatal and ends the stage.
errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue,
                           const activities::Results& observed, const Found& sessions, const Found& assets) {
  Results r;
  if (auto ok = loadNotables(ctx, sessions, assets, r); !ok) return errs::Fail(errs::Fatal(ok.error()));
  auto rules = rulesPerNotable(ctx, r);
  if (!rules) return errs::Fail(errs::Fatal(rules.error()));
  r.UseCaseCoverages = useCaseCoverages(observed.ObservedActivitiesCoverageStats,
                                        countPerUseCase(*rules, catalogue.UseCaseRules), ctx.log);
  return r;
}

}  // namespace stages::notables

// Placeholder until this stage is built: empty results.
#include "ds/notables/notables.h"

namespace ds::notables {
errs::StageResult<Results> Load(ds::Context&, const report::risk::Results&, const activities::Results&) { return Results{}; }
}


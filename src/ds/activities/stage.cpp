// Placeholder until this stage is built: empty results.
#include "ds/activities/activities.h"

namespace ds::activities {
errs::StageResult<Results> Load(ds::Context&, const report::risk::Results&) { return Results{}; }
}


// Placeholder until this stage is built: empty results.
#include "ds/timeline/timeline.h"

namespace ds::timeline {
errs::StageResult<Results> Load(Context&) { return Results{}; }
}


// Placeholder until this stage is built: empty results.
#include "ds/poi/poi.h"

namespace ds::poi {
errs::StageResult<Results> Load(ds::Context&, const Inputs&) { return Results{}; }
}


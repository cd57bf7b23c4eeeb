// Placeholder until this stage is built: empty results.
#include "ds/hosts/hosts.h"

namespace ds::hosts {
errs::StageResult<Results> Load(ds::Context&) { return Results{}; }
}


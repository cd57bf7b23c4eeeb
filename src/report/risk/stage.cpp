// Placeholder until this stage is built: empty results.
#include "report/risk/risk.h"

namespace report::risk {
errs::StageResult<Results> Load(ds::Context&) { return Results{}; }
}


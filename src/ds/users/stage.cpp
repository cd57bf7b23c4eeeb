// Placeholder until this stage is built: empty results.
#include "ds/users/users.h"

namespace ds::users {
errs::StageResult<Results> Load(ds::Context&) { return Results{}; }
}


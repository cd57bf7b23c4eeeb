// Placeholder until this stage is built: empty results.
#include "ds/assets/assets.h"

namespace ds::assets {
errs::StageResult<Results> Load(ds::Context&, const hosts::Results&) { return Results{}; }
}


// Placeholder until this stage is built: empty results.
#include "report/parsers/parsers.h"

namespace report::parsers {
errs::StageResult<Results> Load(const config::config&, logging::Logger&, const ds::activities::Results&) { return Results{}; }
VolumeDisplay GetVolumeDisplay(double volume, logging::Logger&) { return VolumeDisplay{"MB", volume}; }
}


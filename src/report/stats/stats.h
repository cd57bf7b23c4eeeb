// The report's general statistics.
#pragma once

#include <cstdint>

#include "stages/activities/activities.h"
#include "stages/assets/assets.h"
#include "stages/notables/notables.h"
#include "stages/timeline/timeline.h"
#include "stages/users/users.h"
#include "logging/logger.h"
#include "stages/volume/volume.h"

namespace report {

struct Stats {
  int64_t TotalEvents = 0;
  int64_t TotalUsers = 0;
  int64_t MonitoredUsers = 0;
  int64_t TimelineCount = 0;
  int64_t Notables = 0;
  int64_t TotalAssets = 0;
  int64_t MonitoredAssets = 0;
  stages::volume::VolumeDisplay TotalVolume;
};

namespace stats {

// The stage results the statistics are counted from.
struct Inputs {
  const stages::activities::Results& activities;
  const stages::users::Results& users;
  const stages::timeline::Results& timeline;
  const stages::notables::Results& notables;
  const stages::assets::Results& assets;
  const stages::volume::Results& volume;
};

// Counts and the volume display (GetVolumeDisplay writes one debug line).
Stats Generate(const Inputs& in, logging::Logger& log);

}  // namespace stats
}  // namespace report

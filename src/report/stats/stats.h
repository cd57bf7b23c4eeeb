// The report's general statistics.
#pragma once

#include <cstdint>

#include "ds/activities/activities.h"
#include "ds/assets/assets.h"
#include "ds/notables/notables.h"
#include "ds/timeline/timeline.h"
#include "ds/users/users.h"
#include "logging/logger.h"
#include "report/parsers/parsers.h"

namespace report {

struct Stats {
  int64_t TotalEvents = 0;
  int64_t TotalUsers = 0;
  int64_t MonitoredUsers = 0;
  int64_t TimelineCount = 0;
  int64_t Notables = 0;
  int64_t TotalAssets = 0;
  int64_t MonitoredAssets = 0;
  parsers::VolumeDisplay TotalVolume;
};

namespace stats {

// The stage results the statistics are counted from.
struct Inputs {
  const ds::activities::Results& activities;
  const ds::users::Results& users;
  const ds::timeline::Results& timeline;
  const ds::notables::Results& notables;
  const ds::assets::Results& assets;
  const parsers::Results& volume;
};

// Counts and the volume display (GetVolumeDisplay writes one debug line).
Stats Generate(const Inputs& in, logging::Logger& log);

}  // namespace stats
}  // namespace report

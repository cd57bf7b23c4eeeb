// The report document, its JSON text and its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "stages/activities/activities.h"
#include "stages/assets/assets.h"
#include "stages/notables/notables.h"
#include "stages/populations/poi.h"
#include "stages/timeline/timeline.h"
#include "stages/users/users.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "report/metadata/metadata.h"
#include "stages/volume/volume.h"
#include "catalogue/coverage.h"
#include "report/stats/stats.h"
#include "scope/scope.h"

namespace report {

struct ActivityUseCaseMetric {
  std::string ID;
  int64_t Count = 0;
  std::string Name;
};

struct RiskStatEvent {
  std::string ID;
  std::string Display;
  bool Checked = false;
};

struct RiskStat {
  std::string ID;
  std::string Display;
  double Coverage = 0;
  int64_t Count = 0;
  std::vector<RiskStatEvent> Events;
};

struct Report {
  report::Stats Stats;
  report::Metadata Metadata;
  std::vector<stages::populations::PopulationOfInterest> PopulationsOfInterest;
  std::vector<stages::users::AppUsers> ApplicationUserCounts;
  std::vector<ActivityUseCaseMetric> ActivityUseCaseMetrics;
  std::vector<RiskStat> RiskStatistics;
};

// Everything the report is assembled from.
struct Inputs {
  const settings::Settings& conf;
  const scope::Window& window;
  const stages::activities::Results& activities;
  const stages::notables::Results& notables;
  const stages::assets::Results& assets;
  const stages::users::Results& users;
  const stages::populations::Results& poi;
  const stages::timeline::Results& timeline;
  const stages::volume::Results& volume;
};

Report Generate(const Inputs& in, logging::Logger& log);

// One row per use case (in the order of their names), each with its
// activities in catalogue order, checked when found in the window.
std::vector<RiskStat> Statistics(const std::map<std::string, catalogue::Coverage>& coverages);

// The JSON text, laid out one member or element per line; fails on a number
// that is not finite.
errs::Result<std::string> Encode(const Report& report);

// A random (version 4) UUID in its 36-character lower-case form.
std::string NewUUID();

// "<home>/brevant-<from>-<to>-<five hex>.json".
std::string FileName(const settings::Files& files, const scope::Window& window);

// Writes `text` whole to `path` (0644 less the umask): into a new file beside
// it, then renamed onto it, so `path` never holds a partial report.
errs::Result<void> WriteFile(const std::string& path, std::string_view text);

// The last stage: "Generating report", assemble, encode, write the file
// (a temporary file renamed into place), then "Report written to" and the path.
// Gives the report's path.
errs::Result<std::string> Write(const Inputs& in, logging::Logger& log);

}  // namespace report

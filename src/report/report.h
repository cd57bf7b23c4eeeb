// The report document, its JSON text and its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "ds/activities/activities.h"
#include "ds/assets/assets.h"
#include "ds/notables/notables.h"
#include "ds/poi/poi.h"
#include "ds/timeline/timeline.h"
#include "ds/users/users.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "report/metadata/metadata.h"
#include "report/parsers/parsers.h"
#include "report/risk/risk.h"
#include "report/stats/stats.h"
#include "scope/scope.h"

namespace report {

struct ActivityUseCaseMetric {
  std::string ID;
  int64_t Count = 0;
  std::string Name;
};

struct Report {
  report::Stats Stats;
  report::Metadata Metadata;
  std::vector<ds::poi::PopulationOfInterest> PopulationsOfInterest;
  std::vector<ds::users::AppUsers> ApplicationUserCounts;
  std::vector<ActivityUseCaseMetric> ActivityUseCaseMetrics;
  std::vector<risk::RiskStat> RiskStatistics;
};

// Everything the report is assembled from.
struct Inputs {
  const settings::Settings& conf;
  const scope::Window& window;
  const ds::activities::Results& activities;
  const ds::notables::Results& notables;
  const ds::assets::Results& assets;
  const ds::users::Results& users;
  const ds::poi::Results& poi;
  const ds::timeline::Results& timeline;
  const parsers::Results& volume;
};

Report Generate(const Inputs& in, logging::Logger& log);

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

// The report: the document assembled from the stages' results, encoded as
// JSON and written to its file (a temporary file renamed into place). The
// run's last stage.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/coverage.h"
#include "document/document.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"
#include "stages/activities/activities.h"
#include "stages/assets/assets.h"
#include "stages/notables/notables.h"
#include "stages/populations/populations.h"
#include "stages/timeline/timeline.h"
#include "stages/users/users.h"
#include "stages/volume/volume.h"

namespace report {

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

document::Report Generate(const Inputs& in, logging::Logger& log);

namespace stats {
// The general statistics, counted from the stages' results, with the volume
// display (GetVolumeDisplay writes one debug line).
document::Stats Generate(const Inputs& in, logging::Logger& log);
}  // namespace stats

namespace metadata {
// The window's two dates and the customer name.
document::Metadata Generate(const settings::Settings& conf, const scope::Window& window);
}  // namespace metadata

// One row per use case (in the order of their names), each with its
// activities in catalogue order, checked when found in the window.
std::vector<document::RiskStat> Statistics(const std::map<std::string, catalogue::Coverage>& coverages);

// The JSON text, laid out one member or element per line; fails on a number
// that is not finite.
errs::Result<std::string> Encode(const document::Report& report);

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

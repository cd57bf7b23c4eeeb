// Reading the run configuration file, and the logging set-up it drives.
#pragma once

#include <string>

#include "config/config.h"
#include "errs/errs.h"
#include "logging/logger.h"

namespace config {

// Reads HomePath("config/brevant.conf"); warnings go to `log` (standard error
// before the set-up).
errs::Result<config> loadConfig(logging::Logger& log);
// The same for the file at `path`.
errs::Result<config> loadConfigFile(const std::string& path, logging::Logger& log);

// The text of the file at `path` without its include lines.
errs::Result<std::string> RemoveIncludesFromConfig(const std::string& path);

// Line layout, threshold and outputs from the configuration; then the
// "Starting Brevant..." lines.
errs::Result<void> initLogging(const config& conf, logging::Logger& log);

}  // namespace config

// The raw log volume estimate.
#pragma once

#include <map>
#include <string>

#include "settings/settings.h"
#include "document/document.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "catalogue/coverage.h"

namespace stages::volume {

using document::VolumeDisplay;

struct Results {
  double Volume = 0;
};

errs::Result<Results> Load(const settings::Settings& conf, logging::Logger& log,
                                const std::map<std::string, catalogue::ObservedActivity>& observed);
VolumeDisplay GetVolumeDisplay(double volume, logging::Logger& log);

}  // namespace stages::volume

// The volume stage: the raw log volume estimated from the window's event
// counts per event type, the event-builder files (which parsers feed each
// type) and the parser sizes, over the compression ratio.
#pragma once

#include <map>
#include <string>

#include "catalogue/coverage.h"
#include "document/document.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "settings/settings.h"

namespace stages::volume {

using document::VolumeDisplay;

struct Results {
  double Volume = 0;
};

errs::Result<Results> Load(const settings::Settings& conf, logging::Logger& log,
                                const std::map<std::string, catalogue::ObservedActivity>& observed);
VolumeDisplay GetVolumeDisplay(double volume, logging::Logger& log);

}  // namespace stages::volume

// The volume stage: the raw log volume estimated from the window's event
// counts per event type, the event-builder files (which parsers feed each
// type) and the parser sizes, over the compression ratio.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalogue/coverage.h"
#include "document/document.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "settings/settings.h"

namespace stages::volume {

using document::VolumeDisplay;

// Per event type, the parsers that build it according to the event-builder
// files: the default file's, then the customer file's, each parser once. (The
// estimate takes a customer definition in place of the default one; this
// names every parser either file gives.)
using EventParserNames = std::map<std::string, std::vector<std::string>>;

struct Results {
  double Volume = 0;
  EventParserNames EventParsers;
};

errs::Result<Results> Load(const settings::Settings& conf, logging::Logger& log,
                                const std::map<std::string, catalogue::ObservedActivity>& observed);
VolumeDisplay GetVolumeDisplay(double volume, logging::Logger& log);

}  // namespace stages::volume

// The steps of the volume estimate, declared for the stage and its tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/coverage.h"
#include "errs/errs.h"
#include "logging/logger.h"

namespace stages::volume {

// The parsers that feed one event type, repeats kept.
struct EventParsers {
  std::string Event;
  std::vector<std::string> Parsers;
};

using EventToParserMap = std::map<std::string, EventParsers>;

// Parser names named by the type conditions of one rendered expression: every
// list condition first, then every equality condition, left to right.
std::vector<std::string> ParserNamesFromExpression(const std::string& expression);

// The event definitions of an event-builder file, read without its include
// lines. A file without events gives an empty table and a warning.
errs::Result<EventToParserMap> getEventToParserMap(const std::string& path, logging::Logger& log);

// The "ParserSize" table of the parser-size file, in the file's key order.
using ParserSizes = std::vector<std::pair<std::string, int32_t>>;
errs::Result<ParserSizes> loadParserSizes(const std::string& path);

// The mean of every size, as whole numbers.
double defaultParserSize(const ParserSizes& sizes);

// The mean size of each event type's parsers; an unknown parser counts as the
// default size, an event type without parsers as 0.
std::map<std::string, double> eventAverages(const EventToParserMap& events, const ParserSizes& sizes,
                                            double defaultSize, logging::Logger& log);

// Sum over every observed event type of its count times its mean size.
double totalVolume(const std::map<std::string, catalogue::ObservedActivity>& observed,
                   const std::map<std::string, double>& averages, double defaultSize,
                   logging::Logger& log);

}  // namespace stages::volume

// The scanner that finds the event types named in a rule or model expression.
#pragma once

#include <string>
#include <vector>

#include "logging/logger.h"

namespace catalogue {

// The quoted names in the argument lists of an expression, in order, with
// negated sub-expressions cut out first. Repeats and empty names are kept:
// the catalogue removes repeats when it merges.
std::vector<std::string> parseEventsFromExpression(const std::string& expression,
                                                   logging::Logger& log);

// The expression without its negated sub-expressions (DistinctCount(...)=0).
std::string removeNegativeExpressions(const std::string& expression, logging::Logger& log);

}  // namespace catalogue

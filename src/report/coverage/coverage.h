// The guarded ratio used for coverage figures.
#pragma once

#include <cstdint>

#include "logging/logger.h"

namespace report::coverage {

// part / whole; 0 with a warning when whole is 0 or part is out of range.
double Calculate(int64_t part, int64_t whole, logging::Logger& log);

}  // namespace report::coverage

// The guarded ratio used for coverage figures (of use cases and of
// populations).
#pragma once

#include <cstdint>

#include "logging/logger.h"

namespace records::coverage {

// part / whole; 0 with a warning when whole is 0 or part is out of range.
double Calculate(int64_t part, int64_t whole, logging::Logger& log);

}  // namespace records::coverage

#include "catalogue/coverage.h"

#include "catalogue/labels.h"
#include "errs/errs.h"

namespace catalogue {

namespace {
double zeroWithWarning(logging::Logger& log, const char* why) {
  log.Warn(errs::GetWarning(labels::kCalculate, why).text);
  return 0;
}
}  // namespace

// The tests run in this order on purpose: a negative whole with a part of 0
// or more is reported as "part greater than whole", not as a negative value.
double Calculate(int64_t part, int64_t whole, logging::Logger& log) {
  if (whole == 0) return zeroWithWarning(log, "The whole value was 0, so returning 0 for coverage.");
  if (part > whole)
    return zeroWithWarning(log, "The part was greater than the whole, so returning 0 for coverage.");
  if (part < 0)
    return zeroWithWarning(log, "The part or whole was less than 0, so returning 0 for coverage.");
  return static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace catalogue

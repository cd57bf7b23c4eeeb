// The helpers of the duration and byte-size readers.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "hocon/result.h"

namespace hocon {

// The named groups of the regular expression exp matched against s (a group
// that took no part gives an empty text), and whether s matched at all.
Result<std::pair<std::map<std::string, std::string>, bool>> findStringSubmatchMap(const std::string& s,
                                                                                  const std::string& exp);

// v as a double; fails for a negative number.
Result<double> parsePositiveValue(const std::string& v);

}  // namespace hocon

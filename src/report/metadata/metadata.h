// The report's metadata: the window's two dates and the customer name.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"
#include "scope/scope.h"

namespace report {

struct Metadata {
  std::vector<std::string> TimeRange;  // From, then To, as "Mar 05, 2024"
  std::string CustomerName;
};

namespace metadata {

Metadata Generate(const settings::Settings& conf, const scope::Window& window);

}  // namespace metadata
}  // namespace report

// The catalogue the benchmarks attribute event types with: 12 activities of
// 4 event types each ("event-type-A-E"), and `filtered` filtered-out types
// ("filtered-type-F").
#pragma once

#include <fmt/format.h>

#include <string>

#include "catalogue/catalogue.h"

namespace bench {

inline catalogue::Catalogue Catalogue(int filtered) {
  catalogue::Catalogue r;
  for (int a = 0; a < 12; ++a) {
    catalogue::Activity activity{"Activity " + std::to_string(a), {}};
    for (int e = 0; e < 4; ++e) activity.Events.push_back(fmt::format("event-type-{}-{}", a, e));
    r.Activities.push_back(std::move(activity));
  }
  for (int f = 0; f < filtered; ++f) r.FilteredOutActivities.push_back(fmt::format("filtered-type-{}", f));
  return r;
}

}  // namespace bench

// The catalogue the benchmarks attribute event types with: 12 activities of
// 4 event types each ("event-type-A-E"), and `filtered` filtered-out types
// ("filtered-type-F").
#pragma once

#include <bson/bson.h>
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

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

// The catalogue's event types, its filtered ones, then 8 that no activity
// holds ("Other").
inline std::vector<std::string> Vocabulary(const catalogue::Catalogue& c) {
  std::vector<std::string> v;
  for (const auto& a : c.Activities) v.insert(v.end(), a.Events.begin(), a.Events.end());
  for (const auto& f : c.FilteredOutActivities) v.push_back(f);
  for (int o = 0; o < 8; ++o) v.push_back(fmt::format("unlisted-type-{}", o));
  return v;
}

// xorshift: the same numbers in every run.
struct Random {
  uint64_t seed = 88172645463325252ull;
  uint64_t operator()() {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  }
};

// A row's "event_types_with_counters": `n` types a stride apart in the
// vocabulary, each counting below 1000.
inline void AppendCounters(bson_t* row, const std::vector<std::string>& types, Random& next, int n) {
  bson_t counters;
  bson_append_document_begin(row, "event_types_with_counters", -1, &counters);
  const size_t first = next() % types.size();
  for (int c = 0; c < n; ++c) {
    const std::string& type = types[(first + size_t(c) * 7) % types.size()];
    bson_append_int32(&counters, type.c_str(), int(type.size()), int32_t(next() % 1000));
  }
  bson_append_document_end(row, &counters);
}

}  // namespace bench

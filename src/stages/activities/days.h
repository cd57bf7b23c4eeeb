// The days of the run record: which UTC days the run counted events on, and
// for each source (sessions, asset sequences, events outside sequences)
// whether it was read that day, had no collection, or was not read. Kept
// apart from the queries: the stage hands in what the deployment's listings
// and its tallies say.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/run_record.h"
#include "scope/scope.h"
#include "stages/activities/activities.h"

namespace stages::activities {

// What a source's collections say of the days.
struct SourceListing {
  bool reads = true;         // false: the run does not read the source at all
  bool undated = false;      // the run read the source's collection without a
                             // date and it exists: it may hold any day
  std::set<int64_t> listed;  // days the database has a collection of
  std::set<int64_t> read;    // days whose collection the run read
};

// The record's days, oldest first: every UTC day the window touches, the day
// of every event collection read (the one dated on the window's end day
// included) and any other day something was counted on. A day is complete
// when the window covers all of it. On each day a source is:
// - not read when the run does not read it;
// - read when something counted on that day or the run read its collection;
// - otherwise, on a day the window does not touch, not read;
// - read when the run read the source's undated collection;
// - not read when the database has its collection but the run did not read
//   it (the window's zone named other days);
// - missing otherwise.
std::vector<DayCounts> MakeDays(const scope::Window& window,
                                const std::map<document::Source, SourceListing>& listings,
                                const std::map<document::Source, ByDay>& counts);

// "2024-03-05" of a day since 1970-01-01.
std::string DayText(int64_t day);

}  // namespace stages::activities

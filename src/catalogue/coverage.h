// How much of the catalogue a window shows: the activities observed in it and
// the coverage of each use case. Made by the activities and notables stages,
// measured again per population, and written into the report.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logging/logger.h"

namespace catalogue {

struct ObservedActivity {
  std::string ID;
  int64_t Count = 0;
  std::string Name;
  std::vector<std::string> Events;
  bool Seen = false;
  std::map<std::string, int64_t> EventToCount;
};

// One use case: its activities, those found in the window, the share found
// (Value) and how many notables touched it (Count).
struct Coverage {
  std::string UseCase;
  std::vector<std::string> ActivitiesFound;
  std::vector<std::string> Activities;
  double Value = 0;
  int64_t Count = 0;
};

// The guarded ratio of coverage figures (of use cases and of populations):
// part / whole; 0 with a warning when whole is 0 or part is out of range.
double Calculate(int64_t part, int64_t whole, logging::Logger& log);

}  // namespace catalogue

// Activities observed in the window and the coverage of each use case: made
// by the activities and notables stages, measured again per population, and
// written into the report.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace records {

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

}  // namespace records

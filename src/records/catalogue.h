// The use-case catalogue: which activities (event types) and which rules make
// each use case. Made by the risk stage, read by the data stages and the
// report.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace records {

struct Activity {
  std::string Name;
  std::vector<std::string> Events;
};

struct Catalogue {
  std::map<std::string, std::vector<std::string>> UseCases;
  std::map<std::string, std::vector<std::string>> UseCaseRules;
  std::vector<Activity> Activities;
  std::vector<std::string> FilteredOutActivities;
  std::map<std::string, std::vector<std::string>> UseCaseToActivity;
};

}  // namespace records

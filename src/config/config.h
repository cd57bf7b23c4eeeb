// The run configuration record and its defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace config {

// The fixed root directory: BREVANT_HOME when set and not empty, else
// "/brevant". Every fixed path of the program is under it.
std::string Home();
// Home() joined with a relative path ("config/brevant.conf").
std::string HomePath(const std::string& relative);

// A configured population of interest.
struct PopulationOfInterest {
  std::string Type;
  std::string DisplayName;
  std::vector<std::string> SearchTerms;
  std::vector<std::string> Items;
};

struct customer {
  std::string Name;
  std::vector<PopulationOfInterest> PopulationsOfInterest;
};

struct scope {
  std::string To = "NOW";
  std::string From = "30";
};

struct environmentLog {
  bool SaveLogToFile = true;
  std::string LogFile;  // HomePath("brevant.log"), set by the loader
  bool Debug = true;
};

struct environment {
  environmentLog Log;
  int32_t CompressionRatio = 10;
  bool AllowDiskUse = false;
  std::string CorvaneHomeDir = "/opt/corvane";
  int64_t InLimit = 1000;
  std::string MongoUrl = "mongodb://127.0.0.1:27017";
  bool SearchEvents = false;
};

struct config {
  customer Customer;
  scope Scope;
  environment Environment;
};

}  // namespace config

// The use-case catalogue, the event types behind each rule, and the
// risk-statistics rows of the report.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"

namespace report::risk {

struct Activity {
  std::string Name;
  std::vector<std::string> Events;
};

struct RiskStatEvent {
  std::string ID;
  std::string Display;
  bool Checked = false;
};

struct RiskStat {
  std::string ID;
  std::string Display;
  double Coverage = 0;
  int64_t Count = 0;
  std::vector<RiskStatEvent> Events;
};

struct Results {
  std::map<std::string, std::vector<std::string>> UseCases;
  std::map<std::string, std::vector<std::string>> UseCaseRules;
  std::vector<Activity> Activities;
  std::vector<std::string> FilteredOutActivities;
  std::map<std::string, std::vector<std::string>> UseCaseToActivity;
};

// The stage: the catalogue from the run configuration file and the parsed
// rule file (model-based rules ask modeldef_db).
errs::StageResult<Results> Load(ds::Context& ctx);

}  // namespace report::risk

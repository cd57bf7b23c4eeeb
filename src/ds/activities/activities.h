// Activities observed in the window, their coverage per use case, and the
// total event count.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"
#include "report/risk/risk.h"

namespace ds::activities {

struct ObservedActivity {
  std::string ID;
  int64_t Count = 0;
  std::string Name;
  std::vector<std::string> Events;
  bool Seen = false;
  std::map<std::string, int64_t> EventToCount;
};

struct Coverage {
  std::string UseCase;
  std::vector<std::string> ActivitiesFound;
  std::vector<std::string> Activities;
  double Value = 0;
  int64_t Count = 0;
};

struct Results {
  std::map<std::string, ObservedActivity> ObservedActivities;
  std::vector<Coverage> ObservedActivitiesCoverageStats;
  int64_t Count = 0;
};

errs::StageResult<Results> Load(ds::Context& ctx, const report::risk::Results& risk);

// Lookups used by the populations of interest.
errs::Result<std::map<std::string, ObservedActivity>> GetObservedByUsers(
    Context& ctx, const report::risk::Results& risk, const std::vector<std::string>& users);
errs::Result<std::map<std::string, ObservedActivity>> GetObservedByHosts(
    Context& ctx, const report::risk::Results& risk, const std::vector<std::string>& hosts);
std::vector<Coverage> GetCoverageStats(const report::risk::Results& risk,
                                       const std::map<std::string, ObservedActivity>& observed);

}  // namespace ds::activities

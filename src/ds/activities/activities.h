// Activities observed in the window, their coverage per use case, and the
// total event count.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"
#include "records/activities.h"
#include "records/catalogue.h"

namespace ds::activities {

using records::Coverage;
using records::ObservedActivity;

struct Results {
  std::map<std::string, ObservedActivity> ObservedActivities;
  std::vector<Coverage> ObservedActivitiesCoverageStats;
  int64_t Count = 0;
};

errs::StageResult<Results> Load(ds::Context& ctx, const records::Catalogue& risk);

// Lookups used by the populations of interest.
errs::Result<std::map<std::string, ObservedActivity>> GetObservedByUsers(
    Context& ctx, const records::Catalogue& risk, const std::vector<std::string>& users);
errs::Result<std::map<std::string, ObservedActivity>> GetObservedByHosts(
    Context& ctx, const records::Catalogue& risk, const std::vector<std::string>& hosts);
std::vector<Coverage> GetCoverageStats(const records::Catalogue& risk,
                                       const std::map<std::string, ObservedActivity>& observed);

}  // namespace ds::activities

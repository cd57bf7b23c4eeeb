// Notables (risk score 90 or more) and the coverage of each use case.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ds/activities/activities.h"
#include "ds/context.h"
#include "errs/errs.h"
#include "records/catalogue.h"

namespace ds::notables {

struct Notable {
  std::string ID;
  int64_t Score = 0;
  std::string Type;
  std::vector<std::string> Rules;
};

struct Results {
  std::vector<Notable> NotableSessions;
  std::vector<std::string> NotableSessionIDs;
  std::vector<Notable> NotableAssets;
  std::vector<std::string> NotableAssetIDs;
  int64_t Count = 0;
  std::map<std::string, activities::Coverage> UseCaseCoverages;
};

errs::StageResult<Results> Load(ds::Context& ctx, const records::Catalogue& risk,
                                const activities::Results& observed);

// Lookups used by the populations of interest; a failure comes back as the
// composed error, never as a count of 0.
errs::Result<int64_t> GetCountByUsers(Context& ctx, const std::vector<std::string>& users);
errs::Result<int64_t> GetCountByIPs(Context& ctx, const std::vector<std::string>& ips);

}  // namespace ds::notables

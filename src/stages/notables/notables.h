// The notables stage: the window's sessions and asset sequences with a risk
// score of 90 or more, the rules they triggered grouped per use case, and
// each use case's coverage with its notable count. Also the per-member
// notable tables the populations read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/activities/activities.h"

namespace stages::notables {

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

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue,
                                const activities::Results& observed);

// Lookups used by the populations of interest.
// A group of notable documents of a member table: the texts of their member
// field and how many there are.
using MemberCount = std::function<void(const std::vector<std::string>& fieldTexts, int64_t n)>;
// The window's notable session documents per "user", or notable documents
// that are not sessions per "src_ip", each of `collections` (of container_db)
// read once, every group naming the members (and maybe others: the caller
// drops them) handed to `row`.
errs::Result<void> GetCountTableByUsers(db::Context& ctx, const std::vector<std::string>& collections,
                                        const std::vector<std::string>& users, const MemberCount& row);
errs::Result<void> GetCountTableByIPs(db::Context& ctx, const std::vector<std::string>& collections,
                                      const std::vector<std::string>& ips, const MemberCount& row);

}  // namespace stages::notables

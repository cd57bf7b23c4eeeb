// The notables stage: the window's sessions and asset sequences with a risk
// score of 90 or more, the rules they triggered grouped per use case, and
// each use case's coverage with its notable count. The notables are found by
// the passes over the window's collections (stages/pass, with the questions
// of questions.h), which also keep the per-member notable counts the
// populations read; the stage reads the triggered rules itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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

// The notables a pass found in one source, in the order read, or the
// decoding failure that ends the stage.
struct Found {
  std::vector<Notable> notables;
  std::optional<errs::Error> failure;
};

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue,
                           const activities::Results& observed, const Found& sessions,
                           const Found& assets);

// A group of notable documents of a member table: the texts of their member
// field and how many there are.
using MemberCount = std::function<void(const std::vector<std::string>& fieldTexts, int64_t n)>;

}  // namespace stages::notables

// The steps of the notables stage, declared for the stage and its tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/bson.h"
#include "stages/notables/notables.h"

namespace stages::notables {

// One row of the triggered rules grouped per session.
struct TriggeredRule {
  std::string ID;                  // "_id": the session id
  std::vector<std::string> Rules;  // "rules"
};

// Rule names per notable id, united over every row read for the id.
using RulesByNotable = std::map<std::string, std::set<std::string>>;

errs::Result<Notable> decodeNotable(const db::View& doc);
// The same from the elements of its fields (nullptr: missing); the errors
// name the document's fields.
errs::Result<Notable> decodeNotable(const db::Element* id, const db::Element* score, const db::Element* type,
                                    const db::Element* rules);
errs::Result<TriggeredRule> decodeTriggeredRule(const db::View& doc);
// Fills the notable lists, their distinct ids and Count from what the passes
// found, failing as the first source's decoding failure. Aborts the run
// (errs::Abort) when the window's collections cannot be listed.
errs::Result<void> loadNotables(db::Context& ctx, const Found& sessions, const Found& assets, Results& r);

// The rules triggered by each notable session (in chunks of ids, over every
// triggered-rule collection of the window), then those of the notable asset
// sequences.
errs::Result<RulesByNotable> rulesPerNotable(db::Context& ctx, const Results& r);

// How many notables have at least one rule of each use case; a notable adds at
// most 1 to a use case.
std::map<std::string, int64_t> countPerUseCase(const RulesByNotable& rules,
                                               const std::map<std::string, std::vector<std::string>>& useCaseRules);

// Every use case of the coverage statistics with its ratio and notable count.
std::map<std::string, activities::Coverage> useCaseCoverages(
    const std::vector<activities::Coverage>& stats, const std::map<std::string, int64_t>& counts,
    logging::Logger& log);

}  // namespace stages::notables

// Notables per use case and the coverage of each use case.
#include <algorithm>

#include "catalogue/coverage.h"
#include "db/chunks.h"
#include "db/db.h"
#include "db/paginate.h"
#include "stages/notables/labels.h"
#include "stages/notables/steps.h"

namespace stages::notables {

namespace {


// Counts, for each use case, the notables that triggered at least one of its rules, and joins
// those counts to the coverage statistics. Rules of notable sessions are read from every
// triggered-rule collection of the window, in chunks of session ids. Each chunk is matched on
// session_id and grouped into a set of rule_ids per session. Notable asset sequences then add the
// rules they carry. countPerUseCase checks each notable's rule set against every use case's rule
// list, and useCaseCoverages copies each statistic with its ratio and count.
std::vector<db::Doc> matchSessions(const std::vector<std::string>& ids) {
  return {db::Doc().Append("$match", db::Doc().Append("session_id", db::Doc().Append("$in", db::Arr::Strings(ids))))};
}

db::Doc groupRulesPerSession() {
  return db::Doc().Append("$group", db::Doc()
                                    .Append("_id", "$session_id")
                                    .Append("rules", db::Doc().Append("$addToSet", "$rule_id")));
}

}  // namespace

errs::Result<TriggeredRule> decodeTriggeredRule(const db::View& doc) {
  auto id = doc.String("_id");
  // A missing or non-text id fails with the decodeTriggeredRule label, as does a bad rule list
  // below.
  if (!id) return errs::Fail(errs::GetDBQueryDecodeError(labels::kDecodeTriggeredRule, id.error()));
  auto rules = doc.Strings("rules");
  if (!rules)
    return errs::Fail(errs::GetDBQueryDecodeError(labels::kDecodeTriggeredRule, rules.error()));
  return TriggeredRule{std::move(*id), std::move(*rules)};
}

// A session near midnight has triggered rules in two day collections, and a
// long id list is sent in several chunks: every row of a notable adds to its
// rules, none replaces what an earlier row gave.
errs::Result<RulesByNotable> rulesPerNotable(db::Context& ctx, const Results& r) {
  const auto collections = ctx.deployment.TriggeredRules();
  if (!collections) return errs::Fail(collections.error());
  RulesByNotable rules;
  const auto chunks = db::ChunkNames(r.NotableSessionIDs);
  const db::Doc group = groupRulesPerSession();
  const db::DecodeFunc<TriggeredRule> decode = decodeTriggeredRule;
  for (const std::string& name : *collections) {
    const db::Collection coll = ctx.client.collection("triggered_rule_db", name);
    for (const auto& chunk : chunks) {
      auto rows = db::Paginate<TriggeredRule>(ctx, coll, matchSessions(chunk), group, decode);
      if (!rows) return errs::Fail(errs::GetPaginateError(labels::kLoadNotablesPerRiskCase, rows.error()));
      // Inserting into the set unites rows: session s1 with {r1} in one day's collection and {r2}
      // in the next ends with {r1, r2}.
      for (TriggeredRule& row : *rows) rules[row.ID].insert(row.Rules.begin(), row.Rules.end());
    }
  }
  // Asset sequences are not read from the triggered-rule collections; their rules come from the
  // notables themselves.
  for (const Notable& asset : r.NotableAssets)
    rules[asset.ID].insert(asset.Rules.begin(), asset.Rules.end());
  return rules;
}

std::map<std::string, int64_t> countPerUseCase(
    const RulesByNotable& rules, const std::map<std::string, std::vector<std::string>>& useCaseRules) {
  std::map<std::string, int64_t> counts;
  for (const auto& entry : rules) {
    const auto& triggered = entry.second;
    for (const auto& [useCase, names] : useCaseRules) {
      bool hit = std::any_of(names.begin(), names.end(),
                             [&](const std::string& n) { return triggered.contains(n); });
      // A notable adds at most 1 to a use case: with rules {a, b} in use case U and a notable that
      // triggered both, any_of gives one hit and counts[U] becomes 1.
      if (hit) ++counts[useCase];
    }
  }
  return counts;
}

std::map<std::string, activities::Coverage> useCaseCoverages(
    const std::vector<activities::Coverage>& stats, const std::map<std::string, int64_t>& counts,
    logging::Logger& log) {
  std::map<std::string, activities::Coverage> out;
  for (const activities::Coverage& c : stats) {
    activities::Coverage copy = c;
    // The ratio compares the activities found with all of the use case's activities, as
    // catalogue::Calculate works it out.
    copy.Value = catalogue::Calculate(int64_t(c.ActivitiesFound.size()),
                                             int64_t(c.Activities.size()), log);
    auto n = counts.find(c.UseCase);
    // A use case with no notables gets 0; counts for use cases absent from the statistics are
    // dropped.
    copy.Count = n == counts.end() ? 0 : n->second;
    out[c.UseCase] = std::move(copy);
  }
  return out;
}

}  // namespace stages::notables

/*
 * Checks the custom-rule step of the use-case catalogue and the mapping from use cases to
 * activities, on in-memory maps, with a model lookup that always fails and a logger captured to
 * text. The rule tests cover which use cases rules may fill, which rules keep event types in the
 * returned list, and the warnings for skipped rules. The mapping test covers activity order and
 * duplicates.
 */
#include "catalogue/use_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace catalogue;
using Names = std::vector<std::string>;

// Every lookup fails, so a rule of any model other than FACT gets no event types, as `modelled`
// shows below.
ModelLookup noModels() {
  return [](const std::string&) -> errs::Result<catalogue::ModelDef> {
    return std::unexpected(errs::Plain("no documents in result"));
  };
}

// Builds a rule that is not nil (the `false`, which `nilRule` below sets) of model FACT, with the
// given category and event types.
CustomRule fact(std::string name, std::string category, Names types) {
  return CustomRule{std::move(name), false, std::move(category),
                    RuleFields{"FACT", std::move(types), std::nullopt}};
}

Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Writes to no outputs and captures every line into `text`, so a test reads its warnings as a
// string.
struct Logged {
  logging::Logger log;
  std::string text;
  Logged() {
    log.SetOutputs({});
    log.CaptureTo(&text);
  }
};

TEST(AddCustomRules, FillEmptyOrMissingUseCasesButNeverConfiguredOnes) {
  // Configured already has events, so r1 leaves it as it is; Empty has none, so rules may fill it.
  UseCaseMap useCases{{"Configured", {"a", "b"}}, {"Empty", {}}};
  std::vector<CustomRule> rules{
      fact("r1", "Configured", {"c"}),
      fact("r2", "Empty", {"c", "d"}),
      fact("r3", "Empty", {"d", "e"}),
      fact("r4", "New", {"x"}),
      fact("r5", "New", {"x", "y"}),
      fact("r6", "", {"ignored"}),
      fact("r7", "Hollow", {}),
  };
  Logged l;
  const std::vector<Rule> kept = addCustomRulesToUseCases(useCases, rules, noModels(), l.log);
  EXPECT_EQ(useCases["Configured"], (Names{"a", "b"}));
  // r2 and r3 both give d, yet it appears once: the fills form a union.
  EXPECT_EQ(sorted(useCases["Empty"]), (Names{"c", "d", "e"}));
  EXPECT_EQ(sorted(useCases["New"]), (Names{"x", "y"}));
  // r7 names no event types yet still creates Hollow, empty, while r6's empty category creates
  // nothing.
  ASSERT_TRUE(useCases.contains("Hollow"));
  EXPECT_TRUE(useCases["Hollow"].empty());
  EXPECT_FALSE(useCases.contains(""));
  EXPECT_EQ(useCases.size(), 4u);
  EXPECT_EQ(l.text, "");  // skipping a configured use case or an empty category says nothing
  // Every rule in order; event types only for those looked into (a rule of a
  // configured use case or of no category is not).
  EXPECT_EQ(kept, (std::vector<Rule>{{"r1", "Configured", std::nullopt},
                                     {"r2", "Empty", Names{"c", "d"}},
                                     {"r3", "Empty", Names{"d", "e"}},
                                     {"r4", "New", Names{"x"}},
                                     {"r5", "New", Names{"x", "y"}},
                                     {"r6", "", std::nullopt},
                                     {"r7", "Hollow", Names{}}}));
}

TEST(AddCustomRules, SkippedRulesAndTheirWarnings) {
  UseCaseMap useCases;
  CustomRule nil{"nilRule", true, std::nullopt, {}};
  CustomRule noCategory{"bare", false, std::nullopt, RuleFields{"FACT", Names{"z"}, std::nullopt}};
  CustomRule missingModel{"modelled", false, "Lost", RuleFields{"gone", std::nullopt, std::nullopt}};
  Logged l;
  const std::vector<Rule> kept =
      addCustomRulesToUseCases(useCases, {nil, noCategory, missingModel}, noModels(), l.log);
  // The nil rule, the rule with no category and the rule whose model is not found all create no
  // use case, yet each is still returned.
  EXPECT_TRUE(useCases.empty());  // a rule whose event types fail creates nothing
  EXPECT_EQ(kept, (std::vector<Rule>{{"nilRule", "", std::nullopt},
                                     {"bare", "", std::nullopt},
                                     {"modelled", "Lost", std::nullopt}}));
  EXPECT_NE(l.text.find("Warning: risk.addCustomRulesToUseCases - Rule for nilRule was nil"),
            std::string::npos);
  EXPECT_NE(l.text.find("Warning: risk.addCustomRulesToUseCases - RuleCategory for rule bare was nil"),
            std::string::npos);
  EXPECT_NE(l.text.find("Model gone for rule modelled was not found in db"), std::string::npos);
}

TEST(AddCustomRules, LogsTheEventsFoundAtDebugLevel) {
  UseCaseMap useCases;
  Logged l;
  l.log.SetLevel(logging::Level::Debug);
  addCustomRulesToUseCases(useCases, {fact("r", "C", {"p", "q"})}, noModels(), l.log);
  EXPECT_NE(l.text.find("Events found for custom rule 'r' with category 'C' are: [p,q]"),
            std::string::npos);
}

TEST(UseCaseToActivityMapping, ActivitiesInCatalogueOrderEachOnce) {
  std::vector<Activity> activities{
      {"Logons", {"a", "b"}},
      {"Wide", {"a", "z"}},
      {"Files", {"f"}},
  };
  UseCaseMap useCases{
      {"Both", {"b", "a"}},
      {"Zed", {"z"}},
      {"Reversed", {"f", "a"}},
      {"Orphan", {"nothing"}},
      {"NoEvents", {}},
  };
  // Each use case gets the activities holding any of its events, once each and in the activities'
  // list order: Reversed's f, a gives Logons, Wide, Files, not Files first, and Orphan and
  // NoEvents keep empty entries.
  UseCaseMap got = loadUseCaseToActivityMapping(useCases, activities);
  EXPECT_EQ(got["Both"], (Names{"Logons", "Wide"}));
  EXPECT_EQ(got["Zed"], (Names{"Wide"}));
  EXPECT_EQ(got["Reversed"], (Names{"Logons", "Wide", "Files"}));
  ASSERT_TRUE(got.contains("Orphan"));
  EXPECT_TRUE(got["Orphan"].empty());
  EXPECT_TRUE(got["NoEvents"].empty());
  EXPECT_EQ(got.size(), useCases.size());
}

}  // namespace

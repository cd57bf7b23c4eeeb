/*
 * Tests the notables steps that count notables per use case, turn catalogue statistics into
 * coverage ratios and report rows, and decode triggered-rule rows. Each test builds its inputs
 * inline and calls one step directly, with no database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds/notables/steps.h"

namespace ds::notables {
namespace {

using Names = std::vector<std::string>;

// "two-of-one" matches two Data Exfiltration rules but adds only 1, and "one-of-each" adds 1 to
// each use case, giving 2 and 1. A use case that no notable reaches gets no entry at all.
TEST(CountPerUseCase, ANotableAddsAtMostOnePerUseCase) {
  RulesByNotable rules{
      {"two-of-one", {"DX-1", "DX-2"}},
      {"one-of-each", {"DX-3", "LM-1"}},
      {"none", {"unrelated"}},
      {"empty", {}},
  };
  std::map<std::string, std::vector<std::string>> useCaseRules{
      {"Data Exfiltration", {"DX-1", "DX-2", "DX-3"}},
      {"Lateral Movement", {"LM-1"}},
      {"No Rules", {}},
  };
  auto counts = countPerUseCase(rules, useCaseRules);
  EXPECT_EQ(counts, (std::map<std::string, int64_t>{{"Data Exfiltration", 2}, {"Lateral Movement", 1}}));
}

TEST(UseCaseCoverages, RatioCountAndTheRows) {
  std::vector<activities::Coverage> stats{
      {"Data Exfiltration", {"File_Activity"}, {"File_Activity", "Usb", "Mail", "Print"}, 0, 0},
      {"Lonely", {}, {}, 0, 0},
  };
  logging::Logger log;
  log.SetOutputs({});
  std::string text;
  log.CaptureTo(&text);
  // Value is the checked share of the events: 1 of 4 gives 0.25. Count comes from the given map.
  // "Not A Use Case" is absent from the statistics and gets no row. "Lonely" has no events, so its
  // whole is 0, the step logs that and gives 0 rather than dividing.
  auto coverages = useCaseCoverages(stats, {{"Data Exfiltration", 3}, {"Not A Use Case", 9}}, log);
  ASSERT_EQ(coverages.size(), 2u);  // names that are no use case get no row
  EXPECT_DOUBLE_EQ(coverages["Data Exfiltration"].Value, 0.25);
  EXPECT_EQ(coverages["Data Exfiltration"].Count, 3);
  EXPECT_EQ(coverages["Lonely"].Value, 0);
  EXPECT_EQ(coverages["Lonely"].Count, 0);
  EXPECT_NE(text.find("The whole value was 0, so returning 0 for coverage."), std::string::npos);

  // Each row's ID is the display name lower-cased with spaces turned into hyphens. Its events keep
  // catalogue order, and an event is Checked when it was among the use case's observed events.
  auto rows = loadRiskStats(coverages);
  ASSERT_EQ(rows.size(), 2u);
  const report::risk::RiskStat& dx = rows[0];
  EXPECT_EQ(dx.ID, "data-exfiltration");
  EXPECT_EQ(dx.Display, "Data Exfiltration");
  EXPECT_DOUBLE_EQ(dx.Coverage, 0.25);
  EXPECT_EQ(dx.Count, 3);
  ASSERT_EQ(dx.Events.size(), 4u);  // catalogue order, one checked
  EXPECT_EQ(dx.Events[0].ID, "file-activity");
  EXPECT_EQ(dx.Events[0].Display, "File_Activity");
  EXPECT_TRUE(dx.Events[0].Checked);
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(dx.Events[i].Checked) << i;
  EXPECT_TRUE(rows[1].Events.empty());
}

TEST(LoadRiskStats, NoUseCaseGivesAnEmptyList) {
  EXPECT_TRUE(loadRiskStats({}).empty());
}

// An int32 "_id" cannot be decoded, and the error keeps the step's prefix. rfind(..., 0) == 0
// tests that the text starts with it.
TEST(DecodeTriggeredRule, BadRowsGiveTheComposedError) {
  auto good = decodeTriggeredRule(View(Doc().Append("_id", "s").Append("rules", Arr::Strings({"a"})).get()));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Rules, (Names{"a"}));
  auto bad = decodeTriggeredRule(View(Doc().Append("_id", int32_t{5}).get()));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text.rfind(
                "Error: notables.decodeTriggeredRule - Database query result decoding failed: ", 0),
            0u);
}

}  // namespace
}  // namespace ds::notables

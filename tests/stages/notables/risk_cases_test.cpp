/*
 * Unit tests for the notables steps that turn rules per notable into counts per use case, those
 * counts into coverage rows, and one triggered-rule row into a decoded value or an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/notables/steps.h"

namespace stages::notables {
namespace {

using Names = std::vector<std::string>;

// two-of-one matches DX twice but adds 1, and one-of-each adds 1 to each, giving DX 2 and LM 1.
// Use cases no notable matches, like No Rules, get no entry at all.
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

TEST(UseCaseCoverages, RatioAndCount) {
  std::vector<activities::Coverage> stats{
      {"Data Exfiltration", {"File_Activity"}, {"File_Activity", "Usb", "Mail", "Print"}, 0, 0},
      {"Lonely", {}, {}, 0, 0},
  };
  logging::Logger log;
  log.SetOutputs({});
  std::string text;
  log.CaptureTo(&text);
  // Rows come only from the stats, so "Not A Use Case" and its 9 are dropped. Lonely has no count
  // and gets 0, and its empty lists give Value 0 with the logged warning.
  auto coverages = useCaseCoverages(stats, {{"Data Exfiltration", 3}, {"Not A Use Case", 9}}, log);
  ASSERT_EQ(coverages.size(), 2u);  // names that are no use case get no row
  EXPECT_DOUBLE_EQ(coverages["Data Exfiltration"].Value, 0.25);
  EXPECT_EQ(coverages["Data Exfiltration"].Count, 3);
  EXPECT_EQ(coverages["Lonely"].Value, 0);
  EXPECT_EQ(coverages["Lonely"].Count, 0);
  EXPECT_NE(text.find("The whole value was 0, so returning 0 for coverage."), std::string::npos);
}

TEST(DecodeTriggeredRule, BadRowsGiveTheComposedError) {
  auto good = decodeTriggeredRule(db::View(db::Doc().Append("_id", "s").Append("rules", db::Arr::Strings({"a"})).get()));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Rules, (Names{"a"}));
  auto bad = decodeTriggeredRule(db::View(db::Doc().Append("_id", int32_t{5}).get()));
  ASSERT_FALSE(bad);
  // rfind at position 0 checks that the text starts with the composed prefix, leaving the
  // decoder's own detail after it unchecked.
  EXPECT_EQ(bad.error().text.rfind(
                "Error: notables.decodeTriggeredRule - Database query result decoding failed: ", 0),
            0u);
}

}  // namespace
}  // namespace stages::notables

/*
 * Checks view::Compare, which matches the rows of two reports and yields a Trend: before and after
 * for each figure, coverage changes per use case, rows new and gone, the relation of the two
 * windows, and whether the customer is the same. ViewDemoTrend compares the demo fixture with the
 * earlier one, newer first, while the other tests edit the empty fixture. One test ties
 * view::kFigures, index by index, to the int64_t fields of document::Stats that
 * document::fields::ForEachField visits.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reports.h"
#include "document/report_fields.h"
#include "view/trend.h"
#include "view/fix.h"
#include "view/outputs.h"
#include "view/texts.h"

namespace {

using nlohmann::json;
using ::testing::ElementsAre;

std::vector<std::string> Names(const std::vector<view::Row>& rows) {
  std::vector<std::string> names;
  // Population rows carry a type and show as "name (type)"; rows with an empty Type keep the bare
  // name.
  for (const auto& r : rows) names.push_back(r.Type.empty() ? r.Name : r.Name + " (" + r.Type + ")");
  return names;
}

class ViewDemoTrend : public ::testing::Test {
 protected:
  // Members are initialized in declaration order, so t is computed only after now and earlier are
  // loaded; putting t first would compare reports not yet read.
  view::Report now = viewtest::Load("demo");
  view::Report earlier = viewtest::Load("earlier");
  view::Trend t = view::Compare(now, earlier);
};

TEST_F(ViewDemoTrend, EveryFigureBeforeAndAfter) {
  struct Row {
    const char* key;
    int64_t before, after;
  };
  const Row expected[] = {{"Events", 118204, 129976}, {"Users", 281, 288},
                          {"Monitored users", 249, 267},    {"Sessions and asset sequences", 3890, 4073},
                          {"Notables", 231, 197},          {"Entities", 195, 195},
                          {"Monitored entities", 171, 180}};
  // Figures are checked by index, so the count and the order of t.Figures both matter.
  ASSERT_EQ(t.Figures.size(), std::size(expected));
  for (size_t i = 0; i < t.Figures.size(); ++i) {
    EXPECT_STREQ(t.Figures[i].Of->Label, expected[i].key);
    EXPECT_EQ(t.Figures[i].Before, expected[i].before) << expected[i].key;
    EXPECT_EQ(t.Figures[i].After, expected[i].after) << expected[i].key;
  }
  // 0.0158 GB before, 17.308... MB now: compared in bytes.
  EXPECT_DOUBLE_EQ(t.VolumeBytesBefore, 15.8e6);
  // 17,308,241 bytes, which the summary rounds to 17.31 MB.
  EXPECT_DOUBLE_EQ(t.VolumeBytesAfter, 17308241.266666666);
}

// Every count of the report's general statistics is a figure of the view,
// in the report's order: a figure the report gains is not left out.
TEST(ViewFigures, EveryCountOfTheReportInItsOrder) {
  std::vector<int64_t document::Stats::*> counts;
  document::fields::ForEachField<document::Stats>([&](const auto& f) {
    // Only the fields whose member pointer is int64_t Stats::* are counted; fields of other types
    // are skipped at compile time.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f.Member)>, int64_t document::Stats::*>)
      counts.push_back(f.Member);
  });
  ASSERT_EQ(counts.size(), std::size(view::kFigures));
  // Member pointers compare equal only when they name the same field, so figure i must read the
  // report's i-th count.
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_TRUE(view::kFigures[i].Value == counts[i]) << i;
}

TEST_F(ViewDemoTrend, RowsNewAndGone) {
  EXPECT_THAT(Names(t.NewUseCases), ElementsAre("Cloud Application Misuse"));
  EXPECT_THAT(Names(t.GoneUseCases), ElementsAre("Legacy VPN Abuse"));
  EXPECT_THAT(Names(t.NewPopulations), ElementsAre("research (users)"));
  EXPECT_THAT(Names(t.GonePopulations), ElementsAre("interns (users)"));
  EXPECT_THAT(Names(t.NewApplications), ElementsAre());
  EXPECT_THAT(Names(t.GoneApplications), ElementsAre("Teams"));
  EXPECT_THAT(Names(t.NewActivities), ElementsAre("Authentication"));
  EXPECT_THAT(Names(t.GoneActivities), ElementsAre("Physical Security"));
  // The demo has 14 use cases and one is new, so 13 are matched with the earlier report.
  EXPECT_EQ(t.UseCases.size(), 13u);
  EXPECT_EQ(t.Populations.size(), 13u);
  EXPECT_EQ(t.Applications.size(), 12u);
}

// Coverage is a fraction; data-exfiltration goes from 1 to 2/3 when Email is no longer observed.
TEST_F(ViewDemoTrend, CoverageChangesWithTheActivitiesBehindThem) {
  struct Row {
    const char* id;
    double before, after;
    std::vector<std::string> nowObserved, noLonger;
  };
  const Row expected[] = {
      {"physical-access", 1, 0, {}, {"Physical Security"}},
      {"data-exfiltration", 1, 2.0 / 3, {}, {"Email"}},
      {"insider-threat", 1.0 / 3, 2.0 / 3, {"Database Access"}, {}},
      {"brute-force", 1, 1, {}, {}},
  };
  for (const Row& e : expected) {
    SCOPED_TRACE(e.id);
    auto it = std::find_if(t.UseCases.begin(), t.UseCases.end(),
                           [&](const view::CoverageChange& c) { return c.ID == e.id; });
    // ASSERT_NE ends the whole test, not only this case, when a use case is missing.
    ASSERT_NE(it, t.UseCases.end());
    EXPECT_NEAR(it->Before, e.before, 1e-9);
    EXPECT_NEAR(it->After, e.after, 1e-9);
    EXPECT_EQ(it->NowObserved, e.nowObserved);
    EXPECT_EQ(it->NoLongerObserved, e.noLonger);
  }
  // Found without a check: brute-force is one of the cases asserted present above.
  const auto brute = std::find_if(t.UseCases.begin(), t.UseCases.end(),
                                  [](const view::CoverageChange& c) { return c.ID == "brute-force"; });
  EXPECT_EQ(brute->NotablesBefore, 55);
  EXPECT_EQ(brute->NotablesAfter, 42);
}

// Rows are matched by what names them, not by their place or display text.
TEST(ViewTrend, RowsMatchByTheirKeys) {
  json before = viewtest::Fixture("empty"), after = viewtest::Fixture("empty");
  // A population is keyed by its type and its name together.
  const auto pop = [](const char* type, const char* name, int active) {
    return json{{"popType", type}, {"name", name}, {"active", active}, {"monitored", 0}, {"count", 0}, {"coverage", 0}};
  };
  // A use case is keyed by its id; its display text is not part of the key.
  const auto uc = [](const char* id, const char* display) {
    return json{{"id", id}, {"display", display}, {"coverage", 0}, {"count", 0}, {"events", json::array()}};
  };
  // "Admins" as users before, as entities now: one gone, one new.
  before["populationsOfInterest"] = {pop("users", "Admins", 3), pop("users", "Staff", 10)};
  // Staff is matched in both reports, so its Active goes from 10 to 12, while Admins changed type.
  after["populationsOfInterest"] = {pop("users", "Staff", 12), pop("entities", "Admins", 2)};
  // A use case renamed keeps its id: the same row.
  before["riskStatistics"] = {uc("a", "Old name"), uc("b", "B")};
  // The order is swapped and a display text changed, yet both use cases are still matched.
  after["riskStatistics"] = {uc("b", "B"), uc("a", "New name")};
  before["applicationUserCounts"] = {{{"name", "Mail"}, {"count", 3}}};
  // Application names are compared case-sensitively, so "Mail" and "mail" are different rows.
  after["applicationUserCounts"] = {{{"name", "mail"}, {"count", 3}}};

  const view::Trend t = view::Compare(viewtest::Read(after), viewtest::Read(before));
  EXPECT_THAT(Names(t.NewPopulations), ElementsAre("Admins (entities)"));
  EXPECT_THAT(Names(t.GonePopulations), ElementsAre("Admins (users)"));
  ASSERT_EQ(t.Populations.size(), 1u);
  EXPECT_EQ(t.Populations[0].Before.Active, 10);
  EXPECT_EQ(t.Populations[0].After.Active, 12);
  EXPECT_TRUE(t.NewUseCases.empty());
  EXPECT_TRUE(t.GoneUseCases.empty());
  ASSERT_EQ(t.UseCases.size(), 2u);
  // The matched rows follow the newer report's order, b then a, and take the newer display text.
  EXPECT_EQ(t.UseCases[1].Display, "New name");
  EXPECT_THAT(Names(t.NewApplications), ElementsAre("mail"));
  EXPECT_THAT(Names(t.GoneApplications), ElementsAre("Mail"));
}

// Windows and deployments are compared all the same; the trend says how
// they relate.
TEST(ViewTrend, WhatIsCompared) {
  struct Case {
    const char *nowFrom, *nowTo, *earlierFrom, *earlierTo;
    view::WindowRelation relation;
  };
  using R = view::WindowRelation;
  const Case cases[] = {
      {"Nov 15, 2026", "Dec 15, 2026", "Oct 16, 2026", "Nov 15, 2026", R::Before},
      {"Jan 05, 2027", "Feb 04, 2027", "Dec 06, 2026", "Jan 05, 2027", R::Before},
      {"Nov 15, 2026", "Dec 15, 2026", "Nov 01, 2026", "Dec 01, 2026", R::Overlapping},
      {"Nov 15, 2026", "Dec 15, 2026", "Nov 15, 2026", "Dec 15, 2026", R::Same},
      {"Nov 15, 2026", "Dec 15, 2026", "Nov 15, 2026", "Dec 16, 2026", R::Overlapping},
      {"Nov 15, 2026", "Dec 15, 2026", "Dec 15, 2026", "Jan 14, 2027", R::After},
      // A one-digit day, as a person may write it, is read all the same.
      {"Nov 15, 2026", "Dec 15, 2026", "Nov 5, 2026", "Dec 5, 2026", R::Overlapping},
      {"Nov 15, 2026", "Dec 15, 2026", "last month", "Nov 15, 2026", R::Unknown},
      {"Nov 15, 2026", "Dec 15, 2026", "Feb 30, 2026", "Mar 15, 2026", R::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.earlierFrom) + " - " + c.earlierTo);
    json now = viewtest::Fixture("empty"), earlier = viewtest::Fixture("empty");
    now["metadata"]["timeRange"] = {c.nowFrom, c.nowTo};
    earlier["metadata"]["timeRange"] = {c.earlierFrom, c.earlierTo};
    const view::Trend t = view::Compare(viewtest::Read(now), viewtest::Read(earlier));
    EXPECT_EQ(t.Window, c.relation);
    // The relation text is empty only for Before; every other relation is explained in words.
    EXPECT_EQ(view::RelationText(t).empty(), c.relation == R::Before);
  }

  json other = viewtest::Fixture("empty");
  other["metadata"]["customerName"] = "Other Corp";
  const view::Report now = viewtest::Load("empty");
  const view::Trend t = view::Compare(now, viewtest::Read(other));
  // Only the customer name differs, and that alone makes SameCustomer false.
  EXPECT_FALSE(t.SameCustomer);
  EXPECT_EQ(view::ComparedText(t, now),
            "Compared with the report for Nov 15, 2026 – Dec 15, 2026. That report is of another "
            "deployment: \"Other Corp\", this one of \"Example Corp\".");
}

}  // namespace

// Which day-named and event collections a window selects.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "db/db.h"
#include "support/testdb.h"

namespace {

using testsupport::Utc;

// container_<date>_collection for every day from `first` on, `days` of them.
std::vector<std::string> ContainerDays(const std::string& first, int days) {
  std::vector<std::string> names;
  scope::Instant day = Utc(first);
  for (int i = 0; i < days; ++i, day = scope::AddDays(day, 1)) {
    names.push_back(fmt::format("container_{}_collection", scope::ToDate(day)));
  }
  return names;
}

TEST(FilterDatedColsByScope, FullWindowTakesEveryDayBeforeToNewestFirst) {
  scope::Window w{Utc("2024-02-04"), Utc("2024-03-05")};
  auto names = ContainerDays("2024-02-04", 31);  // up to and including 2024-03-05
  names.push_back("container_collection");
  auto got = db::FilterDatedColsByScope(w, names, "container_?_collection");
  ASSERT_EQ(got.size(), 30u);
  EXPECT_EQ(got.front(), "container_20240304_collection");
  EXPECT_EQ(got.back(), "container_20240204_collection");
  EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));
}

TEST(FilterDatedColsByScope, TakesOnlyExactNamesOfTheTemplate) {
  scope::Window w{Utc("2024-03-01"), Utc("2024-03-03")};
  std::vector<std::string> names{"container_20240301_collection", "container_20240301_collection_x",
                                 "asset_sequence_20240302_collection",
                                 "triggered_rules_20240302_collection",
                                 "triggered_rule_20240301_collection"};
  EXPECT_EQ(db::FilterDatedColsByScope(w, names, "container_?_collection"),
            std::vector<std::string>{"container_20240301_collection"});
  EXPECT_EQ(db::FilterDatedColsByScope(w, names, "triggered_rules_?_collection"),
            std::vector<std::string>{"triggered_rules_20240302_collection"});
}

TEST(FilterDatedColsByScope, EmptyWindowTakesNoDay) {
  scope::Window w{Utc("2024-03-01"), Utc("2024-03-01")};
  EXPECT_TRUE(db::FilterDatedColsByScope(w, ContainerDays("2024-02-25", 10), "container_?_collection")
                  .empty());
}

TEST(FilterDatedColsByScope, DaysCountedFromNowSkipTheDayOfTo) {
  // To "NOW" at 14:07, From 3 days earlier at the same clock time.
  scope::Instant to{Utc("2024-03-05").ms + (14 * 3600 + 7 * 60) * 1000};
  scope::Window w{scope::AddDays(to, -3), to};
  auto got = db::FilterDatedColsByScope(w, ContainerDays("2024-02-28", 10), "container_?_collection");
  EXPECT_EQ(got, (std::vector<std::string>{"container_20240304_collection",
                                           "container_20240303_collection",
                                           "container_20240302_collection"}));
}

TEST(FilterEventColsByScope, KeepsSeventeenCharacterNamesDatedInsideTheWindow) {
  struct Case {
    const char* what;
    scope::Window window;
    std::vector<std::string> names;
    std::vector<std::string> want;
  };
  const int64_t hour = 3600 * 1000;
  scope::Instant from = Utc("2024-03-01"), to = Utc("2024-03-03");
  std::vector<Case> cases{
      {"both ends at midnight are kept, newest first",
       {from, to},
       {"events_20240301_a", "events_20240302_b", "events_20240303_c", "events_20240304_d"},
       {"events_20240303_c", "events_20240302_b", "events_20240301_a"}},
      {"From after the first day's midnight drops that day",
       {scope::Instant{from.ms + hour}, to},
       {"events_20240301_a", "events_20240302_b"},
       {"events_20240302_b"}},
      {"To before the last day's midnight drops that day",
       {from, scope::Instant{to.ms - 1}},
       {"events_20240302_b", "events_20240303_c"},
       {"events_20240302_b"}},
      {"other lengths are never kept",
       {from, to},
       {"event_20240302_b", "eventss_20240302_bb", "events_20240302", "x"},
       {}},
      {"first seven and last two characters are not examined",
       {from, to},
       {"1234567202403029z"},
       {"1234567202403029z"}},
      {"dates that are not calendar dates are left out",
       {Utc("2023-01-01"), Utc("2025-01-01")},
       {"events_20240230_a", "events_20241301_a", "events_20240229_a", "events_2024030x_a",
        "events_+2024030_a"},
       {"events_20240229_a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::FilterEventColsByScope(c.window, c.names), c.want) << c.what;
  }
}

// The date a collection is named for, which the run record counts it on.
TEST(CollectionMidnight, TheDateOfADayNamedOrEventCollection) {
  const int64_t mar5 = Utc("2024-03-05").ms;
  const struct {
    const char* name;
    std::optional<int64_t> dated, event;
  } cases[] = {
      {"container_20240305_collection", mar5, std::nullopt},
      {"container_20240230_collection", std::nullopt, std::nullopt},  // no such date
      {"container_2024035_collection", std::nullopt, std::nullopt},
      {"container_collection", std::nullopt, std::nullopt},
      {"xcontainer_20240305_collection", std::nullopt, std::nullopt},
      {"evtcol_20240305_0", std::nullopt, mar5},
      {"evtcol_20240305_12", std::nullopt, std::nullopt},  // the date is read at a fixed place
      {"events_2024030", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::DatedCollectionMidnight("container_?_collection", c.name), c.dated) << c.name;
    EXPECT_EQ(db::EventCollectionMidnight(c.name), c.event) << c.name;
  }
}

}  // namespace

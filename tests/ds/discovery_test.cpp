// The window's collections, read from the test database.
#include <gtest/gtest.h>

#include "ds/ds.h"
#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

// A window from 2024-03-01 to 2024-03-04, so the dated names inside it are 20240301 to 20240303.
const scope::Window kWindow{Utc("2024-03-01"), Utc("2024-03-04")};

// Container collections from 2024-03-02 on (the window's first day has none);
// asset sequences for every day.
const char* kFixture = R"({
  "container_db": {"container_20240302_collection": [], "container_20240303_collection": [],
                   "container_collection": []},
  "entity_sequence_db": {"asset_sequence_20240301_collection": [],
                         "asset_sequence_20240302_collection": []},
  "event_db": {"events_20240302_a": [{"x": 1}], "events_20240309_a": [{"x": 1}],
               "events_2024030_a": [{"x": 1}]}
})";

// The search resumes one character after each match, so overlapping matches are also counted.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Results come newest first. container_db has no collection for the first day, 20240301, so the
// undated container_collection is added last and the inclusion is logged.
TEST(GetDatedCollectionsInScope, FallsBackWhenTheFirstDayHasNoCollection) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto containers = ds::GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                                   "container_?_collection");
  ASSERT_TRUE(containers) << containers.error().text;
  EXPECT_EQ(*containers, (std::vector<std::string>{"container_20240303_collection",
                                                   "container_20240302_collection",
                                                   "container_collection"}));
  EXPECT_NE(env.logText.find("Including container_collection in collections to search"),
            std::string::npos);
  // Here the first day's collection exists, so the two dated names are returned without the
  // undated one.
  auto assets = ds::GetDatedCollectionsInScope(ctx, "entity_sequence_db",
                                               "asset_sequence_collection",
                                               "asset_sequence_?_collection");
  ASSERT_TRUE(assets) << assets.error().text;
  EXPECT_EQ(*assets, (std::vector<std::string>{"asset_sequence_20240302_collection",
                                               "asset_sequence_20240301_collection"}));
  // A database that does not exist: only the collection without a date.
  auto none = ds::GetDatedCollectionsInScope(ctx, "triggered_rule_db", "triggered_rule_collection",
                                             "triggered_rules_?_collection");
  EXPECT_EQ(*none, std::vector<std::string>{"triggered_rule_collection"});
}

// The "Detected version >= 48.6" note is written at most once per run, however many calls follow.
TEST(GetDatedCollectionsInScope, VersionNoteIsDecidedByTheFirstCallAlone) {
  TestDb db(kFixture);
  {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(ds::GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                                 "container_?_collection"));
    }
    EXPECT_EQ(Occurrences(env.logText, "Detected version >= 48.6"), 1u) << env.logText;
  }
  {
    // First call finds nothing: no note, even when later calls find some.
    Env env(db, kWindow);
    auto ctx = env.ctx();
    ASSERT_TRUE(ds::GetDatedCollectionsInScope(ctx, "triggered_rule_db",
                                               "triggered_rule_collection",
                                               "triggered_rules_?_collection"));
    ASSERT_TRUE(ds::GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                               "container_?_collection"));
    EXPECT_EQ(Occurrences(env.logText, "Detected version"), 0u) << env.logText;
    // State's testv486 still ends true, even though no note was written.
    EXPECT_TRUE(env.state.testv486);
  }
}

// 20240309 is outside the window and "2024030" is not a full date, so only events_20240302_a is
// kept.
TEST(GetEventDBCollectionsInScope, KeepsTheWindowsEventCollections) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto got = ds::GetEventDBCollectionsInScope(ctx, "event_db");
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_EQ(*got, std::vector<std::string>{"events_20240302_a"});
}

TEST(Discovery, ListingFailuresComeBackComposed) {
  TestDb db(kFixture);
  // Fail points are set on the test server, so this test is skipped against a real deployment.
  if (db.real()) GTEST_SKIP() << "needs fail points";
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "alwaysOn",
                   "data": {"failCommands": ["listCollections"], "errorCode": 2, "errmsg": "boom"}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto dated = ds::GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                              "container_?_collection");
  ASSERT_FALSE(dated);
  // The driver's errmsg "boom" is wrapped with the function's name and "Database query failed".
  EXPECT_EQ(dated.error().text, "Error: ds.GetDatedCollectionsInScope - Database query failed: boom");
  // A failed listing must leave the version flag unset.
  EXPECT_FALSE(env.state.testv486);
  auto events = ds::GetEventDBCollectionsInScope(ctx, "event_db");
  ASSERT_FALSE(events);
  EXPECT_EQ(events.error().text,
            "Error: ds.GetEventDBCollectionsInScope - Database query failed: boom");
}

}  // namespace

// The window's collections as the deployment object finds them in the test
// database.
#include <gtest/gtest.h>

#include "db/db.h"
#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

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

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Deployment, FallsBackWhenTheFirstDayHasNoCollection) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  db::Deployment& deployment = *env.deployment;
  auto containers = deployment.Dated(db::kSessions);
  ASSERT_TRUE(containers) << containers.error().text;
  EXPECT_EQ(*containers, (std::vector<std::string>{"container_20240303_collection",
                                                   "container_20240302_collection",
                                                   "container_collection"}));
  EXPECT_NE(env.logText.find("Including container_collection in collections to search"),
            std::string::npos);
  auto assets = deployment.Dated(db::kAssetSequences);
  ASSERT_TRUE(assets) << assets.error().text;
  EXPECT_EQ(*assets, (std::vector<std::string>{"asset_sequence_20240302_collection",
                                               "asset_sequence_20240301_collection"}));
  // A database that does not exist: only the collection without a date.
  auto none = deployment.Dated(db::kTriggeredRules);
  EXPECT_EQ(*none, std::vector<std::string>{"triggered_rule_collection"});
}

TEST(Deployment, VersionNoteIsDecidedByTheFirstLookupAlone) {
  TestDb db(kFixture);
  {
    Env env(db, kWindow);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(env.deployment->Dated(db::kSessions));
    EXPECT_EQ(Occurrences(env.logText, "Detected version >= 48.6"), 1u) << env.logText;
  }
  {
    // First call finds nothing: no note, even when later calls find some.
    Env env(db, kWindow);
    ASSERT_TRUE(env.deployment->Dated(db::kTriggeredRules));
    ASSERT_TRUE(env.deployment->Dated(db::kSessions));
    EXPECT_EQ(Occurrences(env.logText, "Detected version"), 0u) << env.logText;
  }
}

TEST(Deployment, KeepsTheWindowsEventCollections) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto got = env.deployment->Events();
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_EQ(*got, std::vector<std::string>{"events_20240302_a"});
}

TEST(Deployment, ListingFailuresComeBackComposedOrAbort) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "needs fail points";
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": {"times": 5},
                   "data": {"failCommands": ["listCollections"], "errorCode": 2, "errmsg": "boom"}})");
  Env env(db, kWindow);
  db::Deployment& deployment = *env.deployment;
  auto dated = deployment.Dated(db::kSessions);
  ASSERT_FALSE(dated);
  EXPECT_EQ(dated.error().text, "Error: ds.GetDatedCollectionsInScope - Database query failed: boom");
  auto events = deployment.Events();
  ASSERT_FALSE(events);
  EXPECT_EQ(events.error().text,
            "Error: ds.GetEventDBCollectionsInScope - Database query failed: boom");
  const std::pair<errs::Result<std::vector<std::string>> (db::Deployment::*)(), const char*> aborts[] = {
      {&db::Deployment::Sessions, "failed to get dated container collections in scope"},
      {&db::Deployment::AssetSequences, "failed to get dated asset sequence collections in scope"},
      {&db::Deployment::TriggeredRules, "failed to get dated triggered rules collections in scope"},
  };
  for (const auto& [lookup, text] : aborts) {
    auto r = (deployment.*lookup)();
    ASSERT_FALSE(r) << "no abort: " << text;
    EXPECT_EQ(r.error().kind, errs::Kind::Abort);
    EXPECT_EQ(r.error().text, text);
  }
  // A failed listing is not kept: once the server answers, the lookup works,
  // and the note is decided by that first answered lookup.
  auto later = deployment.Dated(db::kSessions);
  ASSERT_TRUE(later) << later.error().text;
  EXPECT_EQ(later->size(), 3u);
  EXPECT_EQ(Occurrences(env.logText, "Detected version >= 48.6"), 1u) << env.logText;
}

TEST(Deployment, ListsEachDatabaseOnceForEveryLookup) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "needs the command record";
  Env env(db, kWindow);
  db::Deployment& deployment = *env.deployment;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(deployment.Dated(db::kSessions));
    ASSERT_TRUE(deployment.Dated(db::kAssetSequences));
    ASSERT_TRUE(deployment.Events());
    ASSERT_TRUE(deployment.Collections("container_db"));
  }
  EXPECT_EQ(db.CountCommands("listCollections"), 3);
  // The fall-back note is written for every lookup that reads the collection
  // without a date, as each of them searches it.
  EXPECT_EQ(Occurrences(env.logText, "Including container_collection in collections to search"), 3u);
}

TEST(WindowFilter, StartIncludedEndExcludedAsLongs) {
  EXPECT_EQ(db::WindowFilter(kWindow).ToJson(),
            R"({ "$gte" : 1709251200000, "$lt" : 1709510400000 })");
  EXPECT_EQ(db::Deployment::NotableFilter().ToJson(), R"({ "$gte" : 90 })");
}

TEST(FirstKeptDay, TheOldestDayNamedCollectionOfAnyKind) {
  struct Case {
    std::string fixture;
    std::optional<std::string> first;
  } cases[] = {
      // The oldest of every kind; other names and an empty collection
      // without a date do not count.
      {kFixture, "20240301"},
      {R"({"container_db": {"container_20240305_collection": [], "container_2024030_collection": []},
           "triggered_rule_db": {"triggered_rules_20240304_collection": [],
                                 "triggered_rule_collection": []}})",
       "20240304"},
      // Older days may lie in the collection without a date.
      {R"({"container_db": {"container_20240305_collection": [], "container_collection": [{"x": 1}]}})",
       std::nullopt},
      {R"({"asset_db": {"asset_collection": [{"x": 1}]}})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TestDb db(c.fixture);
    Env env(db, kWindow);
    db::Context ctx = env.ctx();
    auto first = db::FirstKeptDay(ctx);
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_EQ(*first, c.first);
  }
}

}  // namespace

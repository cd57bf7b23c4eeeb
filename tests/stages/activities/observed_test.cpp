// The activities stage and its lookups against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "stages/activities/activities.h"
#include "support/testdb.h"

namespace stages::activities {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// 1709510400000 is the window's start, 1709596800000 its end.
const char* kFixture = R"({
  "container_db": {"container_20240304_collection": [
    {"_id": "s1", "sequence_type": "session", "user": "alice",
     "login_time": {"$numberLong": "1709510400000"},
     "event_types_with_counters": {"logon": 3, "mystery": 2}},
    {"_id": "s2", "sequence_type": "web", "user": "bob",
     "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"file-read": 4}},
    {"_id": "s3", "sequence_type": "session", "user": "alice",
     "login_time": {"$numberLong": "1709596800000"},
     "event_types_with_counters": {"logon": 100}},
    {"_id": "s4", "sequence_type": "hr", "user": "alice",
     "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"logon": 1000}},
    {"_id": "s5", "sequence_type": "endpoint", "user": "carol",
     "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"vpn": 0}}
  ]},
  "entity_sequence_db": {"asset_sequence_20240304_collection": [
    {"_id": "a1", "entity_name": "asset", "entity_value": "h1",
     "day": {"$numberLong": "1709510400000"},
     "event_types_with_counters": {"file-read": 6, "noise": 9}},
    {"_id": "a2", "entity_name": "user", "entity_value": "h1",
     "day": {"$numberLong": "1709510400000"},
     "event_types_with_counters": {"file-read": 500}}
  ]},
  "event_db": {"evtcol_20240304_0": [
    {"b": "vpn"},
    {"b": "vpn", "a": 1},
    {"b": "logon", "entity_asset_id": "x"}
  ]}
})";

catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon"}},
                  {"Remote Access", {"vpn"}},
                  {"File_Activity", {"file-read", "noise"}}};
  r.FilteredOutActivities = {"noise"};
  r.UseCaseToActivity = {{"Access", {"Logons", "Remote Access"}}, {"Lonely", {}}};
  return r;
}

bool anyCommandMentions(const TestDb& db, const std::string& text) {
  for (const std::string& line : db.Commands())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(ActivitiesLoad, SessionsAndAssetsMergedWithoutEventsOutsideSequences) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = Load(ctx, catalogue());
  ASSERT_TRUE(r) << r.error().text;
  const auto& observed = r->ObservedActivities;
  // "Other" (mystery) is left out; the counter of 0 keeps Remote Access in.
  EXPECT_EQ(observed.size(), 3u);
  EXPECT_FALSE(observed.contains("Other"));
  EXPECT_EQ(observed.at("Logons").Count, 3);  // window start counts, its end does not
  EXPECT_EQ(observed.at("Remote Access").Count, 0);
  EXPECT_EQ(observed.at("File_Activity").Count, 10);  // 4 from a session, 6 from an asset
  EXPECT_EQ(observed.at("File_Activity").EventToCount.at("file-read"), 10);
  EXPECT_EQ(observed.at("File_Activity").Events, (Names{"file-read"}));
  EXPECT_EQ(r->Count, 13);

  ASSERT_EQ(r->ObservedActivitiesCoverageStats.size(), 2u);
  for (const Coverage& c : r->ObservedActivitiesCoverageStats) {
    if (c.UseCase == "Access") {
      EXPECT_EQ(c.ActivitiesFound, (Names{"Logons"}));
      EXPECT_EQ(c.Activities, (Names{"Logons", "Remote Access"}));
    } else {
      EXPECT_TRUE(c.ActivitiesFound.empty());
    }
    EXPECT_EQ(c.Value, 0);
    EXPECT_EQ(c.Count, 0);
  }
  if (db.real()) return;
  EXPECT_FALSE(anyCommandMentions(db, "\"db\": \"event_db\""));
  EXPECT_EQ(env.logText.find("non-sequenced"), std::string::npos);
  // Only the counters and the field that gives the day cross the network.
  EXPECT_TRUE(anyCommandMentions(
      db, "{\"$project\": {\"_id\": 0, \"login_time\": 1, \"event_types_with_counters\": 1}}"));
  EXPECT_TRUE(
      anyCommandMentions(db, "{\"$project\": {\"_id\": 0, \"day\": 1, \"event_types_with_counters\": 1}}"));
}

TEST(ActivitiesLoad, SearchEventsAddsEventsOutsideAnySequence) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  env.conf.Environment.SearchEvents = true;
  auto ctx = env.ctx();
  auto r = Load(ctx, catalogue());
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->ObservedActivities.at("Remote Access").Count, 1);
  EXPECT_EQ(r->ObservedActivities.at("Logons").Count, 3);
  EXPECT_EQ(r->Count, 14);
  EXPECT_NE(env.logText.find("Activity detected from non-sequenced events: Remote Access"),
            std::string::npos);
  EXPECT_NE(env.logText.find("vpn - 1 events"), std::string::npos);
}

TEST(ActivitiesLoad, FailuresOfTheQueries) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                     "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})");
    auto r = Load(ctx, catalogue());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text,
              "Error: activities.getObserved - Could not paginate: "
              "Error: ds.Paginate - Database query failed: boom");
  }
  {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                     "data":{"failCommands":["listCollections"],"errorCode":2,"errmsg":"boom"}})");
    auto r = Load(ctx, catalogue());
    ASSERT_FALSE(r) << "no abort";
    EXPECT_EQ(r.error().kind, errs::Kind::Abort);
    EXPECT_EQ(r.error().text, "failed to get dated container collections in scope");
  }
}

const Names kSessions{"container_20240304_collection"};

// What a table pass hands over: per member field (its texts joined by "|"),
// the summed counters per event type.
using Rows = std::map<std::string, std::map<std::string, int64_t>>;

MemberCounters collect(Rows& rows) {
  return [&rows](const Names& field, const std::vector<std::pair<std::string_view, int64_t>>& counters) {
    std::string key;
    for (const auto& t : field) key += (key.empty() ? "" : "|") + t;
    for (const auto& [type, n] : counters) rows[key][std::string(type)] += n;
  };
}

// Past InLimit the window's sessions are read once without the list, so the
// rows of other users come too: the caller drops them.
TEST(GetObservedTable, UsersPastInLimitOneReadPerCollection) {
  const struct {
    int64_t inLimit;
    bool listInQuery;
    Rows rows;
  } cases[] = {
      {2, false, {{"alice", {{"logon", 3}, {"mystery", 2}}}, {"bob", {{"file-read", 4}}}, {"carol", {{"vpn", 0}}}}},
      {10, true, {{"alice", {{"logon", 3}, {"mystery", 2}}}, {"bob", {{"file-read", 4}}}}},
  };
  for (const auto& c : cases) {
    TestDb db(kFixture);
    Env env(db, kWindow);
    env.conf.Environment.InLimit = c.inLimit;
    auto ctx = env.ctx();
    Rows rows;
    auto r = GetObservedTableByUsers(ctx, kSessions, {"alice", "dave", "bob", "nobody", "eve"}, collect(rows));
    ASSERT_TRUE(r) << r.error().text;
    // s3 logs in at the window's end, s4 is of no sequence type counted.
    EXPECT_EQ(rows, c.rows) << c.inLimit;
    if (!db.real()) {
      EXPECT_EQ(db.CountCommands("aggregate", "container_20240304_collection"), 1) << c.inLimit;
      EXPECT_EQ(anyCommandMentions(db, "\"nobody\""), c.listInQuery) << c.inLimit;
    }
  }
}

TEST(GetObservedTable, AssetSequencesOfTheHosts) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  Rows rows;
  auto r = GetObservedTableByHosts(ctx, {"asset_sequence_20240304_collection"}, {"h1"}, collect(rows));
  ASSERT_TRUE(r) << r.error().text;
  // Sequences of other entities than assets are not the host's.
  EXPECT_EQ(rows, (Rows{{"h1", {{"file-read", 6}, {"noise", 9}}}}));
}

TEST(GetObservedTable, AnArrayMemberFieldComesAsItsTextsAndABadRowIsAWarning) {
  TestDb db(R"({"container_db": {"container_20240304_collection": [
    {"sequence_type": "session", "user": ["ann", "bo"], "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"logon": 2}},
    {"sequence_type": "session", "user": "cy", "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"logon": "many"}}]}})");
  Env env(db, kWindow);
  env.conf.Environment.InLimit = 1;
  auto ctx = env.ctx();
  Rows rows;
  auto r = GetObservedTableByUsers(ctx, kSessions, {"ann", "cy"}, collect(rows));
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(rows, (Rows{{"ann|bo", {{"logon", 2}}}}));
  EXPECT_NE(env.logText.find("counter \"logon\" is not a whole number"), std::string::npos) << env.logText;
}

TEST(GetObservedTable, EmptyListSendsNothing) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  std::string before = env.logText;
  Rows rows;
  auto r = GetObservedTableByUsers(ctx, kSessions, {}, collect(rows));
  ASSERT_TRUE(r);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(env.logText, before);
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("aggregate"), 0);
  }
}

}  // namespace
}  // namespace stages::activities

// The activities stage and its lookups against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "stages/activities/activities.h"
#include "stages/activities/questions.h"
#include "support/passes.h"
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

// The stage over what the passes read of the fixture.
errs::Result<Results> LoadThroughPasses(db::Context& ctx, const catalogue::Catalogue& catalogue) {
  auto passes = testsupport::ReadPasses(ctx, catalogue);
  if (!passes) return errs::Fail(passes.error());
  return Load(ctx, catalogue, (*passes)->Activities());
}

TEST(ActivitiesLoad, SessionsAndAssetsMergedWithoutEventsOutsideSequences) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx, catalogue());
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
  // Each collection is read once; the counters cross the network only for
  // the sequence types counted.
  EXPECT_EQ(db.CountCommands("aggregate"), 2);
  EXPECT_TRUE(anyCommandMentions(
      db, R"("event_types_with_counters": {"$cond": [{"$or": [{"$in": ["$sequence_type", ["session", )"));
}

TEST(ActivitiesLoad, SearchEventsAddsEventsOutsideAnySequence) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  env.conf.Environment.SearchEvents = true;
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx, catalogue());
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
    auto r = LoadThroughPasses(ctx, catalogue());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text,
              "Error: activities.getObserved - Could not paginate: "
              "Error: ds.Paginate - Database query failed: boom");
    EXPECT_EQ(r.error().kind, errs::Kind::Fatal);
  }
  {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                     "data":{"failCommands":["listCollections"],"errorCode":2,"errmsg":"boom"}})");
    auto r = LoadThroughPasses(ctx, catalogue());
    ASSERT_FALSE(r) << "no abort";
    EXPECT_EQ(r.error().kind, errs::Kind::Abort);
    EXPECT_EQ(r.error().text, "failed to get dated container collections in scope");
  }
}

// What a member table hands over: per member field (its texts joined by
// "|"), the summed counts per activity name.
using Rows = std::map<std::string, std::map<std::string, int64_t>>;

MemberSums collect(Rows& rows, const Attribution& attribution) {
  return [&rows, &attribution](const Names& field, const std::vector<std::pair<int, int64_t>>& sums) {
    std::string key;
    for (const auto& t : field) key += (key.empty() ? "" : "|") + t;
    for (const auto& [activity, n] : sums) rows[key][attribution.Name(activity)] += n;
  };
}

const std::vector<std::string> kTableRows = {
    R"({"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709510400000"},
        "event_types_with_counters": {"logon": 3, "mystery": 2}})",
    R"({"sequence_type": "web", "user": "bob", "login_time": {"$numberLong": "1709550000000"},
        "event_types_with_counters": {"file-read": 4, "noise": 1}})",
    // At the window's end, and of a sequence type not counted.
    R"({"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709596800000"},
        "event_types_with_counters": {"logon": 100}})",
    R"({"sequence_type": "hr", "user": "alice", "login_time": {"$numberLong": "1709550000000"},
        "event_types_with_counters": {"logon": 1000}})",
    R"({"sequence_type": "session", "user": ["bo", "ann", "bo"], "login_time": {"$numberLong": "1709550000000"},
        "event_types_with_counters": {"logon": 2}})",
    R"({"sequence_type": "session", "user": "cy", "login_time": {"$numberLong": "1709550000000"},
        "event_types_with_counters": {"logon": "many"}})",
    R"({"sequence_type": "session", "user": 7, "login_time": {"$numberLong": "1709550000000"},
        "event_types_with_counters": {"logon": 5}})",
};

// The sessions' table kept for the populations: every member's sums (the
// reader drops those of others); a row that did not decode is a warning of
// the stage's read at once, and again from the table for a reader whose
// names would have been in "$in" only when one of them is the row's.
TEST(MemberActivities, KeptPerMemberAndReplayedWithTheWarningsOfTheirRows) {
  const Attribution attribution(catalogue());
  const struct {
    int64_t inLimit;
    Names names;
    bool warned;
  } cases[] = {
      {10, {"alice", "dave"}, false},  // fits "$in": cy's row is not theirs
      {10, {"cy"}, true},
      {1, {"alice", "dave"}, true},  // past InLimit: every row was read
      {10, {}, false},                     // no names: nothing at all
  };
  for (const auto& c : cases) {
    TestDb db("{}");
    Env env(db, kWindow);
    env.conf.Environment.InLimit = c.inLimit;
    auto ctx = env.ctx();
    ObservedQuestion question(Source::Session, catalogue(), kWindow, env.log, true);
    testsupport::Feeder feeder;
    feeder.Feed({&question}, {{"container_20240304_collection", kTableRows}});
    const size_t warnedOnce = env.logText.size();
    EXPECT_NE(env.logText.find("Warning: ds.Paginate: Error: activities.decodeSessionAsset - Database query "
                               "result decoding failed: counter \"logon\" is not a whole number"),
              std::string::npos);
    Rows rows;
    ASSERT_NE(question.Members(), nullptr);
    question.Members()->Replay(ctx, c.names, collect(rows, attribution));
    EXPECT_EQ(env.logText.size() > warnedOnce, c.warned) << c.names.size() << " " << c.inLimit;
    if (c.names.empty()) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    // The array's texts come sorted and each once; a member field that is
    // no text names nobody; filtered types are left out, "Other" is kept.
    EXPECT_EQ(rows, (Rows{{"alice", {{"Logons", 3}, {"Other", 2}}},
                          {"bob", {{"File_Activity", 4}}},
                          {"bo|ann", {{"Logons", 2}}}}))
        << c.inLimit;
  }
}

TEST(ObservedQuestion, AssetSequencesOfAssetsInTheWindowByDay) {
  const std::vector<std::string> assets = {
      R"({"entity_name": "asset", "entity_value": "h1", "day": {"$numberLong": "1709510400000"},
          "event_types_with_counters": {"file-read": 6, "noise": 9}})",
      R"({"entity_name": "user", "entity_value": "h1", "day": {"$numberLong": "1709510400000"},
          "event_types_with_counters": {"file-read": 500}})",
      R"({"entity_name": "asset", "entity_value": "h2", "day": {"$numberLong": "1709596800000"},
          "event_types_with_counters": {"file-read": 7}})",
      R"({})",  // a row of another day, as the pass sends it: nothing
  };
  logging::Logger log;
  ObservedQuestion question(Source::Asset, catalogue(), kWindow, log, false);
  testsupport::Feeder feeder;
  feeder.Feed({&question}, {{"asset_sequence_20240304_collection", assets}});
  const Gathered g = question.Result();
  EXPECT_EQ(g.read, (Names{"asset_sequence_20240304_collection"}));
  EXPECT_EQ(g.observed.at("File_Activity").EventToCount, (std::map<std::string, int64_t>{{"file-read", 6}}));
  EXPECT_EQ(g.byDay, (ByDay{{19786, {{"file-read", 6}}}}));
  EXPECT_EQ(question.Members(), nullptr);
}

TEST(EventQuestion, GroupsOfEventsOutsideSequencesOnTheirCollectionsDate) {
  const std::vector<std::string> groups = {
      R"({"_id": {"s": true, "b": "vpn"}, "n": 3})",
      R"({"_id": {"s": true, "b": "\"vpn\""}, "n": 1})",  // quotes are not the type's
      R"({"_id": {"s": false, "app": "crm", "g": "amy"}, "n": 9})",  // an application's only
      R"({"_id": {"s": true}, "n": 2})",                              // no type: ""
  };
  EventQuestion question(catalogue());
  testsupport::Feeder feeder;
  feeder.Feed({&question}, {{"evtcol_20240304_0", groups}, {"evtcol_20240303_0", {R"({"_id": {"b": "vpn"}, "n": 4})"}}});
  const Gathered g = question.Result();
  EXPECT_EQ(g.observed.at("Remote Access").EventToCount.at("vpn"), 8);
  EXPECT_EQ(g.observed.at("Other").EventToCount.at(""), 2);
  EXPECT_EQ(g.byDay, (ByDay{{19785, {{"vpn", 4}}}, {19786, {{"", 2}, {"vpn", 4}}}}));
  EXPECT_EQ(g.read, (Names{"evtcol_20240304_0", "evtcol_20240303_0"}));
}

}  // namespace
}  // namespace stages::activities

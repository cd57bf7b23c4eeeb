// The passes over the window's per-day collections, against the test
// database: each collection read once, with the union of the questions'
// filters and a projection that sends a field only where it is read; what
// each question then holds.
#include "stages/pass/pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/rows.h"
#include "support/testdb.h"

namespace stages::pass {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

// One day: 1709510400000 (start) to 1709596800000 (end).
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

const char* kFixture = R"({
  "container_db": {"container_20240304_collection": [
    {"_id": "s1", "sequence_type": "session", "user": "ann", "risk_score": 95, "totalScore": 7, "rules": ["R1"],
     "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709510400000"}, "event_types_with_counters": {"logon": 2}},
    {"_id": "w1", "sequence_type": "web", "user": "bo", "risk_score": 91, "src_ip": "10.0.0.2",
     "login_time": {"$numberLong": "1709550000000"}, "event_types_with_counters": {"logon": 3}},
    {"_id": "h1", "sequence_type": "hr", "user": "cy", "risk_score": 10,
     "login_time": {"$numberLong": "1709550000000"}, "event_types_with_counters": {"logon": 100}},
    {"_id": "late", "sequence_type": "session", "user": "di", "risk_score": 99,
     "login_time": {"$numberLong": "1709596800000"}, "event_types_with_counters": {"logon": 1000}}
  ]},
  "entity_sequence_db": {
    "asset_sequence_20240304_collection": [
      {"_id": "a1", "entity_name": "asset", "entity_value": "h1", "risk_score": 90, "rules": ["R2"],
       "day": {"$numberLong": "1709510400000"}, "event_types_with_counters": {"logon": 5}}],
    "asset_sequence_collection": [
      {"_id": "old", "entity_name": "asset", "entity_value": "h0", "risk_score": 99,
       "day": {"$numberLong": "1709000000000"}, "event_types_with_counters": {"logon": 9}},
      {"_id": "a2", "entity_name": "user", "entity_value": "h2", "day": {"$numberLong": "1709550000000"},
       "event_types_with_counters": {"logon": 7}}]
  },
  "event_db": {
    "events_20240305_1": [{"b": "vpn"}, {"b": "app-login", "g": "ann", "app": "mail"},
                          {"b": "app-login", "g": "eve", "app": "mail", "a": "s1"}],
    "events_20240304_1": [{"b": "vpn", "a": "s1"}, {"b": "app-activity", "g": "bo", "app": "crm", "a": "s1"}],
    "events_20240303_1": [{"b": "vpn"}], "events_20240302_1": [{"b": "vpn"}],
    "events_20240301_1": [{"b": "app-login", "g": "zed", "app": "old"}, {"b": "vpn"}]
  }
})";

catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon"}}, {"Remote Access", {"vpn"}}, {"Apps", {"app-login", "app-activity"}}};
  return r;
}

std::vector<std::string> commandsOf(const TestDb& db, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : db.Commands())
    if (line.find("\"command\": \"" + name + "\"") != std::string::npos) out.push_back(line);
  return out;
}

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(Passes, EachCollectionReadOnceForEveryQuestion) {
  TestDb db(kFixture);
  Env env(db, {Utc("2024-03-01"), Utc("2024-03-05")});
  env.conf.Environment.SearchEvents = true;
  env.conf.Customer.PopulationsOfInterest.emplace_back();
  auto ctx = env.ctx();
  auto passes = Passes::Read(ctx, catalogue());
  ASSERT_TRUE(passes) << passes.error().text;
  const Passes& p = **passes;

  // Sessions by log-in time (the server's filter); the activities count
  // the six sequence types, the timeline the "session" ones.
  const auto activities = p.Activities();
  EXPECT_EQ(activities.sessions.observed.at("Logons").Count, 5);
  EXPECT_EQ(p.SessionCount().count(), 1);
  ASSERT_EQ(p.NotableSessions().notables.size(), 1u);
  EXPECT_EQ(p.NotableSessions().notables[0].ID, "s1");
  EXPECT_EQ(p.NotableSessions().notables[0].Rules, (Names{"R1"}));
  EXPECT_EQ(p.SessionUsers().Among({"ann", "bo", "cy", "di"}), (Names{"ann", "bo", "cy"}));
  // Asset sequences: every one counts for the timeline, those of the
  // window only for the rest.
  EXPECT_EQ(p.AssetSequenceCount().count(), 3);
  EXPECT_EQ(activities.assets.observed.at("Logons").Count, 5);
  ASSERT_EQ(p.NotableAssets().notables.size(), 1u);
  EXPECT_EQ(p.NotableAssets().notables[0].ID, "a1");
  EXPECT_EQ(p.AssetHosts().Among({"h0", "h1", "h2"}), (Names{"h1", "h2"}));
  // Events outside sequences, counted per type by the server.
  ASSERT_TRUE(activities.events);
  EXPECT_EQ(activities.events->observed.at("Remote Access").Count, 4);
  EXPECT_EQ(activities.events->observed.at("Apps").Count, 2);  // ann's and zed's
  // The per-member tables of the populations are kept.
  const auto kept = p.ForPopulations();
  ASSERT_NE(kept.notablesByAddress, nullptr);
  int64_t notables = 0;
  kept.notablesByAddress->Replay({"10.0.0.2"}, [&](const Names&, int64_t n) { notables += n; });
  EXPECT_EQ(notables, 1);
  // Two users' sums, a host's, a user's notables and an address's.
  EXPECT_EQ(p.KeptSizes().memberKeys, 2u + 1u + 1u + 1u);

  if (db.real()) return;
  // One aggregation per collection and no other data command.
  for (const char* command : {"find", "count", "distinct"}) EXPECT_TRUE(commandsOf(db, command).empty()) << command;
  const auto aggregations = commandsOf(db, "aggregate");
  // The window's first day has no session collection: the undated one is
  // read too, as ever.
  EXPECT_EQ(aggregations.size(), 2u + 2u + 5u);
  for (const char* coll : {"container_20240304_collection", "asset_sequence_20240304_collection",
                           "asset_sequence_collection", "events_20240305_1", "events_20240301_1"})
    EXPECT_EQ(db.CountCommands("aggregate", coll), 1) << coll;
  // What is sent back: counters for the six sequence types, a notable's
  // fields for a notable score, an asset sequence's fields in the window.
  EXPECT_TRUE(mentions(aggregations, R"({"$match": {"login_time": {"$gte": 1709251200000, "$lt": 1709596800000}}})"));
  EXPECT_TRUE(mentions(aggregations, R"("src_ip": {"$cond": [{"$gte": ["$risk_score", 90]}, "$src_ip", "$$REMOVE"]})"));
  EXPECT_TRUE(mentions(aggregations, R"("entity_value": {"$cond": [{"$or": [{"$and": [{"$gte": ["$day", 1709251200000]}, {"$lt": ["$day", 1709596800000]}]}, {"$eq": [{"$type": "$day"}, "array"]}]}, "$entity_value", "$$REMOVE"]})"));
  // The newest four event collections serve the applications too; the
  // others the events outside sequences alone.
  EXPECT_TRUE(mentions(aggregations, R"("aggregate": "events_20240302_1", "pipeline": [{"$match": {"$or": )"));
  EXPECT_TRUE(mentions(aggregations, R"("aggregate": "events_20240301_1", "pipeline": [{"$match": {"a": {"$exists": false}, "entity_asset_id": {"$exists": false}}}, {"$group": {"_id": {"b": "$b"})"));
}

TEST(Passes, WithoutPopulationsNoTableIsKept) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto passes = Passes::Read(ctx, catalogue());
  ASSERT_TRUE(passes) << passes.error().text;
  const auto kept = (*passes)->ForPopulations();
  EXPECT_EQ(kept.activitiesByUser, nullptr);
  EXPECT_EQ(kept.notablesByUser, nullptr);
  EXPECT_EQ((*passes)->KeptSizes().memberKeys, 0u);
  if (db.real()) return;
  EXPECT_FALSE(mentions(commandsOf(db, "aggregate"), "src_ip"));
  EXPECT_EQ(db.CountCommands("listCollections", "event_db"), 0);  // no SearchEvents: not yet
}

// Without SearchEvents, the users stage reads each of the newest event
// collections when it asks: its directory in "$in" where it fits one
// command, else every user's groups, of which it keeps its own.
TEST(Passes, ApplicationGroupsReadWhenFirstAsked) {
  const struct {
    Names directory;
    bool directoryOnly;
    size_t groups;
    bool sent;
  } cases[] = {
      {{"ann", "bo"}, true, 1, true},
      {{"ann", std::string(5u << 20, 'x')}, false, 2, true},  // past 4 MiB: two chunks
      {{}, true, 0, false},
  };
  for (const auto& c : cases) {
    TestDb db(kFixture);
    Env env(db, {Utc("2024-03-01"), Utc("2024-03-05")});
    auto ctx = env.ctx();
    auto passes = Passes::Read(ctx, catalogue());
    ASSERT_TRUE(passes) << passes.error().text;
    auto listed = (*passes)->Collections(ctx);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->front(), "events_20240305_1");
    const auto rule = db::RowRule::FailWithError("users.loadApplicationUsers");
    auto groups = (*passes)->Of(ctx, 0, c.directory, rule);
    ASSERT_TRUE(groups) << groups.error().text;
    EXPECT_EQ(groups->directoryOnly, c.directoryOnly);
    EXPECT_EQ(groups->rows->size(), c.groups) << c.directory.size();
    if (!db.real()) {
      EXPECT_EQ(db.CountCommands("aggregate", "events_20240305_1"), c.sent ? 1 : 0);
      EXPECT_EQ(db.CountCommands("aggregate", "events_20240304_1"), 0);  // not asked yet
    }
  }
}

TEST(Passes, FailuresAreTheActivitiesStages) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  struct Case {
    const char* failPoint;
    const char* want;
    errs::Kind kind;
  };
  const Case cases[] = {
      {R"({"configureFailPoint":"failCommand","mode":{"skip":1},
           "data":{"failCommands":["listCollections"],"errorCode":2,"errmsg":"boom"}})",
       "failed to get dated asset sequence collections in scope", errs::Kind::Abort},
      {R"({"configureFailPoint":"failCommand","mode":{"skip":1},
           "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})",
       "Error: activities.getObserved - Could not paginate: Error: ds.Paginate - Database query failed: boom",
       errs::Kind::Fatal},
  };
  for (const Case& c : cases) {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    db.FailPoint(c.failPoint);
    auto passes = Passes::Read(ctx, catalogue());
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":"off"})");
    ASSERT_FALSE(passes);
    EXPECT_EQ(passes.error().text, c.want);
    EXPECT_EQ(passes.error().kind, c.kind);
  }
}

}  // namespace
}  // namespace stages::pass

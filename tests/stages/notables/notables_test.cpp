// The notables stage and its counts against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "stages/notables/notables.h"
#include "stages/notables/questions.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::notables {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

// Two days: 1709510400000 (start) to 1709683200000 (end).
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-06")};

// n1 is a session near midnight: it sits in both day collections and its
// triggered rules are split between both days.
const char* kFixture = R"({
  "container_db": {
    "container_20240304_collection": [
      {"_id": "n1", "sequence_type": "session", "risk_score": 90, "user": "alice",
       "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709510400000"}, "totalScore": 120},
      {"_id": "low", "sequence_type": "session", "risk_score": 89, "user": "alice",
       "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709550000000"}},
      {"_id": "w1", "sequence_type": "web", "risk_score": 95, "user": "alice",
       "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709550000000"}},
      {"_id": "late", "sequence_type": "session", "risk_score": 99, "user": "alice",
       "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709683200000"}}
    ],
    "container_20240305_collection": [
      {"_id": "n1", "sequence_type": "session", "risk_score": 90, "user": "alice",
       "src_ip": "10.0.0.1", "login_time": {"$numberLong": "1709596000000"}},
      {"_id": "n4", "sequence_type": "session", "risk_score": 99.5, "user": "bob",
       "src_ip": "10.0.0.2", "login_time": {"$numberLong": "1709640000000"}}
    ]
  },
  "entity_sequence_db": {"asset_sequence_20240304_collection": [
    {"_id": "a1", "risk_score": 90, "day": {"$numberLong": "1709510400000"}, "rules": ["LM-2"]},
    {"_id": "a2", "risk_score": 89, "day": {"$numberLong": "1709510400000"}, "rules": ["DX-1"]}
  ]},
  "triggered_rule_db": {
    "triggered_rules_20240304_collection": [
      {"session_id": "n1", "rule_id": "DX-1"}, {"session_id": "n1", "rule_id": "DX-1"}
    ],
    "triggered_rules_20240305_collection": [
      {"session_id": "n1", "rule_id": "LM-1"},
      {"session_id": "n4", "rule_id": "DX-2"}, {"session_id": "n4", "rule_id": "DX-3"},
      {"session_id": "low", "rule_id": "LM-1"}
    ]
  }
})";

// DX-1 sits under two use cases, so one rule can count toward both. Not Observed has no row in
// observed(), so the tests expect only two coverage rows.
catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.UseCaseRules = {{"Data Exfiltration", {"DX-1", "DX-2", "DX-3"}},
                    {"Lateral Movement", {"LM-1", "LM-2"}},
                    {"Not Observed", {"DX-1"}}};
  return r;
}

// Data Exfiltration observes one of four activities, which the test reads back as Value 0.25.
// Lateral Movement has empty lists, so its whole is zero and coverage logs a warning and gives 0.
activities::Results observed() {
  activities::Results o;
  o.ObservedActivitiesCoverageStats = {
      {"Data Exfiltration", {"File_Activity"}, {"File_Activity", "Usb", "Mail", "Print"}, 0, 0},
      {"Lateral Movement", {}, {}, 0, 0},
  };
  return o;
}

// The stage over what the passes found in the fixture.
errs::Result<Results> LoadThroughPasses(db::Context& ctx) {
  // The passes must be read before Load, because Load takes the notable sessions and assets they
  // collected. A pass failure is returned through errs::Fail with its error unchanged.
  auto passes = testsupport::ReadPasses(ctx);
  if (!passes) return errs::Fail(passes.error());
  return Load(ctx, catalogue(), observed(), (*passes)->NotableSessions(), (*passes)->NotableAssets());
}

TEST(NotablesLoad, NotablesRulesAcrossDaysAndUseCaseCoverage) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx);
  ASSERT_TRUE(r) << r.error().text;

  // n1 twice (two collections), n4; 89, "web" and the window's end are out.
  ASSERT_EQ(r->NotableSessions.size(), 3u);
  // The web row w1 scores 95 but is excluded, so only session-type sequences are notable sessions.
  for (const Notable& n : r->NotableSessions) EXPECT_EQ(n.Type, "session");
  Names ids = r->NotableSessionIDs;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (Names{"n1", "n4"}));
  // Newest collection first: the 5th's n1, n4, then the 4th's n1.
  EXPECT_EQ(r->NotableSessions[2].Score, 120);
  // a2 scores 89, below the notable threshold of 90 that n1 meets exactly, so only a1 remains.
  ASSERT_EQ(r->NotableAssets.size(), 1u);
  EXPECT_EQ(r->NotableAssets[0].ID, "a1");
  EXPECT_EQ(r->NotableAssets[0].Type, "asset_sequence_id");
  EXPECT_EQ(r->NotableAssets[0].Rules, (Names{"LM-2"}));
  // Three session rows plus one asset give 4, so a session found in two day collections is counted
  // once per collection.
  EXPECT_EQ(r->Count, 4);

  // n1's rules of both days count: DX-1 on the 4th, LM-1 on the 5th.
  ASSERT_EQ(r->UseCaseCoverages.size(), 2u);
  // n1's DX-1 appears twice on the 4th and n4 has DX-2 and DX-3, yet each notable adds one. low
  // has LM-1 but scores 89, so it adds nothing.
  EXPECT_EQ(r->UseCaseCoverages.at("Data Exfiltration").Count, 2);  // n1, n4 (once)
  EXPECT_EQ(r->UseCaseCoverages.at("Lateral Movement").Count, 2);   // n1, a1
  // Value comes from the observed statistics, not from the notable counts: 1 observed of 4
  // activities gives 0.25.
  EXPECT_DOUBLE_EQ(r->UseCaseCoverages.at("Data Exfiltration").Value, 0.25);
  EXPECT_EQ(r->UseCaseCoverages.at("Lateral Movement").Value, 0);
  // The warning reaches env.logText, which is how the test sees the zero-whole branch was taken.
  EXPECT_NE(env.logText.find("Warning: coverage.Calculate - The whole value was 0, so returning 0 for coverage."),
            std::string::npos);

  // Commands are recorded only by the test database, so a real server skips these checks.
  if (!db.real()) {
    // A notable's fields cross the network for rows of a notable score only.
    bool projected = false;
    // The projection turns _id into nid only where risk_score is at least 90, so rows below the
    // threshold send no id.
    for (const std::string& line : db.Commands())
      if (line.find(R"("nid": {"$cond": [{"$gte": ["$risk_score", 90]}, "$_id", "$$REMOVE"]})") !=
          std::string::npos)
        projected = true;
    EXPECT_TRUE(projected);
    // No find command is issued, so notables are read only through aggregations.
    EXPECT_EQ(db.CountCommands("find"), 0);
  }
}

// With no container collection there are no notable sessions. a1's own rules, LM-2 and DX-3, give
// each use case exactly one.
TEST(NotablesLoad, WithoutNotableSessionsCountsComeFromAssets) {
  TestDb db(R"({"entity_sequence_db": {"asset_sequence_20240304_collection": [
    {"_id": "a1", "risk_score": 90, "day": {"$numberLong": "1709510400000"}, "rules": ["LM-2", "DX-3"]}
  ]}, "triggered_rule_db": {"triggered_rules_20240304_collection": [
    {"session_id": "a1", "rule_id": "DX-1"}]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Count, 1);
  EXPECT_EQ(r->UseCaseCoverages.at("Data Exfiltration").Count, 1);
  EXPECT_EQ(r->UseCaseCoverages.at("Lateral Movement").Count, 1);
}

// The stage's own reads, once the passes read the rest: the triggered rules
// and their listing; and a notable that does not decode.
TEST(NotablesLoad, FailuresOfItsReadsAndOfANotable) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  struct Case {
    const char* failPoint;
    // Exactly one of fatal and panic is non-empty per case. fatal is the expected text of a
    // non-Abort error, panic that of an Abort.
    const char* fatal;  // "" for an abort
    const char* panic;
  };
  // times:1 fails only the next matching command. The failed aggregate surfaces as a wrapped
  // pagination error, and the failed listCollections as an Abort with a bare message.
  const Case cases[] = {
      {R"({"configureFailPoint":"failCommand","mode":{"times":1},
           "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})",
       "Error: notables.loadNotablesPerRiskCase - Could not paginate: "
       "Error: ds.Paginate - Database query failed: boom",
       ""},
      {R"({"configureFailPoint":"failCommand","mode":{"times":1},
           "data":{"failCommands":["listCollections"],"errorCode":2,"errmsg":"boom"}})",
       "", "failed to get dated triggered rules collections in scope"},
  };
  for (const Case& c : cases) {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    // Passes are read before the fail point is set, so only Load's own commands meet it.
    auto passes = testsupport::ReadPasses(ctx);
    ASSERT_TRUE(passes) << passes.error().text;
    db.FailPoint(c.failPoint);
    auto r = Load(ctx, catalogue(), observed(), (*passes)->NotableSessions(), (*passes)->NotableAssets());
    ASSERT_FALSE(r) << c.fatal << c.panic;
    const bool aborts = r.error().kind == errs::Kind::Abort;
    // Comparing the other kind against an empty string checks both the kind and the text with one
    // pair of assertions.
    EXPECT_EQ(aborts ? "" : r.error().text, c.fatal);
    EXPECT_EQ(aborts ? r.error().text : "", c.panic);
    // db is shared across cases, so the fail point is turned off after each one; a leftover point
    // would break the next case's ReadPasses.
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":"off"})");
  }
  // An ObjectId _id cannot decode as a string, so loading stops with a Fatal error naming the
  // field.
  TestDb bad(R"({"entity_sequence_db": {"asset_sequence_20240304_collection": [
    {"_id": {"$oid": "65e5a1b2c3d4e5f607182930"}, "risk_score": 90, "day": {"$numberLong": "1709510400000"}}]}})");
  Env env(bad, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text,
            "Error: notables.loadNotables - Database query result decoding failed: "
            "cannot decode field \"_id\": objectId is not a string");
  EXPECT_EQ(r.error().kind, errs::Kind::Fatal);
}

// Per member field text, the notable documents a table hands over.
using Counts = std::map<std::string, int64_t>;

MemberCount collect(Counts& counts) {
  return [&counts](const Names& field, int64_t n) {
    std::string key;
    for (const auto& t : field) key += (key.empty() ? "" : "|") + t;
    counts[key] += n;
  };
}

TEST(MemberCounts, NotableSessionsPerUserAndOtherNotablesPerAddress) {
  // alice: n1 once per day collection; "web" and score 89 are not counted
  // for users, nor "late" (at the window's end); only sequences of another
  // type than "session" count for addresses, an array's texts together.
  const std::vector<std::string> rows = {
      R"({"sequence_type": "session", "risk_score": 90, "user": "alice", "src_ip": "10.0.0.1",
          "login_time": {"$numberLong": "1709510400000"}})",
      R"({"sequence_type": "session", "risk_score": 89, "user": "alice", "src_ip": "10.0.0.1",
          "login_time": {"$numberLong": "1709550000000"}})",
      R"({"sequence_type": "web", "risk_score": 95, "user": "alice", "src_ip": "10.0.0.1",
          "login_time": {"$numberLong": "1709550000000"}})",
      R"({"sequence_type": ["file", "web"], "risk_score": [1, 91], "user": "bob", "src_ip": ["10.0.0.3", "10.0.0.2"],
          "login_time": {"$numberLong": "1709550000000"}})",
      R"({"sequence_type": "session", "risk_score": 99, "user": "alice", "src_ip": "10.0.0.1",
          "login_time": {"$numberLong": "1709683200000"}})",
      R"({"sequence_type": "session", "risk_score": 90, "user": "alice",
          "login_time": {"$numberLong": "1709596000000"}})",
      R"({"sequence_type": "session", "risk_score": "99", "user": "bob",
          "login_time": {"$numberLong": "1709596000000"}})",
  };
  // Each table is built for one member kind over the window, and Feed gives both tables the same
  // rows under one collection name.
  MemberCounts users(MemberCounts::By::Users, kWindow), addresses(MemberCounts::By::Addresses, kWindow);
  testsupport::Feeder feeder;
  feeder.Feed({&users, &addresses}, {{"container_20240304_collection", rows}});
  Counts byUser, byAddress, none;
  // Replay reports only the listed members that have counts, so "nobody" adds no key.
  users.Replay({"alice", "nobody"}, collect(byUser));
  addresses.Replay({"10.0.0.1"}, collect(byAddress));
  // alice's 2 are the row at the window start and the one without src_ip, so a missing address
  // does not stop a user count.
  EXPECT_EQ(byUser, (Counts{{"alice", 2}}));
  // The array row counts although one of its scores is 1, and its addresses form one key in their
  // stored order.
  EXPECT_EQ(byAddress, (Counts{{"10.0.0.1", 1}, {"10.0.0.3|10.0.0.2", 1}}));
  // An empty member list calls the callback zero times.
  users.Replay({}, collect(none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace stages::notables

// The assets stage and the asset lookups against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stages/assets/assets.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::assets {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using List = std::vector<std::string>;

// A one-day window. Tests below show that its start counts and its end does not.
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Sorts a copy, so comparisons do not depend on the order results arrive in.
List Sorted(List v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The stage over what the pass saw of the fixture's asset sequences.
errs::Result<Results> LoadThroughPasses(db::Context& ctx, const hosts::Results& known) {
  // The passes read the database once. The stage then takes the asset sequences they saw through
  // AssetHosts.
  auto passes = testsupport::ReadPasses(ctx);
  if (!passes) return errs::Fail(passes.error());
  return Load(ctx, known, (*passes)->AssetHosts());
}

// The window's first day has its asset sequence collection, so the one
// without a date is not read. 1709510400000 is the window's start,
// 1709596800000 its end.
const char* kAssets = R"({
  "asset_db": {"asset_collection": [
    {"host": "web01", "ip_address": "10.0.0.1"},
    {"host": "web01", "ip_address": "10.0.0.2"},
    {"host": "db01", "ip_address": "10.0.0.3"},
    {"host": "stale", "ip_address": "10.0.0.4"}
  ]},
  "entity_sequence_db": {
    "asset_sequence_20240304_collection": [
      {"entity_value": "web01", "day": {"$numberLong": "1709510400000"}},
      {"entity_value": "db01", "day": {"$numberLong": "1709596800000"}},
      {"entity_value": "other", "day": {"$numberLong": "1709550000000"}}
    ],
    "asset_sequence_collection": [
      {"entity_value": "db01", "day": {"$numberLong": "1709550000000"}}
    ]
  },
  "context_db": {"asset_label_ctx_collection": [
    {"key": "web01", "value": "dmz"},
    {"key": "db01", "value": "DMZ"},
    {"key": 5, "value": "odd"}
  ]}
})";

TEST(AssetsLoad, ActiveAreKnownHostsAndMonitoredHaveSequencesInTheWindow) {
  TestDb db(kAssets);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // The first member is left empty, and the known host names come second. "absent" is not in
  // asset_collection, and "stale" is not known, so neither is active.
  hosts::Results known{{}, {"web01", "db01", "absent"}};
  auto r = LoadThroughPasses(ctx, known);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(Sorted(r->ActiveAssets), (List{"db01", "web01"}));
  // db01's only sequence of the window's collection lies at its end.
  EXPECT_EQ(r->MonitoredAssets, (List{"web01"}));
}

// With no known hosts the stage returns empty lists. The missing log line shows the monitored step
// was never started.
TEST(AssetsLoad, NoKnownHostsGiveNothingWithoutAskingForSequences) {
  TestDb db(kAssets);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx, hosts::Results{});
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->ActiveAssets.empty());
  EXPECT_TRUE(r->MonitoredAssets.empty());
  EXPECT_EQ(env.logText.find("Getting monitored assets"), std::string::npos);
}

TEST(AssetsLoad, FailuresAreFatal) {
  TestDb db(kAssets);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  // Each case pairs a fail-point command with the error text expected from Load.
  struct Case {
    const char* failPoint;
    std::string want;
  };
  // The stage's own read, the pass having read the asset sequences: the
  // monitored assets cost no command that could fail.
  const Case cases[] = {
      {R"({"configureFailPoint":"failCommand","mode":{"times":1},
           "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})",
       "Error: assets.loadActiveAssets - Could not paginate: Error: ds.Paginate - Database query failed: boom"},
  };
  for (const Case& c : cases) {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    // The passes are read before the fail point is set, so only the stage's own aggregate meets
    // it.
    auto passes = testsupport::ReadPasses(ctx);
    ASSERT_TRUE(passes) << passes.error().text;
    db.FailPoint(c.failPoint);
    auto r = Load(ctx, hosts::Results{{}, {"web01"}}, (*passes)->AssetHosts());
    // Turned off at once, so that a fail point not used up cannot leak into the next case or test.
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":"off"})");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, c.want);
  }
}

TEST(GetMonitoredAssets, SelectsTheListedHostsSeenInTheWindow) {
  TestDb db(kAssets);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  // db01 is seen only at the window's end, which is excluded, so only web01 is selected.
  auto in = GetMonitoredAssets(ctx, (*passes)->AssetHosts(), {"web01", "db01"});
  ASSERT_TRUE(in) << in.error().text;
  EXPECT_EQ(*in, (List{"web01"}));
}

TEST(GetMonitoredAssets, MoreThanTheCapFailsBeforeAnyQuery) {
  TestDb db(kAssets);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // Built directly from the entity and day field names and the window, without the passes.
  const members::Seen seen("entity_value", "day", kWindow);
  // One name past the cap. The zero command counts below show that the cap is checked before any
  // listing or query.
  List many(kMaxMonitoredHosts + 1, "h");
  auto r = GetMonitoredAssets(ctx, seen, many);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Error: assets.GetMonitoredAssets - Cannot process this many hosts");
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("listCollections"), 0);
    EXPECT_EQ(db.CountCommands("aggregate"), 0);
  }
}

TEST(GetMonitoredAssets, UnlistableCollectionsAbort) {
  TestDb db(kAssets);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  Env env(db, kWindow);
  auto ctx = env.ctx();
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                   "data":{"failCommands":["listCollections"],"errorCode":2,"errmsg":"boom"}})");
  // A failure to list collections comes back as Abort, not as the Fatal kind of a failed query.
  const members::Seen seen("entity_value", "day", kWindow);
  auto r = GetMonitoredAssets(ctx, seen, {"web01"});
  ASSERT_FALSE(r) << "no abort";
  EXPECT_EQ(r.error().kind, errs::Kind::Abort);
  EXPECT_EQ(r.error().text, "failed to get dated asset sequence collections in scope");
}

// Seventeen names of 1 MiB make lists no single command can carry: active
// and monitored assets of hosts in different chunks are all found, once.
TEST(AssetsLoad, KnownHostsLargerThanOneCommandGoInChunks) {
  TestDb db(R"({
    "asset_db": {"asset_collection": [
      {"host": "first", "ip_address": "10.0.0.1"},
      {"host": "last", "ip_address": "10.0.0.2"},
      {"host": "last", "ip_address": "10.0.0.3"}
    ]},
    "entity_sequence_db": {"asset_sequence_20240304_collection": [
      {"entity_value": "first", "day": {"$numberLong": "1709510400000"}},
      {"entity_value": "last", "day": {"$numberLong": "1709510400001"}},
      {"entity_value": "last", "day": {"$numberLong": "1709510400002"}}
    ]}
  })");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  hosts::Results known;
  known.KnownHostNames.push_back("first");
  // Seventeen 1 MiB names, each of its own letter, sit between "first" and "last", so those two
  // end up in different chunks.
  for (int i = 0; i < 17; ++i) known.KnownHostNames.push_back(std::string(1 << 20, char('a' + i)));
  known.KnownHostNames.push_back("last");
  auto r = LoadThroughPasses(ctx, known);
  ASSERT_TRUE(r) << r.error().text;
  // "last" has two address rows and two sequences, yet appears once in each list.
  EXPECT_EQ(Sorted(r->ActiveAssets), (List{"first", "last"}));
  EXPECT_EQ(Sorted(r->MonitoredAssets), (List{"first", "last"}));
  if (!db.real()) {
    // More than four aggregates on asset_collection shows that the host list was split.
    EXPECT_GT(db.CountCommands("aggregate", "asset_collection"), 4);
    // The sequences are read once, by the pass, without any list.
    EXPECT_EQ(db.CountCommands("aggregate", "asset_sequence_20240304_collection"), 1);
  }
}

TEST(GetAssetsWithLabel, ExactLabelAndItsErrors) {
  TestDb db(kAssets);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // Matching is exact and case-sensitive: db01's "DMZ" does not match "dmz".
  auto dmz = GetAssetsWithLabel(ctx, "dmz");
  ASSERT_TRUE(dmz) << dmz.error().text;
  EXPECT_EQ(*dmz, (List{"web01"}));
  // The "odd" label belongs to a numeric key, which cannot become a string, so the whole call
  // fails rather than skipping it.
  auto odd = GetAssetsWithLabel(ctx, "odd");
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().text,
            "Error: assets.GetAssetsWithLabel: Error: assets.GetAssetsWithCriteria - Could not convert "
            "database result to slice of strings: Error: ds.ConvertToStringSlice - Could not cast value "
            "to string: 5");
  if (db.real()) return;
  // The labels are read through aggregate, never through a "distinct" command.
  EXPECT_EQ(db.CountCommands("distinct"), 0);
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                   "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})");
  auto failed = GetAssetsWithLabel(ctx, "dmz");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "Error: assets.GetAssetsWithLabel: Error: assets.GetAssetsWithCriteria - Database query failed: boom");
}

// Five labels of 4 MiB: more than one "distinct" reply may hold.
TEST(GetAssetsWithLabel, ReplyLargerThanOneDocument) {
  std::string docs;
  List want;
  for (int i = 0; i < 5; ++i) {
    // Five 4 MiB keys make 20 MiB, more than the 16 MiB one BSON document, and so one "distinct"
    // reply, can hold.
    want.push_back(std::string(4 << 20, char('a' + i)));
    docs += std::string(i ? "," : "") + R"({"key": ")" + want.back() + R"(", "value": "big"})";
  }
  TestDb db(R"({"context_db": {"asset_label_ctx_collection": [)" + docs + "]}}");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto names = GetAssetsWithLabel(ctx, "big");
  // The message is cut short, since it could carry megabytes of key text.
  ASSERT_TRUE(names) << names.error().text.substr(0, 200);
  EXPECT_EQ(Sorted(*names), want);
}

TEST(GetAssetsFromWatchlistItems, OnlyTheFirstItemIsTestedForAnAddress) {
  using Items = std::vector<watchlists::WatchlistItem>;
  // The first item is a name, so the whole list is passed through, the address in second place
  // included.
  auto ok = GetAssetsFromWatchlistItems(Items{{"srv01"}, {"10.1.2.3"}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (List{"srv01", "10.1.2.3"}));
  auto none = GetAssetsFromWatchlistItems(Items{});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // Both an IPv4 and an IPv6 first item are refused.
  for (const char* first : {"10.1.2.3", "fe80::1"}) {
    auto refused = GetAssetsFromWatchlistItems(Items{{first}, {"srv01"}});
    ASSERT_FALSE(refused) << first;
    EXPECT_EQ(refused.error().text,
              "Error: assets.GetAssetsFromWatchlistItems - POI based on asset watchlist of ip address "
              "items is not supported");
  }
}

}  // namespace
}  // namespace stages::assets

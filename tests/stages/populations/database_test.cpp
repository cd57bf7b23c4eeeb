// The populations-of-interest stage over the test database, with the real
// lookups of the inventory, activity and notable modules.
#include <gtest/gtest.h>

#include <string>

#include "stages/populations/populations.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::populations {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

// One day: 1709510400000 (start) to 1709596800000 (end).
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Alice has two notable sessions; 10.0.0.1 and 10.0.0.9 are each the source
// of one notable sequence that is not a session. The DMZ blocks overlap.
const char* kFixture = R"({
  "context_db": {
    "peers_ctx_collection": [
      {"key": "alice", "value": "Finance"}, {"key": "bob", "value": "Finance"},
      {"key": "carol", "value": "Ops"}
    ],
    "zone_info_ctx_collection": [
      {"key": "10.0.0.0/30", "value": "DMZ"}, {"key": "10.0.0.2/31", "value": "DMZ"}
    ],
    "asset_label_ctx_collection": [{"key": "web1", "value": "servers"}]
  },
  "metadata_db": {"host_to_ip_collection": [
    {"host": "web1", "ip_address": "10.0.0.1"}, {"host": "web2", "ip_address": "10.0.0.9"}
  ]},
  "container_db": {"container_20240304_collection": [
    {"_id": "s1", "sequence_type": "session", "user": "alice", "risk_score": 95,
     "login_time": {"$numberLong": "1709510400000"}, "event_types_with_counters": {"logon": 1}},
    {"_id": "s2", "sequence_type": "session", "user": "alice", "risk_score": 92,
     "login_time": {"$numberLong": "1709550000000"}, "event_types_with_counters": {"logon": 2}},
    {"_id": "s3", "sequence_type": "session", "user": "bob", "risk_score": 10,
     "login_time": {"$numberLong": "1709550000000"}, "event_types_with_counters": {"vpn": 1}},
    {"_id": "n1", "sequence_type": "web", "user": "x", "src_ip": "10.0.0.1", "risk_score": 95,
     "login_time": {"$numberLong": "1709550000000"}},
    {"_id": "n2", "sequence_type": "web", "user": "y", "src_ip": "10.0.0.9", "risk_score": 99,
     "login_time": {"$numberLong": "1709550000000"}}
  ]},
  "entity_sequence_db": {"asset_sequence_20240304_collection": [
    {"_id": "a1", "entity_name": "asset", "entity_value": "web1",
     "day": {"$numberLong": "1709510400000"}, "event_types_with_counters": {"file-read": 3}},
    {"_id": "a2", "entity_name": "asset", "entity_value": "10.0.0.2",
     "day": {"$numberLong": "1709510400000"}, "event_types_with_counters": {"logon": 1}}
  ]},
  "watchlist_db": {"watchlist_collection": [
    {"title": "Finance Watch", "category": "PeerGroups", "criteria": ["Finance"], "items": [],
     "access_control": "public"},
    {"title": "Servers", "category": "AssetLabels", "criteria": ["servers"], "items": [],
     "access_control": "private"},
    {"title": "Addresses", "category": "Assets", "criteria": [],
     "items": [{"item_id": "10.0.0.1"}, {"item_id": "web1"}], "access_control": "public"},
    {"title": "Misc", "category": "Devices", "criteria": ["x"], "items": [{"item_id": "alice"}],
     "access_control": "public"}
  ]}
})";

catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon"}}, {"Remote Access", {"vpn"}}, {"Files", {"file-read"}}};
  r.UseCaseToActivity = {{"Access", {"Logons", "Remote Access"}}, {"Exfiltration", {"Files"}}};
  r.UseCases = {{"Access", {}}, {"Exfiltration", {}}};
  return r;
}

struct Stage {
  TestDb db{kFixture};
  Env env{db, kWindow};
  catalogue::Catalogue built = catalogue();

  void Add(std::string type, std::string displayName, Names searchTerms, Names items = {}) {
    env.conf.Customer.PopulationsOfInterest.push_back(
        {std::move(type), std::move(displayName), std::move(searchTerms), std::move(items)});
  }
  // The passes first, as a run reads the sessions and asset sequences
  // before the stage; then the stage over what they kept.
  errs::Result<Results> Run() {
    auto ctx = env.ctx();
    auto passes = testsupport::ReadPasses(ctx, built);
    if (!passes) return errs::Fail(passes.error());
    sentBefore = db.real() ? 0 : db.Commands().size();
    return Load(ctx, built, (*passes)->ForPopulations());
  }
  // The commands sent before the stage: those of the passes.
  size_t sentBefore = 0;
  std::vector<std::string> StagesCommands() const {
    std::vector<std::string> sent = db.Commands();
    sent.erase(sent.begin(), sent.begin() + long(sentBefore));
    return sent;
  }
  bool Logged(const std::string& level, const std::string& text) const {
    return env.logText.find("[" + level + "] " + text + "\n") != std::string::npos;
  }
};

void ExpectRow(const Results& r, const std::string& id, const char* type, int64_t active,
               int64_t monitored, int64_t count, double coverage) {
  auto it = r.PopulationsOfInterest.find(id);
  ASSERT_NE(it, r.PopulationsOfInterest.end()) << id;
  const PopulationOfInterest& row = it->second;
  EXPECT_EQ(row.Name, id);
  EXPECT_EQ(row.Type, type) << id;
  EXPECT_EQ(row.Active, active) << id;
  EXPECT_EQ(row.Monitored, monitored) << id;
  EXPECT_EQ(row.Count, count) << id;
  EXPECT_DOUBLE_EQ(row.Coverage, coverage) << id;
}

TEST(PoiLoad, UserPopulationsCountEachNameOnceAcrossChunks) {
  Stage s;
  s.env.conf.Environment.InLimit = 1;
  s.Add("List", "Repeats", {}, {"alice", "bob", "alice"});
  s.Add("GROUP", "Finance Team", {"Finance", "Ops"});
  auto r = s.Run();
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->PopulationsOfInterest.size(), 2u);
  // Alice's two notables once, not once per chunk naming her; her logons and
  // bob's vpn touch the one use case "Access" of two.
  ExpectRow(*r, "repeats", "users", 2, 2, 2, 0.5);
  ExpectRow(*r, "finance team", "users", 2, 2, 2, 0.5);
}

TEST(PoiLoad, ZoneAndHostListAddressesFindTheirNonSessionNotables) {
  Stage s;
  s.Add("zone", "DMZ", {"DMZ"});
  s.Add("HostList", "Web", {"web1", "web2"});
  auto r = s.Run();
  ASSERT_TRUE(r) << r.error().text;
  // 10.0.0.0 to 10.0.0.3, the overlap counted once; 10.0.0.2 has an asset
  // sequence (a logon), 10.0.0.1 is the source of n1.
  ExpectRow(*r, "dmz", "entities", 4, 1, 1, 0.5);
  ExpectRow(*r, "web", "entities", 2, 0, 2, 0);
}

TEST(PoiLoad, AllExpandsTheWatchlistsAndALaterPublicIsSkipped) {
  Stage s;
  s.Add("watchlist", "All", {});
  s.Add("watchlist", "Public", {});
  auto r = s.Run();
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->PopulationsOfInterest.size(), 3u);
  ExpectRow(*r, "Finance Watch", "users", 2, 2, 2, 0.5);
  // web1 by its label: its asset sequence, and 10.0.0.1's notable.
  ExpectRow(*r, "Servers", "entities", 1, 1, 1, 0.5);
  // Neither an asset nor a user category: an empty user population.
  ExpectRow(*r, "Misc", "users", 0, 0, 0, 0);
  // An asset watchlist whose first item is an address is no population.
  EXPECT_TRUE(s.Logged("INFO", "Error: assets.GetAssetsFromWatchlistItems - POI based on asset "
                               "watchlist of ip address items is not supported"))
      << s.env.logText;
  EXPECT_TRUE(s.Logged("WARN", "Warning: poi.validateConfigPopulation - Population of Interest "
                               "watchlists already processed, so skipping it"));
  // One read of the list; a user watchlist's members come from what it read.
  if (!s.db.real()) {
    EXPECT_EQ(s.db.CountCommands("find", "watchlist_collection"), 1);
  }
}

TEST(PoiLoad, UnsupportedTypesAndMissingNamesAddNoRow) {
  Stage s;
  s.Add("iplist", "Ips", {"10.0.0.1"});
  s.Add("IPRange", "Range", {"10.0.0.0/24"});
  s.Add("printers", "P", {"x"});
  s.Add("list", "", {}, {"alice"});
  auto r = s.Run();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->PopulationsOfInterest.empty());
  EXPECT_TRUE(s.Logged("INFO", "Error: poi.getItems - POI type IPList is not supported"));
  EXPECT_TRUE(s.Logged("INFO", "Error: poi.getItems - POI type IPRange is not supported"));
  EXPECT_TRUE(s.Logged("INFO", "Error: poi.getItems - Unsupported population of interest type, "
                               "printers, so skipping it"));
  EXPECT_TRUE(s.Logged("WARN", "Warning: poi.validateConfigPopulation - Population of Interest 4 "
                               "did not have a \"DisplayName\" property, so cannot process it"));
  if (!s.db.real()) {
    for (const std::string& line : s.StagesCommands()) {
      for (const char* command : {"find", "aggregate", "distinct", "count"}) {
        EXPECT_EQ(line.find(std::string("\"command\": \"") + command + "\""), std::string::npos) << line;
      }
    }
  }
}

// The tables of sessions and asset sequences are the passes': what the stage
// still asks the server is its members and the addresses of host names.
TEST(PoiLoad, AFailedMemberLookupSkipsAndAFailedMeasureIsFatal) {
  {
    Stage s;
    if (s.db.real()) GTEST_SKIP() << "fail points need testdb";
    s.Add("group", "Finance", {"Finance"});
    s.Add("list", "Mine", {}, {"alice"});
    auto ctx = s.env.ctx();
    auto passes = testsupport::ReadPasses(ctx, s.built);
    ASSERT_TRUE(passes) << passes.error().text;
    s.db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "alwaysOn",
                       "data": {"failCommands": ["aggregate"], "errorCode": 2, "errmsg": "boom"}})");
    auto r = Load(ctx, s.built, (*passes)->ForPopulations());
    s.db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "off"})");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_TRUE(s.Logged("INFO", "Error: poi.getPopulationItems: Error: users.GetUsersWithPeerGroup: "
                                 "Error: users.GetUsersWithCriteria - Database query failed: boom"))
        << s.env.logText;
    ExpectRow(*r, "mine", "users", 1, 1, 2, 0.5);
    EXPECT_FALSE(r->PopulationsOfInterest.contains("finance"));
  }
  // The expansion's two member look-ups pass; the third aggregation, the
  // addresses of the Servers watchlist's host, fails the run.
  Stage s;
  s.Add("watchlist", "All", {});
  auto ctx = s.env.ctx();
  auto passes = testsupport::ReadPasses(ctx, s.built);
  ASSERT_TRUE(passes) << passes.error().text;
  s.db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": {"skip": 2},
                     "data": {"failCommands": ["aggregate"], "errorCode": 2, "errmsg": "boom"}})");
  auto r = Load(ctx, s.built, (*passes)->ForPopulations());
  ASSERT_FALSE(r) << s.env.logText;
  EXPECT_EQ(r.error().text.rfind("Error: poi.addPopulationOfInterest - Could not get IP list from Host "
                                 "List for population of interest watchlist: ",
                                 0),
            0u)
      << r.error().text;
  EXPECT_NE(r.error().text.find("boom"), std::string::npos);
  EXPECT_EQ(r.error().kind, errs::Kind::Fatal);
}

}  // namespace
}  // namespace stages::populations

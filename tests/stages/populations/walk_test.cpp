// The walk over the configured populations, against an in-memory deployment.
#include <gtest/gtest.h>

#include <set>

#include "fake_lookups.h"

namespace stages::populations {
namespace {

using testing::FakeRun;

// A null pointer when there is no row, so tests can EXPECT_FALSE on it.
const PopulationOfInterest* Row(const Results& r, const std::string& id) {
  auto it = r.PopulationsOfInterest.find(id);
  return it == r.PopulationsOfInterest.end() ? nullptr : &it->second;
}

// The type is matched in any case, and only the first search term is looked up. Row ids are the
// lowercased display names.
TEST(Walk, TypeNamesInAnyCaseAndTheFirstSearchTermOnly) {
  FakeRun run;
  run.fake.peerGroups = {{"sales", {"ann", "bo"}}, {"ops", {"cy"}}};
  run.fake.zones = {{"dmz", {"10.0.0.1", "10.0.0.2"}}};
  run.Add("Group", "Sales Team", {"sales", "other"});
  run.Add("GROUP", "Ops", {"ops"});
  run.Add("ZoNe", "DMZ", {"dmz"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->PopulationsOfInterest.size(), 3u);
  EXPECT_EQ(Row(*r, "sales team")->Type, "users");
  EXPECT_EQ(Row(*r, "sales team")->Name, "sales team");
  EXPECT_EQ(Row(*r, "sales team")->Active, 2);
  EXPECT_EQ(Row(*r, "ops")->Active, 1);
  EXPECT_EQ(Row(*r, "dmz")->Type, "entities");
  EXPECT_EQ(Row(*r, "dmz")->Active, 2);
  // "other", the second search term, is never asked for.
  EXPECT_TRUE(run.fake.Called("peerGroup(sales)"));
  EXPECT_FALSE(run.fake.Called("peerGroup(other)"));
  // Populations are numbered from 1 in configured order, and the log keeps the display name's
  // case.
  EXPECT_TRUE(run.Logged("INFO", "Processing Population of Interest: 1, Sales Team"));
  EXPECT_TRUE(run.Logged("INFO", "Processing Population of Interest: 3, DMZ"));
}

// "Executives" and "EXECUTIVES" both become "executives". The later group, with one member,
// replaces the list's two.
TEST(Walk, ALaterPopulationWithTheSameIdentifierReplacesTheEarlier) {
  FakeRun run;
  run.fake.peerGroups = {{"execs", {"cy"}}};
  run.Add("list", "Executives", {}, {"ann", "bo"});
  run.Add("group", "EXECUTIVES", {"execs"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->PopulationsOfInterest.size(), 1u);
  EXPECT_EQ(Row(*r, "executives")->Active, 1);
}

// Items a,b,a,c,b give Active 3 (a, b, c), Monitored 2 (a and c), and Count 2 + 1 = 3 from a and
// b. The lookups get the distinct names, while the debug line reports all five items.
TEST(Walk, EachUserIsMeasuredOnceInFirstOccurrenceOrder) {
  FakeRun run;
  run.fake.monitored = {"a", "c"};
  run.fake.notables = {{"a", 2}, {"b", 1}};
  run.Add("list", "Mine", {}, {"a", "b", "a", "c", "b"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  const PopulationOfInterest* row = Row(*r, "mine");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Active, 3);
  EXPECT_EQ(row->Monitored, 2);
  // Counted with the repeats, a and b would add their notables twice (5).
  EXPECT_EQ(row->Count, 3);
  EXPECT_TRUE(run.fake.Called("observedByUsers(a,b,c)"));
  EXPECT_TRUE(run.fake.Called("monitoredUsers(a,b,c)"));
  EXPECT_TRUE(run.fake.Called("countByUsers(a,b,c)"));
  EXPECT_TRUE(run.Logged("DEBU", "Adding POI with item list of size 5"));
}

// With search terms, a watchlist population takes them as user names: no watchlist is read, and
// Count is 1 + 2 = 3.
TEST(Walk, AWatchlistPopulationIsItsSearchTermsAsUserNames) {
  FakeRun run;
  run.fake.notables = {{"alice", 1}, {"bob", 2}};
  run.Add("watchlist", "Execs", {"alice", "bob"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(Row(*r, "execs")->Type, "users");
  EXPECT_EQ(Row(*r, "execs")->Active, 2);
  EXPECT_EQ(Row(*r, "execs")->Count, 3);
  EXPECT_EQ(run.fake.CountCalls("watchlists"), 0);
}

TEST(Walk, PopulationsThatCannotBeFormedAreLoggedAndSkipped) {
  struct Case {
    const char* type;
    const char* name;
    Names searchTerms;
    Names items;
    // These are level and text pairs that must each appear as a whole log line.
    std::vector<std::pair<const char*, std::string>> lines;  // level, text
  };
  const Case cases[] = {
      {"IPList", "Ips", {"1.2.3.4"}, {}, {{"INFO", "Error: poi.getItems - POI type IPList is not supported"}}},
      {"iprange", "Range", {"10.0.0.0/8"}, {}, {{"INFO", "Error: poi.getItems - POI type IPRange is not supported"}}},
      {"Printers", "P", {"x"}, {}, {{"INFO", "Error: poi.getItems - Unsupported population of interest type, Printers, so skipping it"}}},
      {"list", "", {}, {"a"}, {{"WARN", "Warning: poi.validateConfigPopulation - Population of Interest 1 did not have a \"DisplayName\" property, so cannot process it"}}},
      {"", "Nameless", {}, {"a"}, {{"WARN", "Warning: poi.validateConfigPopulation - Population of Interest 1 did not have a \"Type\" property, so cannot process it"}}},
      {"List", "Mine", {}, {}, {
          {"WARN", "Warning: poi.hasItems - Population of Interest Mine did not have a \"Items\" property,  which is required for a type of List, so skipping it"},
          {"INFO", "Error: poi.getItems - poiTypeList has no items"}}},
      {"Group", "G", {""}, {}, {
          {"WARN", "Warning: poi.hasSearchTerms - Population of Interest G did not have a \"SearchTerm\" property,  which is required for a type of Group, so skipping it"},
          {"INFO", "Error: poi.getItems - poiTypeUserLabel/poiTypeGroup/poiTypeDepartment has no search terms"}}},
      {"department", "D", {}, {}, {{"INFO", "Error: poi.getItems - poiTypeUserLabel/poiTypeGroup/poiTypeDepartment has no search terms"}}},
      {"regex", "R", {}, {}, {{"INFO", "Error: poi.getItems - poiTypeZone/poiTypeZoneRegex has no search terms"}}},
      {"hostlist", "H", {}, {"web1"}, {{"INFO", "Error: poi.getItems - poiTypeHostlist has no search terms"}}},
      {"watchlist", "Execs", {}, {"a"}, {{"INFO", "poi.getItems: poiTypeWatchlist has no search terms"}}},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.Add(c.type, c.name, c.searchTerms, c.items);
    auto r = run.Run();
    ASSERT_TRUE(r) << c.type;
    EXPECT_TRUE(r->PopulationsOfInterest.empty()) << c.type;
    for (const auto& [level, text] : c.lines) EXPECT_TRUE(run.Logged(level, text)) << run.logText;
    // No lookup is made at all, so each of these is rejected before the walk asks anything.
    EXPECT_EQ(run.fake.calls, std::vector<std::string>{}) << c.type;
  }
}

// A failing member lookup drops only its own population, logged at INFO, and the run still
// succeeds with the list.
TEST(Walk, AFailedMemberLookupSkipsOnlyThatPopulation) {
  FakeRun run;
  run.fake.failing = {"peerGroup", "ipsFromHostList"};
  run.Add("group", "Sales", {"sales"});
  run.Add("hostlist", "Web", {"web1"});
  run.Add("list", "Mine", {}, {"a"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->PopulationsOfInterest.size(), 1u);
  EXPECT_TRUE(Row(*r, "mine"));
  // Both failures log the same text, so this line does not tell which population logged it.
  EXPECT_TRUE(run.Logged("INFO", "Error: poi.getPopulationItems: boom"));
}

// Title comes before category here, but the Watchlist is built category first. Each item string
// becomes a WatchlistItem ID.
watchlists::Watchlist List(std::string title, std::string category, Names criteria,
                           Names items = {}) {
  watchlists::Watchlist wl{std::move(category), std::move(title), std::move(criteria), {}};
  for (auto& id : items) wl.Items.push_back({id});
  return wl;
}

// "All" reads every watchlist once and makes one population per watchlist. The later "PUBLIC" is
// skipped with a warning. Item-based asset lists fail here because assetsFromWatchlistItems is
// failing.
TEST(Walk, AllExpandsEveryWatchlistOnceAndALaterPublicIsSkipped) {
  FakeRun run;
  run.fake.watchlists = {
      List("Servers", "AssetLabels", {"srv", "other"}),
      List("Laptops", "Assets", {}, {"lap1", "lap2"}),
      List("Unreadable", "Asset", {}, {"10.1.1.1"}),
      List("Execs", "UserLabels", {"exec"}),
      List("Odd", "Misc", {}),
  };
  run.fake.failing = {"assetsFromWatchlistItems"};
  run.fake.assetLabels = {{"srv", {"db1", "db2"}}};
  run.fake.watchlistUsers = {{"Execs", {"ann"}}};
  run.Add("watchlist", "All");
  run.Add("Watchlist", "PUBLIC");
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;

  EXPECT_EQ(run.fake.CountCalls("watchlists"), 1);
  EXPECT_TRUE(run.fake.Called("watchlists(all)"));
  EXPECT_TRUE(run.Logged("WARN", "Warning: poi.validateConfigPopulation - Population of Interest "
                                 "watchlists already processed, so skipping it"));
  // Criteria are logged in brackets, separated by spaces, all of them even though only the first
  // is looked up.
  EXPECT_TRUE(run.Logged("INFO", "Processing watchlist Servers, category: AssetLabels, criteria: [srv other]"));
  EXPECT_TRUE(run.Logged("INFO", "Processing watchlist Odd, category: Misc, criteria: []"));

  // Rows keep the watchlist's title as stored.
  ASSERT_EQ(r->PopulationsOfInterest.size(), 3u);
  // Watchlist rows keep the title's case, unlike configured display names, which are lowercased.
  EXPECT_EQ(Row(*r, "Servers")->Type, "entities");
  // Only "srv", the first criterion, is looked up, which gives db1 and db2.
  EXPECT_EQ(Row(*r, "Servers")->Active, 2);
  EXPECT_TRUE(run.fake.Called("assetLabel(srv)"));
  EXPECT_TRUE(run.fake.Called("monitoredAssets(db1,db2)"));
  // An asset list whose items cannot be read yields no population.
  EXPECT_FALSE(Row(*r, "Laptops"));
  EXPECT_FALSE(Row(*r, "Unreadable"));
  // The failed item read is logged at INFO and does not end the run.
  EXPECT_TRUE(run.Logged("INFO", "boom"));
  EXPECT_EQ(Row(*r, "Execs")->Type, "users");
  EXPECT_EQ(Row(*r, "Execs")->Active, 1);
  // The "Misc" category is neither assets nor users, yet it still becomes a users row with no
  // members.
  EXPECT_EQ(Row(*r, "Odd")->Type, "users");
  EXPECT_EQ(Row(*r, "Odd")->Active, 0);
}

// The first expansion, "public", finds no watchlist, and the later "all" is still skipped. Only
// one watchlists call is made.
TEST(Walk, AnExpansionOverNoWatchlistStillCounts) {
  FakeRun run;
  run.Add("watchlist", "public");
  run.Add("watchlist", "all");
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->PopulationsOfInterest.empty());
  EXPECT_EQ(run.fake.calls, std::vector<std::string>{"watchlists(public)"});
  EXPECT_TRUE(run.Logged("WARN", "Warning: poi.validateConfigPopulation - Population of Interest "
                                 "watchlists already processed, so skipping it"));
}

TEST(Walk, EntityAddressesCountAsAddressesAndHostsThroughTheirAddresses) {
  FakeRun run;
  run.fake.hostIPs = {{"web1", {"10.0.0.1", "10.0.0.9"}}, {"web2", {"10.0.0.2"}}};
  run.fake.notables = {{"10.0.0.1", 4}, {"10.0.0.2", 1}, {"10.0.0.9", 2}, {"web1", 100}};
  run.fake.monitored = {"10.0.0.1"};
  run.fake.assetLabels = {{"mixed", {"web1", "10.0.0.9", "web1", "fe80::1"}}};
  run.fake.watchlists = {List("Mixed", "AssetLabels", {"mixed"})};
  run.Add("hostlist", "Web", {"web1", "web2"});
  run.Add("watchlist", "all");
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;

  const PopulationOfInterest* web = Row(*r, "web");
  ASSERT_TRUE(web);
  EXPECT_EQ(web->Type, "entities");
  EXPECT_EQ(web->Active, 3);
  EXPECT_EQ(web->Monitored, 1);
  EXPECT_EQ(web->Count, 7);
  // The host list's addresses are not looked up again as host names.
  EXPECT_EQ(run.fake.CountCalls("ipsFromHostList"), 1);
  EXPECT_TRUE(run.fake.Called("ipsFromHostList(web1,web2)"));
  // Only web1 is asked for: it is the one member of Mixed that is not an address.
  EXPECT_EQ(run.fake.CountCalls("hostAddresses"), 1);
  EXPECT_TRUE(run.fake.Called("hostAddresses(web1)"));
  // One table over every address either population can need.
  EXPECT_EQ(run.fake.CountCalls("countByIPs"), 1);
  // Both populations' addresses are joined in first-occurrence order: Web's three, then Mixed's
  // fe80::1. web1's addresses are already there.
  EXPECT_TRUE(run.fake.Called("countByIPs(10.0.0.1,10.0.0.9,10.0.0.2,fe80::1)"));

  const PopulationOfInterest* mixed = Row(*r, "Mixed");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->Active, 3);
  // The assets table asks about every entity name of both populations, addresses first, then the
  // non-address members.
  EXPECT_TRUE(run.fake.Called("monitoredAssets(10.0.0.1,10.0.0.9,10.0.0.2,web1,fe80::1)"));
  // 10.0.0.9 is a member and an address of web1: counted once.
  EXPECT_EQ(mixed->Count, 6);
}

// Unlike a member lookup, a failing measure ends the run with a Fatal error naming the lowercased
// type. A failing watchlist lookup gives "poi.load: boom" instead.
TEST(Walk, AFailedMeasureEndsTheRun) {
  struct Case {
    const char* failing;
    const char* type;
    const char* fatal;
  };
  const Case cases[] = {
      {"observedByUsers", "group", "Error: poi.addPopulationOfInterest - Could not get observed activities for population of interest group: boom"},
      {"monitoredUsers", "group", "Error: poi.addPopulationOfInterest - Could not get monitored users for population of interest group: boom"},
      {"countByUsers", "Group", "Error: poi.addPopulationOfInterest - Could not get notables count by users for population of interest group: boom"},
      {"observedByHosts", "zone", "Error: poi.addPopulationOfInterest - Could not get observed activities for population of interest zone: boom"},
      {"monitoredAssets", "zone", "Error: poi.addPopulationOfInterest - Could not get monitored assets for population of interest zone: boom"},
      {"countByIPs", "ZONE", "Error: poi.addPopulationOfInterest - Could not get notables count by IPs for population of interest zone: boom"},
      {"hostAddresses", "watchlist", "Error: poi.addPopulationOfInterest - Could not get IP list from Host List for population of interest watchlist: boom"},
      {"watchlists", "watchlist", "Error: poi.load: boom"},
      {"assetLabel", "watchlist", "Error: poi.load: boom"},
      {"usersOfWatchlist", "watchlist", "Error: poi.load: boom"},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.fake.failing = {c.failing};
    run.fake.peerGroups = {{"sales", {"ann"}}};
    run.fake.zones = {{"dmz", {"10.0.0.1"}}};
    run.fake.assetLabels = {{"srv", {"db1"}}};
    run.fake.watchlists = {List("Servers", "AssetLabels", {"srv"}), List("Execs", "Users", {})};
    std::string type = c.type;
    // A watchlist population is expanded as "all". Zones search "dmz" and the user types search
    // "sales".
    if (type == "watchlist") run.Add(type, "all");
    else run.Add(type, "P", {type == "zone" || type == "ZONE" ? "dmz" : "sales"});
    run.Add("list", "Later", {}, {"a"});
    auto r = run.Run();
    ASSERT_FALSE(r) << c.failing;
    EXPECT_EQ(r.error().text, c.fatal);
    EXPECT_EQ(r.error().kind, errs::Kind::Fatal);
    // "Later" comes after the failing population and must never have been stored.
    EXPECT_FALSE(run.stored.PopulationsOfInterest.count("later")) << "went on after " << c.failing;
  }
}

// All three user populations are measured from one call per table, over the union ann, bo, cy.
// "dee" is never asked for.
TEST(Walk, PopulationsShareOneTablePerQuestion) {
  FakeRun run;
  run.fake.peerGroups = {{"sales", {"ann", "bo"}}};
  run.fake.monitored = {"bo", "cy"};
  run.fake.notables = {{"ann", 1}, {"bo", 2}, {"cy", 4}, {"dee", 8}};
  run.Add("group", "Sales", {"sales"});
  run.Add("list", "Mine", {}, {"bo", "cy"});
  run.Add("list", "Again", {}, {"bo", "cy", "bo"});
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  for (const char* table : {"observedByUsers", "monitoredUsers", "countByUsers"}) {
    EXPECT_EQ(run.fake.CountCalls(table), 1) << table;
    EXPECT_TRUE(run.fake.Called(std::string(table) + "(ann,bo,cy)")) << table;
  }
  struct Want {
    const char* id;
    int64_t active, monitored, count;
  };
  // Sales is ann and bo: monitored bo, count 1 + 2 = 3. Mine and Again are bo and cy: count 2 + 4
  // = 6, unchanged by Again's repeat.
  for (const Want& w : {Want{"sales", 2, 1, 3}, Want{"mine", 2, 2, 6}, Want{"again", 2, 2, 6}}) {
    const PopulationOfInterest* row = Row(*r, w.id);
    ASSERT_TRUE(row) << w.id;
    EXPECT_EQ(row->Active, w.active) << w.id;
    EXPECT_EQ(row->Monitored, w.monitored) << w.id;
    EXPECT_EQ(row->Count, w.count) << w.id;
  }
  // Each population's line is logged as when each had its own query.
  size_t lines = 0;
  // ++at steps past each match, so every line is counted once.
  for (size_t at = 0; (at = run.logText.find("[INFO] Getting monitored users\n", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3u);
}

// The error names the type of the first population that needs the failing table, and the rows
// stored before it stay. The zone is the first to need host data. The list is the first to need
// notable counts by user. The watchlist's web1 is the first host needing addresses.
TEST(Walk, AFailingTableNamesTheFirstPopulationNeedingItAndKeepsTheRowsBefore) {
  struct Case {
    const char* failing;
    const char* fatal;
    std::set<std::string> stored;
  };
  const Case cases[] = {
      {"observedByHosts", "Error: poi.addPopulationOfInterest - Could not get observed activities for population of interest zone: boom", {"users"}},
      {"countByUsers", "Error: poi.addPopulationOfInterest - Could not get notables count by users for population of interest list: boom", {}},
      {"hostAddresses", "Error: poi.addPopulationOfInterest - Could not get IP list from Host List for population of interest watchlist: boom", {"users", "dmz"}},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.fake.failing = {c.failing};
    run.fake.zones = {{"dmz", {"10.0.0.1"}}};
    run.fake.assetLabels = {{"web", {"web1"}}};
    run.fake.watchlists = {List("Web", "AssetLabels", {"web"})};
    run.Add("list", "Users", {}, {"a"});
    run.Add("zone", "DMZ", {"dmz"});
    run.Add("watchlist", "all");
    run.Add("list", "Later", {}, {"b"});
    auto r = run.Run();
    ASSERT_FALSE(r) << c.failing;
    EXPECT_EQ(r.error().text, c.fatal);
    std::set<std::string> stored;
    for (const auto& [id, row] : run.stored.PopulationsOfInterest) stored.insert(id);
    EXPECT_EQ(stored, c.stored) << c.failing;
  }
}

TEST(Walk, AnUnreadableAddressFailsOnlyThePopulationsHoldingItsHost) {
  FakeRun run;
  run.fake.hostIPs = {{"web1", {"10.0.0.1"}}};
  run.fake.unreadableHosts = {{"odd", "address is not text"}};
  run.fake.notables = {{"10.0.0.1", 3}};
  run.fake.assetLabels = {{"web", {"web1"}}, {"odd", {"odd", "web1"}}};
  run.fake.watchlists = {List("Web", "AssetLabels", {"web"}), List("Odd", "AssetLabels", {"odd"})};
  run.Add("watchlist", "all");
  auto r = run.Run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Error: poi.addPopulationOfInterest - Could not get IP list from Host List for population of interest watchlist: address is not text");
  ASSERT_EQ(run.stored.PopulationsOfInterest.size(), 1u);
  EXPECT_EQ(run.stored.PopulationsOfInterest.at("Web").Count, 3);
}

// The array document counts once per population holding any of a or b. Both is 1 + 5 = 6 rather
// than 1 + 5 + 5. B is 5. c has no document, so Neither is 0.
TEST(Walk, AnArrayMemberFieldCountsOncePerPopulation) {
  FakeRun run;
  run.fake.arrayNotables = {{{"a", "b", "x"}, 5}};
  run.fake.notables = {{"a", 1}};
  run.Add("list", "Both", {}, {"a", "b"});
  run.Add("list", "B", {}, {"b"});
  run.Add("list", "Neither", {}, {"c"});
  run.fake.monitored = {};
  auto r = run.Run();
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(Row(*r, "both")->Count, 6);
  EXPECT_EQ(Row(*r, "b")->Count, 5);
  EXPECT_EQ(Row(*r, "neither")->Count, 0);
}

}  // namespace
}  // namespace stages::populations

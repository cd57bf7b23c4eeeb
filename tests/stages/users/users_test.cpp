// The users stage and the user lookups against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stages/users/steps.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::users {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using List = std::vector<std::string>;

// One day: its start is the fixture's 1709510400000 and its end 1709596800000, and the
// expectations below treat a login at the end as outside it.
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Takes its argument by value and sorts that copy, so results whose order is not checked compare
// as sets.
List Sorted(List v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A failCommand fail point for the test database: skip lets that many matching commands through
// before the named command fails with error code 2 and the message "boom" that the expected texts
// quote.
const char* kFailAggregate = R"({"configureFailPoint":"failCommand","mode":{"skip":%d},
  "data":{"failCommands":["%s"],"errorCode":2,"errmsg":"boom"}})";

// Fills the template with the command name and the number of its calls that pass before one fails.
std::string FailPoint(const char* command, int skip) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kFailAggregate, skip, command);
  return buf;
}

// The stage over what the passes read of the fixture, the application
// groups read when the stage asks (or by the pass with SearchEvents).
errs::Result<Results> LoadThroughPasses(db::Context& ctx) {
  // Load gets the session-users question the passes already answered, so monitored users need no
  // further read, and the passes themselves for the application groups.
  auto passes = testsupport::ReadPasses(ctx);
  // A failed read of the passes returns its error unchanged.
  if (!passes) return errs::Fail(passes.error());
  return Load(ctx, (*passes)->SessionUsers(), **passes);
}

// Statuses: the row with the largest stamp decides, across the letter-case
// variants of a name. 1709510400000 is the window's start, 1709596800000 its
// end. Both event collections belong to the window.
const char* kUsers = R"({
  "context_db": {
    "is_ad_user_ctx_collection": [
      {"key": "JSmith", "value": true}, {"key": "jsmith", "value": false},
      {"key": "MDoe"}, {"key": "mdoe"}, {"key": "alice"}, {"key": "bob"},
      {"key": "carol"}, {"key": "dave"}, {"key": "bob"}
    ],
    "user_access_status_ctx_collection": [
      {"key": "JSmith", "value": "Account is disabled", "stamp": 1},
      {"key": "jsmith", "value": "Account is active", "stamp": 2},
      {"key": "MDoe", "value": "Account is disabled", "stamp": 5},
      {"key": "mdoe", "value": "Account is active", "stamp": 4},
      {"key": "alice", "value": "Account is active", "stamp": 1},
      {"key": "alice", "value": "Account is locked", "stamp": 2},
      {"key": "bob", "value": "Account is disabled", "stamp": 1},
      {"key": "bob", "value": "Account is active", "stamp": 2},
      {"key": "carol", "value": "Account is active", "stamp": 7},
      {"key": "eve", "value": "Account is active", "stamp": 7}
    ],
    "user_label_ctx_collection": [
      {"key": "alice", "value": "Finance"}, {"key": "bob", "value": "Legal"},
      {"key": "carol", "value": "finance"}, {"key": 3, "value": "Odd"}
    ],
    "peers_ctx_collection": [{"key": "bob", "value": "Sales"}],
    "user_department_ctx_collection": [{"key": "carol", "value": "R&D"}]
  },
  "container_db": {
    "container_20240304_collection": [
      {"user": "bob", "login_time": {"$numberLong": "1709510400000"}},
      {"user": "carol", "login_time": {"$numberLong": "1709596800000"}},
      {"user": "JSMITH", "login_time": {"$numberLong": "1709550000000"}},
      {"user": "jsmith", "login_time": {"$numberLong": "1709550000000"}},
      {"user": "jsmith", "login_time": {"$numberLong": "1709550000001"}}
    ]
  },
  "event_db": {
    "events_20240305ab": [
      {"b": "app-login", "g": "alice", "app": "mail"},
      {"b": "app-activity", "g": "bob", "app": "mail"},
      {"b": "app-login", "g": "eve", "app": "mail"},
      {"b": "file-read", "g": "carol", "app": "mail"},
      {"b": "app-login", "g": "carol", "app": "crm"}
    ],
    "events_20240304ab": [
      {"b": "app-login", "g": "alice", "app": "mail"},
      {"b": "app-login", "g": "bob", "app": "crm"}
    ],
    "events_2024030": [{"b": "app-login", "g": "dave", "app": "mail"}]
  },
  "watchlist_db": {"watchlist_collection": [
    {"title": "Money", "category": "UserLabels", "criteria": ["Finance", "Legal"]},
    {"title": "Peers", "category": "PeerGroups", "criteria": ["Sales"]},
    {"title": "VIPs", "category": "Users", "items": [{"item_id": "zed"}, {"item_id": "amy"}]},
    {"title": "Empty", "category": "Users", "items": []},
    {"title": "Hosts", "category": "AssetLabels", "criteria": ["dmz"]},
    {"title": "Lower", "category": "userlabels", "criteria": ["Finance"]},
    {"title": "BadLabel", "category": "UserLabels", "criteria": ["Odd"]},
    {"title": "Broken", "category": "Users", "items": ["zed"]}
  ]}
})";

TEST(UsersLoad, DirectoryActiveMonitoredAndApplicationUsers) {
  // The same expectations must hold whether the pass reads the event collections (SearchEvents) or
  // the stage asks for them later.
  for (bool searchEvents : {false, true}) {
  // A fresh database each round keeps the command counts per round.
  TestDb db(kUsers);
  Env env(db, kWindow);
  env.conf.Environment.SearchEvents = searchEvents;
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx);
  ASSERT_TRUE(r) << r.error().text;
  // Every distinct key of the directory, whatever its value: bob's second row adds nothing, and
  // dave, with no status, is still listed.
  EXPECT_EQ(Sorted(r->ADUsers), (List{"JSmith", "MDoe", "alice", "bob", "carol", "dave", "jsmith", "mdoe"}));
  // The newest stamp across a name's case variants decides: jsmith (active, 2) beats JSmith
  // (disabled, 1), MDoe's disabled 5 beats mdoe's active 4, alice ends locked, dave has no status
  // and eve is not in the directory.
  EXPECT_EQ(Sorted(r->ActiveUsers), (List{"bob", "carol", "jsmith"}));
  // bob logs in at the window's start; carol only at its end; JSMITH is not
  // the active name jsmith.
  EXPECT_EQ(Sorted(r->MonitoredUsers), (List{"bob", "jsmith"}));
  // mail: alice (in both collections) and bob; eve is no directory user and
  // carol's event is of another type. crm: carol and bob.
  EXPECT_EQ(r->ApplicationUsers, (std::vector<AppUsers>{{"crm", 2}, {"mail", 2}}));
  // Only events_20240304ab and events_20240305ab belong to the window; events_2024030 is not among
  // them, so dave's login counts nowhere. Progress is logged before each collection as a share of
  // four, so two collections give 0% and 25% and never reach 50%.
  EXPECT_NE(env.logText.find("Getting application user counts - 0.000000% Complete"), std::string::npos);
  EXPECT_NE(env.logText.find("Getting application user counts - 25.000000% Complete"), std::string::npos);
  EXPECT_EQ(env.logText.find("50.000000% Complete"), std::string::npos);
  // Each event collection is read once, by the pass over them or when the
  // stage asks.
  if (!db.real()) {
    // With SearchEvents the pass reads the collection, without it the stage does; either way it
    // receives exactly one aggregate.
    EXPECT_EQ(db.CountCommands("aggregate", "events_20240305ab"), 1) << searchEvents;
  }
  }
}

// Six event collections in the window: the newest four are read; a row that
// cannot be decoded is skipped with a warning.
TEST(LoadApplicationUsers, NewestFourEventCollections) {
  // The window of 1 to 6 March spans six collections, and the 3rd to the 6th are the newest four.
  // crm: amy (3rd) and bob (4th), with amy's app-activity row on the 5th adding no one; mail: amy
  // alone on the 6th, so it folds; amy's row whose app is 7 cannot be decoded and is skipped.
  TestDb db(R"({"event_db": {
    "events_20240301ab": [{"b": "app-login", "g": "amy", "app": "old"}, {"b": "app-login", "g": "bob", "app": "old"}],
    "events_20240302ab": [{"b": "app-login", "g": "amy", "app": "old"}, {"b": "app-login", "g": "bob", "app": "old"}],
    "events_20240303ab": [{"b": "app-login", "g": "amy", "app": "crm"}, {"b": "app-login", "g": "amy", "app": 7}],
    "events_20240304ab": [{"b": "app-login", "g": "bob", "app": "crm"}],
    "events_20240305ab": [{"b": "app-activity", "g": "amy", "app": "crm"}],
    "events_20240306ab": [{"b": "app-login", "g": "amy", "app": "mail"}]
  }})");
  Env env(db, {Utc("2024-03-01"), Utc("2024-03-06")});
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  // Only amy and bob are counted as users here.
  auto apps = loadApplicationUsers(ctx, **passes, {"amy", "bob"});
  ASSERT_TRUE(apps) << apps.error().text;
  EXPECT_EQ(*apps, (std::vector<AppUsers>{{"crm", 2}, {"1 Other Applications", 1}}));
  // Four collections read give 0, 25, 50 and 75 percent, one before each, and no 100.
  for (const char* share : {"0.000000", "25.000000", "50.000000", "75.000000"}) {
    EXPECT_NE(env.logText.find(std::string("Getting application user counts - ") + share + "% Complete"),
              std::string::npos)
        << share;
  }
  EXPECT_EQ(env.logText.find("100.000000% Complete"), std::string::npos);
  EXPECT_NE(env.logText.find("Warning: users.loadApplicationUsers - Could not decode database result: "),
            std::string::npos)
      << env.logText;
  if (!db.real()) {
    // The two oldest collections receive no aggregate at all.
    EXPECT_EQ(db.CountCommands("aggregate", "events_20240302ab"), 0);
    EXPECT_EQ(db.CountCommands("aggregate", "events_20240301ab"), 0);
  }
}

TEST(UsersLoad, EmptyDirectoryRunsNoSessionQuery) {
  TestDb db(R"({"context_db": {"is_ad_user_ctx_collection": []},
                "event_db": {"events_20240304ab": [{"b": "app-login", "g": "x", "app": "mail"}]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  // Counting starts after the passes, so only Load's own commands are checked.
  const size_t before = db.real() ? 0 : db.Commands().size();
  auto r = Load(ctx, (*passes)->SessionUsers(), **passes);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->ADUsers.empty());
  EXPECT_TRUE(r->ActiveUsers.empty());
  EXPECT_TRUE(r->MonitoredUsers.empty());
  EXPECT_TRUE(r->ApplicationUsers.empty());
  // With no directory users the monitored-user step is not reached.
  EXPECT_EQ(env.logText.find("Getting monitored users"), std::string::npos);
  if (!db.real()) {
    // The directory and the event listing only: no user, no application query.
    std::vector<std::string> sent = db.Commands();
    // Drops the commands the passes sent, keeping Load's.
    sent.erase(sent.begin(), sent.begin() + long(before));
    for (const std::string& line : sent) {
      EXPECT_EQ(line.find("\"container_db\""), std::string::npos) << line;
      EXPECT_EQ(line.find("\"aggregate\": \"events_"), std::string::npos) << line;
    }
  }
}

TEST(UsersLoad, FailuresAreFatalOrAbort) {
  TestDb db(kUsers);
  // Fail points exist only in the test database, so a real one skips.
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  struct Case {
    std::string failPoint;
    std::string want;
  };
  // The stage's own commands, the passes having read the sessions: the
  // monitored users cost none.
  const Case cases[] = {
      {FailPoint("aggregate", 0), "Error: users.loadADUsers - Database query failed: boom"},
      {FailPoint("aggregate", 1),
       "Error: users.loadActiveUsers - Could not paginate: Error: ds.Paginate - Database query failed: boom"},
      {FailPoint("aggregate", 2), "Error: users.loadApplicationUsers - Database query failed: boom"},
      {FailPoint("aggregate", 3), "Error: users.loadApplicationUsers - Database query failed: boom"},  // the second
      {FailPoint("listCollections", 0),
       "Error: users.loadApplicationUsers: Error: ds.GetEventDBCollectionsInScope - Database query failed: boom"},
  };
  // Each skip value fails the next aggregate in the stage's order: the directory read, the
  // active-user page, then one read per event collection; failing listCollections breaks the
  // listing of the window's event collections.
  for (const Case& c : cases) {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    auto passes = testsupport::ReadPasses(ctx);
    ASSERT_TRUE(passes) << passes.error().text;
    // Set after ReadPasses, so the passes' own commands do not use up the skip count.
    db.FailPoint(c.failPoint);
    auto r = Load(ctx, (*passes)->SessionUsers(), **passes);
    std::string got = r ? "no failure" : r.error().text;
    // An Abort-kind error gets a "panic: " prefix, which none of the expected texts carries, so
    // every case here must end as a plain error.
    if (!r && r.error().kind == errs::Kind::Abort) got = "panic: " + got;
    // The database outlives each case, so the fail point is switched off before the next one.
    db.FailPoint(R"({"configureFailPoint":"failCommand","mode":"off"})");
    EXPECT_EQ(got, c.want);
  }
}

// Names past InLimit: each collection of the window is read once, by the
// pass, and only the list's users are kept.
TEST(GetMonitoredUsers, OneReadOfEveryCollectionOfTheWindowPastInLimit) {
  std::string sessions;
  List users;
  // 2500 names against the InLimit of 1000 set below.
  for (int i = 0; i < 2500; ++i) users.push_back("u" + std::to_string(i));
  // stranger is off the list, u7 sits in an array with a non-text element and so yields no name,
  // the row without a user reads as the empty text, and u2499 appears in both collections but is
  // kept once.
  TestDb db(R"({"container_db": {
    "container_20240304_collection": [
      {"user": "u0", "login_time": {"$numberLong": "1709550000000"}},
      {"user": "u2499", "login_time": {"$numberLong": "1709550000000"}},
      {"user": "stranger", "login_time": {"$numberLong": "1709550000000"}},
      {"user": ["u7", 3], "login_time": {"$numberLong": "1709550000000"}},
      {"login_time": {"$numberLong": "1709550000000"}}],
    "container_20240305_collection": [
      {"user": "u2499", "login_time": {"$numberLong": "1709650000000"}},
      {"user": "u1500", "login_time": {"$numberLong": "1709650000000"}}]
  }})");
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-06")});
  env.conf.Environment.InLimit = 1000;
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  // Monitored users come from the sessions the pass already read, filtered by the list.
  auto got = GetMonitoredUsers(ctx, (*passes)->SessionUsers(), users);
  ASSERT_TRUE(got) << got.error().text;
  EXPECT_EQ(Sorted(*got), (List{"u0", "u1500", "u2499"}));
  // Rows of other values are no warning.
  EXPECT_EQ(env.logText.find("WARN"), std::string::npos) << env.logText;
  if (!db.real()) {
    // However long the list, each day's collection gets one aggregate, the pass's.
    EXPECT_EQ(db.CountCommands("aggregate", "container_20240304_collection"), 1);
    EXPECT_EQ(db.CountCommands("aggregate", "container_20240305_collection"), 1);
  }
}

// Directory names of 1 MiB make a directory larger than one reply or one
// command may hold. The letter-case variants of "JSmith" sit at both ends of
// the list and still meet in one query: the most recent row (disabled) wins.
TEST(UsersLoad, DirectoryLargerThanOneDocumentIsReadAndQueriedInChunks) {
  // Four short names, then 17 of 1 MiB each in the letters a to q: 21 names, about 17 MiB, above
  // MongoDB's 16 MiB document limit.
  std::string directory = R"({"key": "JSmith"}, {"key": "first"}, {"key": "last"}, {"key": "jsmith"})";
  for (int i = 0; i < 17; ++i) directory += R"(, {"key": ")" + std::string(1 << 20, char('a' + i)) + R"("})";
  TestDb db(R"({"context_db": {"is_ad_user_ctx_collection": [)" + directory + R"(],
    "user_access_status_ctx_collection": [
      {"key": "JSmith", "value": "Account is disabled", "stamp": 2},
      {"key": "jsmith", "value": "Account is active", "stamp": 1},
      {"key": "first", "value": "Account is active", "stamp": 1},
      {"key": "last", "value": "Account is active", "stamp": 1}]},
    "container_db": {"container_20240304_collection": [
      {"user": "last", "login_time": {"$numberLong": "1709550000000"}}]},
    "event_db": {"events_20240304ab": [
      {"b": "app-login", "g": "first", "app": "mail"},
      {"b": "app-login", "g": "last", "app": "mail"},
      {"b": "app-login", "g": "JSmith", "app": "mail"}]}})");
  Env env(db, kWindow);
  // InLimit is high enough that only the byte size forces the list to be split.
  env.conf.Environment.InLimit = 1000000;
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx);
  ASSERT_TRUE(r) << r.error().text.substr(0, 300);
  EXPECT_EQ(r->ADUsers.size(), 21u);
  // JSmith's disabled row (stamp 2) outranks jsmith's active one (stamp 1), so neither is active
  // even though the two sit far apart in the directory.
  EXPECT_EQ(Sorted(r->ActiveUsers), (List{"first", "last"}));
  EXPECT_EQ(r->MonitoredUsers, (List{"last"}));
  // Directory names count for applications whatever their status: first, last and JSmith on mail.
  EXPECT_EQ(r->ApplicationUsers, (std::vector<AppUsers>{{"mail", 3}}));
  if (!db.real()) {
    // No distinct commands, and the status collection is queried in more than four chunks.
    EXPECT_EQ(db.CountCommands("distinct"), 0);
    EXPECT_GT(db.CountCommands("aggregate", "user_access_status_ctx_collection"), 4);
    // A directory past one command reads the events once, without it.
    EXPECT_EQ(db.CountCommands("aggregate", "events_20240304ab"), 1);
  }
  // Whatever order the directory comes in: variants at both ends of a list
  // meet in one query, and an application's users from different chunks are
  // counted together.
  List big{"JSmith", "first"};
  for (const auto& name : r->ADUsers) {
    if (name.size() > 100) big.push_back(name);
  }
  big.push_back("jsmith");
  big.push_back("last");
  // Were the variants queried in different chunks, jsmith's lone active row would make it active
  // and this expectation would fail.
  auto active = loadActiveUsers(ctx, big);
  ASSERT_TRUE(active) << active.error().text.substr(0, 300);
  EXPECT_EQ(Sorted(*active), (List{"first", "last"}));
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text.substr(0, 300);
  // mail's three users are read in different chunks and summed into one entry.
  auto apps = loadApplicationUsers(ctx, **passes, big);
  ASSERT_TRUE(apps) << apps.error().text.substr(0, 300);
  EXPECT_EQ(*apps, (std::vector<AppUsers>{{"mail", 3}}));
  auto monitored = GetMonitoredUsers(ctx, (*passes)->SessionUsers(), big);
  ASSERT_TRUE(monitored) << monitored.error().text.substr(0, 300);
  EXPECT_EQ(*monitored, (List{"last"}));
}

TEST(ContextLookups, ExactValueOfEachTable) {
  TestDb db(kUsers);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  struct Case {
    errs::Result<List> got;
    List want;
  };
  // Labels match exactly: carol's lower-case "finance" does not give her alice's Finance.
  const Case cases[] = {
      {GetUsersWithLabel(ctx, "Finance"), {"alice"}},
      {GetUsersWithLabel(ctx, "Nobody"), {}},
      {GetUsersWithPeerGroup(ctx, "Sales"), {"bob"}},
      {GetUsersWithDepartment(ctx, "R&D"), {"carol"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.got) << c.got.error().text;
    EXPECT_EQ(Sorted(*c.got), c.want);
  }
  // The label Odd belongs to key 3, a number, so converting the result to strings fails and the
  // whole error chain is kept.
  auto odd = GetUsersWithLabel(ctx, "Odd");
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().text,
            "Error: users.GetUsersWithLabel: Error: users.GetUsersWithCriteria - Could not convert "
            "database result to slice of strings: Error: ds.ConvertToStringSlice - Could not cast "
            "value to string: 3");
  if (db.real()) return;
  // The lookups sent no distinct command; failing the first aggregate therefore fails the
  // peer-group lookup.
  EXPECT_EQ(db.CountCommands("distinct"), 0);
  db.FailPoint(FailPoint("aggregate", 0));
  auto failed = GetUsersWithPeerGroup(ctx, "Sales");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "Error: users.GetUsersWithPeerGroup: Error: users.GetUsersWithCriteria - Database query failed: boom");
}

// Five user names of 4 MiB: more than one "distinct" reply may hold.
TEST(ContextLookups, ReplyLargerThanOneDocument) {
  std::string docs;
  List want;
  for (int i = 0; i < 5; ++i) {
    // 4 << 20 is 4194304 bytes; five such names come to 20 MiB, beyond one 16 MiB reply.
    want.push_back(std::string(4 << 20, char('a' + i)));
    docs += std::string(i ? "," : "") + R"({"key": ")" + want.back() + R"(", "value": "big"})";
  }
  TestDb db(R"({"context_db": {"user_department_ctx_collection": [)" + docs + "]}}");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto names = GetUsersWithDepartment(ctx, "big");
  ASSERT_TRUE(names) << names.error().text.substr(0, 200);
  EXPECT_EQ(Sorted(*names), want);
}

TEST(GetUsersFromWatchlist, ChoosesByCategory) {
  TestDb db(kUsers);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  struct Case {
    std::string title;
    List want;
  };
  // Money reads only its first criterion, Finance, so bob's Legal is not included; Peers looks up
  // the peer group; VIPs returns item ids in list order; Hosts, an asset category, and Lower,
  // whose category differs by case, give no users.
  const Case cases[] = {
      {"Money", {"alice"}},  // first criterion only
      {"Peers", {"bob"}},
      {"VIPs", {"zed", "amy"}},
      {"Empty", {}},
      {"Hosts", {}},
      {"Lower", {}},  // categories compare exactly
  };
  // One cache serves every case.
  watchlists::Cache cache;
  for (const Case& c : cases) {
    auto got = GetUsersFromWatchlist(ctx, cache, c.title);
    ASSERT_TRUE(got) << c.title << ": " << got.error().text;
    EXPECT_EQ(*got, c.want) << c.title;
  }
}

TEST(GetUsersFromWatchlist, Failures) {
  TestDb db(kUsers);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  watchlists::Cache cache;
  auto missing = GetUsersFromWatchlist(ctx, cache, "No such list");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text,
            "Error: users.GetUsersFromWatchlist - Database query failed: no documents in result");
  // Broken's items are strings, not documents with an item_id, so reading the list fails and only
  // the message's prefix is checked.
  auto broken = GetUsersFromWatchlist(ctx, cache, "Broken");
  ASSERT_FALSE(broken);
  // rfind from position 0 returns 0 only when the text starts with the prefix.
  EXPECT_EQ(broken.error().text.rfind("Error: users.GetUsersFromWatchlist - Database query failed: ", 0), 0u);
  // BadLabel's only criterion, Odd, maps to the numeric key 3, so the label lookup's conversion
  // error comes up through the watchlist.
  auto label = GetUsersFromWatchlist(ctx, cache, "BadLabel");
  ASSERT_FALSE(label);
  EXPECT_EQ(label.error().text.rfind(
                "Error: users.GetUsersFromWatchlist: Error: users.GetUsersWithLabel: Error: "
                "users.GetUsersWithCriteria - Could not convert",
                0),
            0u)
      << label.error().text;
}

}  // namespace
}  // namespace stages::users

// Reading watchlists against the test database, each kind at most once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/watchlists/watchlists.h"
#include "support/testdb.h"

namespace stages::watchlists {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Only "Open" has access_control exactly "public"; "Almost" differs only in case, so a public-only
// read must leave it out.
const char* kWatchlists = R"({"watchlist_db": {"watchlist_collection": [
  {"title": "Open", "category": "Users", "access_control": "public", "items": [{"item_id": "amy"}]},
  {"title": "Shut", "category": "UserLabels", "access_control": "private", "criteria": ["Finance"]},
  {"title": "Almost", "category": "Users", "access_control": "Public"}
]}})";

std::vector<std::string> Titles(const std::vector<Watchlist>& ws) {
  std::vector<std::string> titles;
  for (const auto& w : ws) titles.push_back(w.Title);
  return titles;
}

TEST(GetWatchlists, EachKindIsReadOnceAndPublicMeansExactlyPublic) {
  TestDb db(kWatchlists);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  Cache cache;
  // The second public read must come from the cache, and so must the repeated full read below.
  for (int i = 0; i < 2; ++i) {
    auto pub = GetWatchlists(ctx, cache, true);
    ASSERT_TRUE(pub) << pub.error().text;
    EXPECT_EQ(Titles(*pub), (std::vector<std::string>{"Open"}));
    ASSERT_EQ(pub->front().Items.size(), 1u);
    EXPECT_EQ(pub->front().Items[0].ID, "amy");
  }
  auto all = GetWatchlists(ctx, cache, false);
  ASSERT_TRUE(all) << all.error().text;
  EXPECT_EQ(Titles(*all), (std::vector<std::string>{"Open", "Shut", "Almost"}));
  ASSERT_TRUE(GetWatchlists(ctx, cache, false));
  if (db.real()) return;
  // Against the fake server, two find commands in all, one per kind: the public read filters on
  // access_control and the full read has an empty filter.
  EXPECT_EQ(db.CountCommands("find", "watchlist_collection"), 2);
  std::string record;
  for (const auto& line : db.Commands()) record += line + "\n";
  EXPECT_NE(record.find(R"("filter": {"access_control": "public"})"), std::string::npos) << record;
  EXPECT_NE(record.find(R"("filter": {})"), std::string::npos) << record;
}

// A bad document fails the whole read and leaves nothing cached, and so does a server failure.
TEST(GetWatchlists, FailuresAreReturnedAndLeaveNothingCached) {
  TestDb db(R"({"watchlist_db": {"watchlist_collection": [
    {"title": "Good", "category": "Users"},
    {"title": "Bad", "category": "Users", "criteria": "Finance"}
  ]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  Cache cache;
  auto bad = GetWatchlists(ctx, cache, false);
  // "Bad" has criteria as a string, so decoding fails even though "Good" decodes.
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text.rfind("Error: watchlists.GetWatchlists - Database query result decoding failed: ", 0), 0u)
      << bad.error().text;
  EXPECT_FALSE(cache.all.has_value());
  if (db.real()) return;
  // The fail point makes only the next find fail, with errmsg "boom".
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                   "data":{"failCommands":["find"],"errorCode":2,"errmsg":"boom"}})");
  auto failed = GetWatchlists(ctx, cache, true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Error: watchlists.GetWatchlists - Database query failed: boom");
  EXPECT_FALSE(cache.publicOnly.has_value());
  // The next call reads again.
  auto again = GetWatchlists(ctx, cache, true);
  ASSERT_TRUE(again) << again.error().text;
  // The retry queries again and succeeds, and it is empty because neither document is public.
  EXPECT_TRUE(again->empty());
}

// A watchlist named by its title is read once, and not at all once the
// whole list is held; the one asked for is the first of that title.
TEST(FindWatchlist, ReadsATitleOnceAndNoneOnceTheWholeListIsRead) {
  TestDb db(R"({"watchlist_db": {"watchlist_collection": [
    {"title": "Shut", "category": "UserLabels", "access_control": "private", "criteria": ["Finance"]},
    {"title": "Twice", "category": "Users", "items": [{"item_id": "first"}]},
    {"title": "Twice", "category": "Users", "items": [{"item_id": "second"}]}
  ]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  Cache cache;
  const auto find = [&](const std::string& title) { return FindWatchlist(ctx, cache, title); };
  const auto finds = [&] { return db.CountCommands("find", "watchlist_collection"); };
  for (int i = 0; i < 2; ++i) {
    auto shut = find("Shut");
    ASSERT_TRUE(shut) << shut.error().text;
    EXPECT_EQ(shut->Criteria, (std::vector<std::string>{"Finance"}));
  }
  auto none = find("None");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "no documents in result");
  // Title reads are counted before the full read, and counts exist only on the fake server: "Shut"
  // is queried once for both lookups and "None" once, so the count is 2.
  const int byTitle = db.real() ? 0 : finds();
  ASSERT_TRUE(GetWatchlists(ctx, cache, false));
  EXPECT_TRUE(find("Shut"));
  auto twice = find("Twice");
  ASSERT_TRUE(twice) << twice.error().text;
  // Of two watchlists with the same title, the one earlier in the collection is returned.
  EXPECT_EQ(twice->Items.front().ID, "first");
  EXPECT_EQ(find("None").error().text, "no documents in result");
  if (db.real()) return;
  EXPECT_EQ(byTitle, 2);
  // After the full read, lookups, including the one for "None", are answered from the held list,
  // so only that read adds a find.
  EXPECT_EQ(finds(), 3);
}

}  // namespace
}  // namespace stages::watchlists

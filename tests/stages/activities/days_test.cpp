// The activities stage's counts by day, against the test database, and the
// rule for a day's sources.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stages/activities/activities.h"
#include "stages/activities/days.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::activities {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Status = document::SourceDay::Status;
using Counts = std::map<std::string, int64_t>;

// Three whole days, 2024-03-04 to 2024-03-06; 1709596800000 is 03-05 00:00 UTC.
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-07")};

// Sessions a millisecond apart on either side of midnight; no session
// collection of 03-06 and asset sequences of 03-05 only; events of 03-04 and
// of the window's end day (read, since its midnight is the window's end).
const char* kFixture = R"({
  "container_db": {
    "container_20240304_collection": [
      {"sequence_type": "session", "user": "alice",
       "login_time": {"$numberLong": "1709596799999"},
       "event_types_with_counters": {"logon": 2, "noise": 5, "mystery": 1}}],
    "container_20240305_collection": [
      {"sequence_type": "session", "user": "alice",
       "login_time": {"$numberLong": "1709596800000"},
       "event_types_with_counters": {"logon": 3}}]},
  "entity_sequence_db": {"asset_sequence_20240305_collection": [
    {"entity_name": "asset", "entity_value": "h1", "day": {"$numberLong": "1709596800000"},
     "event_types_with_counters": {"file-read": 6, "logon": 1}}]},
  "event_db": {
    "evtcol_20240304_0": [{"b": "vpn"}, {"b": "noise"}],
    "evtcol_20240307_0": [{"b": "vpn"}, {"b": "logon"}]}
})";

// The stage over what the passes read of the fixture.
errs::Result<Results> LoadThroughPasses(db::Context& ctx, const catalogue::Catalogue& catalogue) {
  auto passes = testsupport::ReadPasses(ctx, catalogue);
  if (!passes) return errs::Fail(passes.error());
  return Load(ctx, catalogue, (*passes)->Activities());
}

catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon"}}, {"Remote Access", {"vpn"}}, {"Files", {"file-read", "noise"}}};
  r.FilteredOutActivities = {"noise"};
  return r;
}

// A day as the tests write it: "2024-03-04 complete R M N", a letter per
// source (Read, Missing, Not read), with the counts of the sources read.
struct Want {
  std::string line;
  Counts sessions, assets, events;
};

std::string line(const DayCounts& d) {
  std::string out = d.Day + (d.Complete ? " complete" : " partial");
  for (const SourceDayCounts& s : d.Sources)
    out += s.State == Status::Read ? " R" : s.State == Status::Missing ? " M" : " N";
  return out;
}

void expectDays(const std::vector<DayCounts>& got, const std::vector<Want>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(line(got[i]), want[i].line) << what;
    EXPECT_EQ(got[i].Of(document::Source::Sessions).Counts, want[i].sessions) << what << " " << got[i].Day;
    EXPECT_EQ(got[i].Of(document::Source::AssetSequences).Counts, want[i].assets) << what << " " << got[i].Day;
    EXPECT_EQ(got[i].Of(document::Source::Events).Counts, want[i].events) << what << " " << got[i].Day;
  }
}

// Summed over the days and sources, each type the report counts has its count.
void expectSumsMatch(const Results& r, const std::string& what) {
  Counts summed;
  for (const DayCounts& d : r.Days)
    for (const SourceDayCounts& s : d.Sources)
      for (const auto& [type, n] : s.Counts) summed[type] += n;
  for (const auto& [name, activity] : r.ObservedActivities)
    for (const auto& [type, n] : activity.EventToCount) EXPECT_EQ(summed[type], n) << what << " " << type;
}

TEST(ActivitiesDays, CountedOnTheirUtcDayWithEachSourcesState) {
  const struct {
    bool searchEvents;
    std::vector<Want> days;
  } cases[] = {
      {false,
       {{"2024-03-04 complete R M N", {{"logon", 2}, {"mystery", 1}}, {}, {}},
        {"2024-03-05 complete R R N", {{"logon", 3}}, {{"file-read", 6}, {"logon", 1}}, {}},
        {"2024-03-06 complete M M N", {}, {}, {}}}},
      {true,
       {{"2024-03-04 complete R M R", {{"logon", 2}, {"mystery", 1}}, {}, {{"vpn", 1}}},
        {"2024-03-05 complete R R M", {{"logon", 3}}, {{"file-read", 6}, {"logon", 1}}, {}},
        {"2024-03-06 complete M M M", {}, {}, {}},
        // The end day's event collection: its day, which the window does not cover.
        {"2024-03-07 partial N N R", {}, {}, {{"logon", 1}, {"vpn", 1}}}}},
  };
  for (const auto& c : cases) {
    const std::string what = c.searchEvents ? "SearchEvents" : "no SearchEvents";
    TestDb db(kFixture);
    Env env(db, kWindow);
    env.conf.Environment.SearchEvents = c.searchEvents;
    auto ctx = env.ctx();
    auto r = LoadThroughPasses(ctx, catalogue());
    ASSERT_TRUE(r) << r.error().text;
    expectDays(r->Days, c.days, what);
    expectSumsMatch(*r, what);
    EXPECT_EQ(r->ObservedActivities.at("Logons").EventToCount.at("logon"), c.searchEvents ? 7 : 6) << what;
    if (db.real()) continue;
    // The day field is read with the counters; nothing is listed twice.
    EXPECT_EQ(db.CountCommands("listCollections"), c.searchEvents ? 3 : 2) << what;
  }
}

// A window whose first day has no dated collection reads the undated one
// too, which may hold any day: no day of that source is missing.
TEST(ActivitiesDays, AnUndatedCollectionThatIsReadLeavesNoDayMissing) {
  TestDb db(R"({"container_db": {"container_collection": [
      {"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709683200000"},
       "event_types_with_counters": {"logon": 4}}]},
    "entity_sequence_db": {"asset_sequence_20240306_collection": [
      {"entity_name": "user", "entity_value": "alice", "day": {"$numberLong": "1709683200000"},
       "event_types_with_counters": {"logon": 8}}]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = LoadThroughPasses(ctx, catalogue());
  ASSERT_TRUE(r) << r.error().text;
  // The asset sequences' undated collection is read too, but is not there.
  expectDays(r->Days,
             {{"2024-03-04 complete R M N", {}, {}, {}},
              {"2024-03-05 complete R M N", {}, {}, {}},
              {"2024-03-06 complete R R N", {{"logon", 4}}, {}, {}}},
             "undated");
}

// The rule on its own: partial days at either end, and a day whose
// collection the deployment has but the run did not read.
TEST(MakeDays, PartialDaysAndCollectionsNotRead) {
  const scope::Window window{{Utc("2024-03-04").ms + 12 * 3600000, false}, {Utc("2024-03-06").ms + 1, true}};
  const int64_t mar4 = Utc("2024-03-04").ms / 86400000;
  SourceListing sessions;
  sessions.listed = {mar4, mar4 + 1, mar4 + 2};
  sessions.read = {mar4 + 1};
  std::map<document::Source, ByDay> counts{{document::Source::Sessions, {{mar4 + 2, {{"logon", 1}}}}}};
  auto days = MakeDays(window, {{document::Source::Sessions, sessions}}, counts);
  expectDays(days,
             {{"2024-03-04 partial N N N", {}, {}, {}},
              {"2024-03-05 complete R N N", {}, {}, {}},
              {"2024-03-06 partial R N N", {{"logon", 1}}, {}, {}}},
             "listed");
  EXPECT_EQ(DayText(-1), "1969-12-31");
}

}  // namespace
}  // namespace stages::activities

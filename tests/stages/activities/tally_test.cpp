/*
 * Unit tests for the activity tally. Attribution maps each event type to an activity, to "Other",
 * or to kFiltered. Tally decodes the event_types_with_counters of sequence rows, and the type of
 * single events, into per-activity and per-type counts, and can bucket them by day. MergeObserved
 * folds one activity's record into another. Each test builds rows as db::Doc BSON documents and
 * feeds them through AddSessionAsset or AddEvent before reading Observed or ByDay. Day bucketing
 * is chosen on the tally before any row is added: CountDaysBy names a row field, and CountOnDay
 * fixes the day for the events that follow.
 */
#include "stages/activities/tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "db/bson.h"

namespace {

using namespace stages::activities;
using Names = std::vector<std::string>;

// "shared" is listed by two activities, so attribution order shows. "noise" belongs to
// File_Activity and is also filtered out, so filtering has to win over membership.
catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon", "shared"}},
                  {"Remote Access", {"shared", "vpn"}},
                  {"File_Activity", {"file-read", "file-write", "noise"}}};
  r.FilteredOutActivities = {"noise"};
  return r;
}

// Wraps a counters document as a row with an _id, the shape AddSessionAsset decodes.
db::Doc session(const db::Doc& counters) {
  return db::Doc().Append("_id", "s").Append("event_types_with_counters", counters);
}

// Sorts a copy, so that comparisons of Events do not depend on the order in which types were first
// seen.
Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Attribution, FirstActivityInCatalogueOrderOtherOrFiltered) {
  Attribution a(catalogue());
  // Logons lists "shared" before Remote Access does, so Remote Access never receives it.
  EXPECT_EQ(a.Name(a.Of("shared")), "Logons");
  EXPECT_EQ(a.Name(a.Of("vpn")), "Remote Access");
  EXPECT_EQ(a.Name(a.Of("unknown")), "Other");
  EXPECT_EQ(a.Of("noise"), Attribution::kFiltered);  // even though an activity holds it
}

// Three rows give file-read 3 + 4.0 = 7 (a whole double is accepted) and file-write 2, so
// File_Activity totals 9. Noise is dropped, mystery goes to Other with 7, and "shared" with 0
// creates Logons alone. That makes three activities, with no Remote Access.
TEST(Tally, CountsPerActivityAndPerEventType) {
  Tally t(catalogue());
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("file-read", int32_t{3}).Append("file-write", int64_t{2})).get())));
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("file-read", 4.0).Append("noise", 50).Append("mystery", 7)).get())));
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("shared", 0)).get())));
  auto got = t.Observed();
  ASSERT_EQ(got.size(), 3u);

  const ObservedActivity& files = got.at("File_Activity");
  // The ID is built from the name: lowercased, with the underscore turned into a hyphen, as
  // "Other" becomes "other".
  EXPECT_EQ(files.ID, "file-activity");
  EXPECT_EQ(files.Count, 9);
  EXPECT_TRUE(files.Seen);
  EXPECT_EQ(sorted(files.Events), (Names{"file-read", "file-write"}));
  EXPECT_EQ(files.EventToCount.at("file-read"), 7);
  EXPECT_EQ(files.EventToCount.at("file-write"), 2);

  EXPECT_EQ(got.at("Other").ID, "other");
  EXPECT_EQ(got.at("Other").Count, 7);

  // A counter of 0 still creates its activity, with Count 0.
  const ObservedActivity& logons = got.at("Logons");
  EXPECT_EQ(logons.Count, 0);
  EXPECT_TRUE(logons.Seen);
  EXPECT_EQ(logons.EventToCount.at("shared"), 0);
}

TEST(Tally, RowsThatDoNotDecode) {
  Tally t(catalogue());
  // Missing or null counters are an empty record, not an error.
  EXPECT_TRUE(t.AddSessionAsset(db::View(db::Doc().Append("_id", "x").get())));
  EXPECT_TRUE(t.AddSessionAsset(db::View(db::Doc().AppendNull("event_types_with_counters").get())));
  // A bad counter fails the whole row: its good counters are not counted.
  auto bad = t.AddSessionAsset(db::View(session(db::Doc().Append("logon", 5).Append("vpn", "many")).get()));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text.rfind(
                "Error: activities.decodeSessionAsset - Database query result decoding failed: ", 0),
            0u)
      << bad.error().text;
  // 1.5 is not a whole number, so the row fails just as a text counter does.
  EXPECT_FALSE(t.AddSessionAsset(db::View(session(db::Doc().Append("logon", 1.5)).get())));
  // Counters given as a text rather than a document fail the row.
  EXPECT_FALSE(t.AddSessionAsset(db::View(db::Doc().Append("event_types_with_counters", "logon").get())));
  // Nothing was counted: the failed rows added nothing, and the empty ones created no activity.
  EXPECT_TRUE(t.Observed().empty());
}

// Two int64 maxima for one activity, then another 2147483647 on the same type, would overflow.
// Both the per-type sum and Count stay at the maximum instead.
TEST(Tally, SumsHoldAtTheLimitInsteadOfWrapping) {
  Tally t(catalogue());
  const int64_t max = std::numeric_limits<int64_t>::max();
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("logon", max).Append("shared", max)).get())));
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("logon", int32_t{2147483647})).get())));
  auto got = t.Observed();
  EXPECT_EQ(got.at("Logons").EventToCount.at("logon"), max);
  EXPECT_EQ(got.at("Logons").Count, max);
}

TEST(Tally, EventsOutsideSequencesCountOnceForTheirType) {
  Tally t(catalogue());
  t.AddEvent(db::View(db::Doc().Append("b", "vpn").get()));
  t.AddEvent(db::View(db::Doc().Append("b", "\"vpn\"").get()));  // quotes at either end go
  t.AddEvent(db::View(db::Doc().Append("other", 1).get()));      // no "b": the empty type
  auto got = t.Observed();
  // The plain and the quoted "vpn" both land on vpn, giving 2.
  EXPECT_EQ(got.at("Remote Access").EventToCount.at("vpn"), 2);
  EXPECT_EQ(got.at("Other").EventToCount.at(""), 1);
}

// A row counts by day on the UTC day of its day field, whatever type the
// instant is stored as; the per-activity counts are the same as without days.
TEST(Tally, CountsByTheUtcDayOfTheRowsInstant) {
  constexpr int64_t kMar4 = 1709510400000, kDay = 86400000;  // 2024-03-04 00:00 UTC
  // A day is the millisecond instant divided by the milliseconds in a day. kMar4 - 1 therefore
  // falls on mar4 - 1, the double just short of the next day truncates to mar4, and the BSON date
  // 5 ms past the next midnight is on mar4 + 1.
  const int64_t mar4 = kMar4 / kDay;
  Tally t(catalogue());
  // Must come before rows are added, since each row is bucketed as it is read.
  t.CountDaysBy("login_time");
  auto row = [](db::Doc time, const db::Doc& counters) {
    return time.Append("event_types_with_counters", counters);
  };
  bson_t dated = BSON_INITIALIZER;  // a BSON date: Doc writes none
  bson_append_date_time(&dated, "login_time", -1, kMar4 + kDay + 5);
  bson_t counters = BSON_INITIALIZER;
  bson_append_int32(&counters, "vpn", -1, 7);
  bson_append_document(&dated, "event_types_with_counters", -1, &counters);
  const db::Doc rows[] = {
      row(db::Doc().Append("login_time", kMar4 - 1), db::Doc().Append("logon", 1)),  // 23:59:59.999
      row(db::Doc().Append("login_time", kMar4), db::Doc().Append("logon", 2).Append("noise", 9)),
      row(db::Doc().Append("login_time", double(kMar4 + kDay) - 0.5), db::Doc().Append("mystery", 4)),
      row(db::Doc(), db::Doc().Append("logon", 100)),  // no instant: on no day
      row(db::Doc().Append("login_time", "soon"), db::Doc().Append("logon", 1000)),
      row(db::Doc().Append("login_time", kMar4 + 3), db::Doc().Append("shared", 0)),
  };
  for (const db::Doc& r : rows) ASSERT_TRUE(t.AddSessionAsset(db::View(r.get())));
  // The date-typed row goes last. It is a raw bson_t, not a Doc, and is destroyed right after.
  ASSERT_TRUE(t.AddSessionAsset(db::View(&dated)));
  bson_destroy(&counters);
  bson_destroy(&dated);

  using Day = std::map<std::string, int64_t>;
  // The filtered type and the counter of 0 are on no day.
  EXPECT_EQ(t.ByDay(), (std::map<int64_t, Day>{{mar4 - 1, {{"logon", 1}}},
                                              {mar4, {{"logon", 2}, {"mystery", 4}}},
                                              {mar4 + 1, {{"vpn", 7}}}}));
  auto got = t.Observed();
  // 1 + 2 + 100 + 1000 = 1103: rows without an instant, or with a text one, still count toward the
  // activity, just on no day.
  EXPECT_EQ(got.at("Logons").EventToCount.at("logon"), 1103);
  EXPECT_EQ(got.at("Other").EventToCount.at("mystery"), 4);
  EXPECT_FALSE(got.contains("File_Activity"));  // noise is filtered out

  // Events outside sequences count on the day they are given.
  Tally events(catalogue());
  // Applies to every following AddEvent until the day is changed again.
  events.CountOnDay(mar4);
  events.AddEvent(db::View(db::Doc().Append("b", "vpn").get()));
  events.CountOnDay(mar4 + 2);
  events.AddEvent(db::View(db::Doc().Append("b", "vpn").get()));
  // Filtered, so it adds nothing to mar4 + 2.
  events.AddEvent(db::View(db::Doc().Append("b", "noise").get()));
  EXPECT_EQ(events.ByDay(), (std::map<int64_t, Day>{{mar4, {{"vpn", 1}}}, {mar4 + 2, {{"vpn", 1}}}}));
}

// Counts add (4 + 6 = 10), per-type counts add where both have the type (y: 3 + 2 = 5), and the
// event lists are united, with y kept once.
TEST(MergeObserved, SumsCountsAndUnitesEventTypes) {
  ObservedActivity a{"logons", 4, "Logons", {"x", "y"}, true, {{"x", 1}, {"y", 3}}};
  ObservedActivity b{"logons", 6, "Logons", {"y", "z"}, true, {{"y", 2}, {"z", 4}}};
  MergeObserved(a, b);
  EXPECT_EQ(a.Count, 10);
  EXPECT_EQ(sorted(a.Events), (Names{"x", "y", "z"}));
  EXPECT_EQ(a.EventToCount, (std::map<std::string, int64_t>{{"x", 1}, {"y", 5}, {"z", 4}}));
}

}  // namespace

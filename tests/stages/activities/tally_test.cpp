#include "stages/activities/tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "db/bson.h"

namespace {

using namespace stages::activities;
using Names = std::vector<std::string>;

catalogue::Catalogue catalogue() {
  catalogue::Catalogue r;
  r.Activities = {{"Logons", {"logon", "shared"}},
                  {"Remote Access", {"shared", "vpn"}},
                  {"File_Activity", {"file-read", "file-write", "noise"}}};
  r.FilteredOutActivities = {"noise"};
  return r;
}

db::Doc session(const db::Doc& counters) {
  return db::Doc().Append("_id", "s").Append("event_types_with_counters", counters);
}

Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Attribution, FirstActivityInCatalogueOrderOtherOrFiltered) {
  Attribution a(catalogue());
  EXPECT_EQ(a.Name(a.Of("shared")), "Logons");
  EXPECT_EQ(a.Name(a.Of("vpn")), "Remote Access");
  EXPECT_EQ(a.Name(a.Of("unknown")), "Other");
  EXPECT_EQ(a.Of("noise"), Attribution::kFiltered);  // even though an activity holds it
}

TEST(Tally, CountsPerActivityAndPerEventType) {
  Tally t(catalogue());
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("file-read", int32_t{3}).Append("file-write", int64_t{2})).get())));
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("file-read", 4.0).Append("noise", 50).Append("mystery", 7)).get())));
  ASSERT_TRUE(t.AddSessionAsset(db::View(session(db::Doc().Append("shared", 0)).get())));
  auto got = t.Observed();
  ASSERT_EQ(got.size(), 3u);

  const ObservedActivity& files = got.at("File_Activity");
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
  EXPECT_FALSE(t.AddSessionAsset(db::View(session(db::Doc().Append("logon", 1.5)).get())));
  EXPECT_FALSE(t.AddSessionAsset(db::View(db::Doc().Append("event_types_with_counters", "logon").get())));
  EXPECT_TRUE(t.Observed().empty());
}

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
  EXPECT_EQ(got.at("Remote Access").EventToCount.at("vpn"), 2);
  EXPECT_EQ(got.at("Other").EventToCount.at(""), 1);
}

TEST(MergeObserved, SumsCountsAndUnitesEventTypes) {
  ObservedActivity a{"logons", 4, "Logons", {"x", "y"}, true, {{"x", 1}, {"y", 3}}};
  ObservedActivity b{"logons", 6, "Logons", {"y", "z"}, true, {{"y", 2}, {"z", 4}}};
  MergeObserved(a, b);
  EXPECT_EQ(a.Count, 10);
  EXPECT_EQ(sorted(a.Events), (Names{"x", "y", "z"}));
  EXPECT_EQ(a.EventToCount, (std::map<std::string, int64_t>{{"x", 1}, {"y", 5}, {"z", 4}}));
}

}  // namespace

// The run record assembled from the stages' results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/report.h"

namespace report {
namespace {

using Names = std::vector<std::string>;
using Status = document::SourceDay::Status;

constexpr int64_t kMar4 = 1709510400000;  // 2024-03-04 00:00:00 UTC

// One day's counts by source: sessions, asset sequences with the given state and counts, and
// events never read.
stages::activities::DayCounts day(std::string name, bool complete,
                                  std::map<std::string, int64_t> sessions, Status assets,
                                  std::map<std::string, int64_t> assetCounts = {}) {
  stages::activities::DayCounts d;
  d.Day = std::move(name);
  d.Complete = complete;
  d.Of(document::Source::Sessions).Counts = std::move(sessions);
  d.Of(document::Source::AssetSequences) = {assets, std::move(assetCounts)};
  d.Of(document::Source::Events).State = Status::NotRead;
  return d;
}

TEST(RunRecord, AssembledFromTheStages) {
  settings::Settings conf = settings::Defaults();
  // Ends now, in the local zone and not on a whole second: the record gives
  // UTC to the second.
  const scope::Window window{{kMar4, false}, {kMar4 + 36 * 3600000 + 30250, true}, true};
  stages::activities::Results activities;
  activities.Days = {day("2024-03-04", true, {{"logon", 3}, {"mystery", 2}}, Status::Missing),
                     day("2024-03-05", false, {{"logon", 1}}, Status::Read, {{"file-read", 4}})};
  stages::notables::Results notables;
  stages::assets::Results assets;
  stages::users::Results users;
  stages::populations::Results poi;
  stages::timeline::Results timeline;
  stages::volume::Results volume;
  volume.EventParsers = {{"logon", {"p1", "p2"}}, {"vpn", {}}};
  catalogue::Catalogue risk;
  // Files also holds noise, which FilteredOutActivities removes from the types, the activities and
  // the rules.
  risk.Activities = {{"Logons", {"logon", "shared"}}, {"Remote", {"shared", "vpn"}}, {"Files", {"file-read", "noise"}}};
  risk.FilteredOutActivities = {"noise"};
  risk.UseCases = {{"Access", {"logon", "vpn"}}, {"Data", {"file-read", "usb"}}};
  // Use cases come only through activities: usb is under Data in UseCases but in no activity, so
  // it lists none, while Remote, named by Access and Wide, gives vpn both.
  risk.UseCaseToActivity = {{"Access", {"Logons", "Remote"}}, {"Data", {"Files"}}, {"Wide", {"Remote"}}};
  risk.Rules = {{"R1", "Access", Names{"logon", "noise", "rule-only"}}, {"R2", "Data", std::nullopt}};
  // Stage results go in Inputs' fixed order; the empty stages add nothing to the record.
  const Inputs in{conf, window, activities, notables, assets, users, poi, timeline, volume, risk};

  const document::RunRecord r = MakeRunRecord(in);
  EXPECT_EQ(r.From, "2024-03-04T00:00:00Z");
  EXPECT_EQ(r.To, "2024-03-05T12:00:30Z");
  EXPECT_TRUE(r.EndsNow);
  // Every type a day, an activity, a use case or a rule names; the filtered
  // one nowhere, not even in the rule that watches it.
  EXPECT_EQ(r.Types, (Names{"file-read", "logon", "mystery", "rule-only", "shared", "usb", "vpn"}));
  // Entries give type, parsers, activity, use cases and rules, in the same sorted order as Types.
  const std::vector<document::EventTypeInfo> want{
      {"file-read", std::nullopt, "Files", {"Data"}, {}},
      {"logon", Names{"p1", "p2"}, "Logons", {"Access"}, {"R1"}},
      {"mystery", std::nullopt, std::nullopt, {}, {}},
      {"rule-only", std::nullopt, std::nullopt, {}, {"R1"}},
      {"shared", std::nullopt, "Logons", {"Access"}, {}},  // the first activity holding it
      {"usb", std::nullopt, std::nullopt, {}, {}},
      {"vpn", std::nullopt, "Remote", {"Access", "Wide"}, {}},  // no parser named: unknown
  };
  EXPECT_EQ(r.EventTypes, want);
  EXPECT_EQ(r.Rules, (std::vector<document::RuleInfo>{{"R1", "Access", Names{"logon", "rule-only"}},
                                                       {"R2", "Data", std::nullopt}}));

  ASSERT_EQ(r.Days.size(), 2u);
  //                          file-read logon mystery rule-only shared usb vpn
  const std::vector<int64_t> first{0, 3, 2, 0, 0, 0, 0}, second{4, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(r.Days[0].Day, "2024-03-04");
  EXPECT_TRUE(r.Days[0].Complete);
  EXPECT_EQ(r.Days[0].Counts, first);
  // The first day's asset sequences were Missing, so its Counts come from the sessions alone.
  EXPECT_EQ(r.Days[0].Sessions, (document::SourceDay{Status::Read, first}));
  EXPECT_EQ(r.Days[0].AssetSequences, (document::SourceDay{Status::Missing, {}}));
  EXPECT_EQ(r.Days[0].Events, (document::SourceDay{Status::NotRead, {}}));
  EXPECT_FALSE(r.Days[1].Complete);
  // The second day's Counts add 4 file-read from asset sequences to 1 logon from sessions.
  EXPECT_EQ(r.Days[1].Counts, second);
  EXPECT_EQ(r.Days[1].AssetSequences.Counts, (std::vector<int64_t>{4, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace report

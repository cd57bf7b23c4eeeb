#include <gtest/gtest.h>

#include "document/run_record.h"
#include "report/report.h"

namespace {

using Status = document::SourceDay::Status;

// Four complete days: the proxy's web-activity stops after the second, mail
// comes every day, dns (of an activity, no parser known) never comes, and
// chat (of no activity, no rule) comes only on the first day.
document::RunRecord Window() {
  document::RunRecord r;
  r.From = "2024-03-01T00:00:00Z";
  r.To = "2024-03-05T00:00:00Z";
  r.Types = {"chat", "dns", "email", "web-activity"};
  r.EventTypes = {{"chat", std::nullopt, std::nullopt, {}, {}},
                  {"dns", std::nullopt, "DNS", {"Malware"}, {}},
                  {"email", std::vector<std::string>{"mail-gw"}, "Email", {"Data Exfiltration"}, {}},
                  {"web-activity", std::vector<std::string>{"proxy-a"}, "Web", {"Web Threats"}, {"Risky Site"}}};
  r.Rules = {{"Risky Site", "Web Threats", std::vector<std::string>{"web-activity"}}};
  const int64_t web[] = {1200, 1280, 0, 0};
  for (int i = 0; i < 4; ++i) {
    document::RunDay d;
    d.Day = "2024-03-0" + std::to_string(i + 1);
    d.Counts = {i == 0 ? 3 : 0, 0, 40, web[i]};
    d.Sessions = {Status::Read, d.Counts};
    d.AssetSequences = {Status::Read, {}};
    d.Events = {Status::NotRead, {}};
    r.Days.push_back(d);
  }
  return r;
}

TEST(SourcesLog, OneSentencePerSourceSilentWithinTheWindowWorstFirst) {
  EXPECT_EQ(report::SilentSources(Window()),
            (std::vector<std::string>{
                "Log source Event type dns: never seen in these days; Malware left with no input",
                "Log source Parser proxy-a (builds web-activity): silent: no events since Mar 03, about 1,240 a "
                "day before; Web Threats left with no input; 1 of 1 rule of category Web Threats cannot fire",
                // A source that no activity reads still went silent.
                "Log source Event type chat: silent: no events since Mar 02, about 3 a day before; use cases "
                "unknown (an event type of no activity)",
            }));
}

TEST(SourcesLog, NothingWhenEverySourceSends) {
  document::RunRecord r = Window();
  for (document::RunDay& d : r.Days) d.Counts = {1, 1, 1, 1};
  EXPECT_EQ(report::SilentSources(r), std::vector<std::string>{});
}

}  // namespace

namespace {

TEST(SourcesLog, AnEventTypeWithoutANameIsCalledSo) {
  document::RunRecord r = Window();
  r.Types[0] = "";  // events whose type field is empty, where "chat" was
  r.EventTypes[0].EventType = "";
  const auto lines = report::SilentSources(r);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 54), "Log source Event type (no name): silent: no events sin");
}

}  // namespace

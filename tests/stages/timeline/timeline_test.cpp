// The timeline count: asset sequences plus the window's sessions.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "stages/timeline/timeline.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-01"), Utc("2024-03-03")};
const int64_t kFrom = Utc("2024-03-01").ms, kTo = Utc("2024-03-03").ms;

std::string Session(int64_t loginTime, const char* type = "session") {
  return fmt::format(R"({{"sequence_type": "{}", "login_time": {{"$numberLong": "{}"}}}})", type,
                     loginTime);
}

TEST(TimelineLoad, FallbackCollectionsAndWindowBoundaries) {
  // The first day has no day-named collections: both undated collections are
  // read, asset sequences whole, sessions only inside [From, To).
  std::string fixture = fmt::format(R"({{
    "entity_sequence_db": {{
      "asset_sequence_20240302_collection": [{{}}, {{}}],
      "asset_sequence_20240303_collection": [{{}}],
      "asset_sequence_collection": [{{"start_time": 1}}, {{"start_time": 2}}, {{"start_time": 3}}]
    }},
    "container_db": {{
      "container_20240302_collection": [{}, {}, {}],
      "container_collection": [{}, {}, {}, {}]
    }}
  }})",
      Session(kFrom + 86400000), Session(kFrom + 86400000, "asset"), Session(kTo),
      Session(kFrom), Session(kTo - 1), Session(kTo), Session(kFrom - 1));
  TestDb db(fixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  EXPECT_EQ((*passes)->SessionCount().count(), 3);  // one day-named, From and To - 1 undated
  const size_t sent = db.real() ? 0 : db.Commands().size();
  auto r = stages::timeline::Load(ctx, (*passes)->SessionCount(), (*passes)->AssetSequenceCount());
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Count, 2 + 3 + 3);
  // The counts are the pass's: the stage sends nothing.
  if (!db.real()) {
    EXPECT_EQ(db.Commands().size(), sent);
  }
  EXPECT_NE(env.logText.find("Counted 5 asset sequences and 3 sessions"), std::string::npos);
}

TEST(TimelineLoad, NothingAnywhereCountsZero) {
  TestDb db(R"({"metadata_db": {"other": [{}]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text;
  auto r = stages::timeline::Load(ctx, (*passes)->SessionCount(), (*passes)->AssetSequenceCount());
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Count, 0);
}

// The question alone: asset sequences all count, sessions only of the type
// "session" (an array holding it too) that began in the window.
TEST(CountQuestion, WhatEachSourceCounts) {
  using stages::timeline::CountQuestion;
  CountQuestion sessions(CountQuestion::Of::Sessions, kWindow), assets(CountQuestion::Of::AssetSequences, kWindow);
  testsupport::Feeder feeder;
  feeder.Feed({&sessions, &assets},
              {{"c", {Session(kFrom), Session(kTo), Session(kTo - 1, "web"), "{}",
                      fmt::format(R"({{"sequence_type": ["web", "session"], "login_time": {}}})", kTo - 1)}}});
  EXPECT_EQ(sessions.count(), 2);
  EXPECT_EQ(assets.count(), 5);
}

}  // namespace

// The timeline count: asset sequences plus the window's sessions.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "stages/timeline/timeline.h"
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

TEST(GetSessionFilter, MembersInOrderWithLongBounds) {
  db::Doc filter = stages::timeline::GetSessionFilter(kWindow);
  EXPECT_EQ(filter.ToJson(),
            fmt::format(R"({{ "sequence_type" : "session", "login_time" : {{ "$gte" : {}, "$lt" : {} }} }})",
                        kFrom, kTo));
  auto bounds = db::View(filter.get()).Sub("login_time");
  ASSERT_TRUE(bounds && *bounds);
  for (const db::Element& bound : **bounds) EXPECT_STREQ(bound.TypeName(), "int64") << bound.Key();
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
  auto count = stages::timeline::GetSessionCount(ctx);
  ASSERT_TRUE(count) << count.error().text;
  EXPECT_EQ(*count, 3);  // one day-named, From and To - 1 undated
  auto r = stages::timeline::Load(ctx);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Count, 2 + 3 + 3);
}

TEST(TimelineLoad, NothingAnywhereCountsZero) {
  TestDb db(R"({"metadata_db": {"other": [{}]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = stages::timeline::Load(ctx);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Count, 0);
}

const char* kSmall = R"({
  "entity_sequence_db": {"asset_sequence_20240301_collection": [{}]},
  "container_db": {"container_20240301_collection": []}
})";

TEST(TimelineLoad, CountFailuresArePlainFatalLines) {
  struct Case {
    const char* mode;
    std::string want;
  };
  const Case cases[] = {
      {R"({"times": 1})", "Error: timeline.loadCount - Database query failed: boom"},
      {R"({"skip": 1})",
       "Error: timeline.loadCount: Error: timeline.GetSessionCount - Database query failed: boom"},
  };
  for (const auto& c : cases) {
    TestDb db(kSmall);
    if (db.real()) GTEST_SKIP() << "needs fail points";
    // Counting documents goes to the server as an aggregation.
    db.FailPoint(fmt::format(R"({{"configureFailPoint": "failCommand", "mode": {},
        "data": {{"failCommands": ["aggregate"], "errorCode": 2, "errmsg": "boom"}}}})",
                             c.mode));
    Env env(db, kWindow);
    auto ctx = env.ctx();
    auto r = stages::timeline::Load(ctx);
    ASSERT_FALSE(r) << c.mode;
    EXPECT_EQ(r.error().text, c.want);
    EXPECT_EQ(r.error().kind, errs::Kind::PlainFatal);
    EXPECT_EQ(env.logText.find("boom"), std::string::npos) << "not a log line";
  }
}

TEST(TimelineLoad, ListingFailuresAbort) {
  struct Case {
    const char* mode;
    const char* want;
  };
  const Case cases[] = {
      {R"({"times": 1})", "failed to get dated asset sequence collections in scope"},
      {R"({"skip": 1})", "failed to get dated container collections in scope"},
  };
  for (const auto& c : cases) {
    TestDb db(kSmall);
    if (db.real()) GTEST_SKIP() << "needs fail points";
    db.FailPoint(fmt::format(R"({{"configureFailPoint": "failCommand", "mode": {},
        "data": {{"failCommands": ["listCollections"], "errorCode": 2, "errmsg": "boom"}}}})",
                             c.mode));
    Env env(db, kWindow);
    auto ctx = env.ctx();
    auto r = stages::timeline::Load(ctx);
    ASSERT_FALSE(r) << "no abort for " << c.mode;
    EXPECT_EQ(r.error().kind, errs::Kind::Abort);
    EXPECT_EQ(r.error().text, c.want);
  }
}

}  // namespace

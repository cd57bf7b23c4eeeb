// A user list whose whole "$in" would pass the 16 MiB a server accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/activities/questions.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::activities {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

// The table kept per member answers any list: a bad row is warned of as a
// read without the list would have, the list being too large for one.
TEST(LargeLists, ObservedTableByUsersPastOneCommand) {
  TestDb db("{}");
  const scope::Window window{Utc("2024-03-04"), Utc("2024-03-05")};
  Env env(db, window);
  env.conf.Environment.InLimit = 1000;  // the size bound cuts, not InLimit
  auto ctx = env.ctx();
  catalogue::Catalogue catalogue;
  catalogue.Activities = {{"Logons", {"logon"}}};
  ObservedQuestion question(Source::Session, catalogue, window, env.log, true);
  testsupport::Feeder feeder;
  feeder.Feed({&question}, {{"container_20240304_collection",
                             {R"({"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709550000000"},
                                  "event_types_with_counters": {"logon": 2}})",
                              R"({"sequence_type": "session", "user": "zed", "login_time": {"$numberLong": "1709550000000"},
                                  "event_types_with_counters": {"logon": []}})"}}});
  const size_t before = env.logText.size();
  const size_t size = 5u * 1024 * 1024 + 512 * 1024;
  int64_t alice = 0;
  question.Members()->Replay(ctx, {std::string(size, 'a'), "alice", std::string(size, 'b'), std::string(size, 'c')},
                             [&alice](const std::vector<std::string>& field, const auto& sums) {
                               if (field == std::vector<std::string>{"alice"})
                                 for (const auto& [activity, n] : sums) alice += n;
                             });
  EXPECT_EQ(alice, 2);
  EXPECT_NE(env.logText.find("counter \"logon\" is not a whole number", before), std::string::npos);
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("aggregate"), 0);
  }
}

}  // namespace
}  // namespace stages::activities

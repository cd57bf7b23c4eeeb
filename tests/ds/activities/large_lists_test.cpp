// A user list whose whole "$in" would pass the 16 MiB a server accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds/activities/activities.h"
#include "support/testdb.h"

namespace ds::activities {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

TEST(LargeLists, ObservedByUsersPastOneCommand) {
  TestDb db(R"({"container_db": {"container_20240304_collection": [
    {"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"logon": 2}}]}})");
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  // With four names, an InLimit of 1000 would never split the list; any split must come from the
  // byte size of the names.
  env.conf.Environment.InLimit = 1000;  // the size bound cuts, not InLimit
  auto ctx = env.ctx();
  records::Catalogue risk;
  risk.Activities = {{"Logons", {"logon"}}};
  // Each long name is 5.5 MiB. Any two long names together make 11 MiB, and with the third they
  // exceed the 16 MiB limit, so the names must be sent in separate queries.
  const size_t size = 5u * 1024 * 1024 + 512 * 1024;
  auto r = GetObservedByUsers(ctx, risk,
                              {std::string(size, 'a'), "alice", std::string(size, 'b'),
                               std::string(size, 'c')});
  ASSERT_TRUE(r) << r.error().text.substr(0, 300);
  // alice's "logon" counter of 2 is counted under the Logons activity, even though her name is
  // sent among the huge ones.
  EXPECT_EQ(r->at("Logons").Count, 2);
  // One log line per range shows that each of the four names went in a query of its own.
  for (const char* range : {"range 0 to 1", "range 1 to 2", "range 2 to 3", "range 3 to 4"})
    EXPECT_NE(env.logText.find(std::string("Querying users observed activities for ") + range),
              std::string::npos)
        << range;
}

}  // namespace
}  // namespace ds::activities

// A user list whose whole "$in" would pass the 16 MiB a server accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/activities/activities.h"
#include "support/testdb.h"

namespace stages::activities {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

TEST(LargeLists, ObservedTableByUsersPastOneCommand) {
  TestDb db(R"({"container_db": {"container_20240304_collection": [
    {"sequence_type": "session", "user": "alice", "login_time": {"$numberLong": "1709550000000"},
     "event_types_with_counters": {"logon": 2}}]}})");
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  env.conf.Environment.InLimit = 1000;  // the size bound cuts, not InLimit
  auto ctx = env.ctx();
  catalogue::Catalogue catalogue;
  catalogue.Activities = {{"Logons", {"logon"}}};
  const size_t size = 5u * 1024 * 1024 + 512 * 1024;
  int64_t alice = 0;
  auto r = GetObservedTableByUsers(
      ctx, {"container_20240304_collection"}, {std::string(size, 'a'), "alice", std::string(size, 'b'), std::string(size, 'c')},
      [&alice](const std::vector<std::string>& field, const auto& counters) {
        if (field == std::vector<std::string>{"alice"}) for (const auto& [type, n] : counters) alice += n;
      });
  ASSERT_TRUE(r) << r.error().text.substr(0, 300);
  EXPECT_EQ(alice, 2);
  // The list does not fit one command: the sessions are read without it.
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("aggregate", "container_20240304_collection"), 1);
  }
}

}  // namespace
}  // namespace stages::activities

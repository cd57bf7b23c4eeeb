// Lists too large for one command: notable session ids and user names whose
// whole list passes the 16 MiB a server accepts, so they must go in chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/notables/notables.h"
#include "support/passes.h"
#include "support/testdb.h"

namespace stages::notables {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Three names of 5.5 MiB: 16.5 MiB together, more than one command may hold,
// and each over the 4 MiB chunk bound, so each goes alone.
std::string big(char c) { return std::string(5u * 1024 * 1024 + 512 * 1024, c); }

std::string session(const std::string& id, const std::string& user) {
  return R"({"_id": ")" + id + R"(", "sequence_type": "session", "risk_score": 95, "user": ")" +
         user + R"(", "login_time": {"$numberLong": "1709550000000"}})";
}

std::string rule(const std::string& id, const std::string& ruleId) {
  return R"({"session_id": ")" + id + R"(", "rule_id": ")" + ruleId + R"("})";
}

TEST(LargeLists, NotableSessionIDsAndUserNamesPastOneCommand) {
  const std::string a = big('a'), b = big('b'), c = big('c');
  const std::string fixture =
      R"({"container_db": {"container_20240304_collection": [)" + session(a, "u1") + "," +
      session(b, "u2") + "," + session(c, "u1") +
      R"(]}, "triggered_rule_db": {"triggered_rules_20240304_collection": [)" + rule(a, "DX-1") +
      "," + rule(c, "LM-1") + "]}}";
  TestDb db(fixture);
  Env env(db, kWindow);
  env.conf.Customer.PopulationsOfInterest.emplace_back();  // so that the counts per member are kept
  auto ctx = env.ctx();

  catalogue::Catalogue catalogue;
  catalogue.UseCaseRules = {{"DX", {"DX-1"}}, {"LM", {"LM-1"}}};
  activities::Results observed;
  observed.ObservedActivitiesCoverageStats = {{"DX", {}, {"x"}, 0, 0}, {"LM", {}, {"x"}, 0, 0}};
  auto passes = testsupport::ReadPasses(ctx);
  ASSERT_TRUE(passes) << passes.error().text.substr(0, 300);
  auto r = Load(ctx, catalogue, observed, (*passes)->NotableSessions(), (*passes)->NotableAssets());
  ASSERT_TRUE(r) << r.error().text.substr(0, 300);
  EXPECT_EQ(r->Count, 3);
  EXPECT_EQ(r->UseCaseCoverages.at("DX").Count, 1);
  EXPECT_EQ(r->UseCaseCoverages.at("LM").Count, 1);
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("aggregate", "triggered_rules_20240304_collection"), 3);
  }

  // The counts per user were kept by the pass: no list goes to the server.
  int64_t users = 0;
  ASSERT_NE(passes->get()->ForPopulations().notablesByUser, nullptr);
  passes->get()->ForPopulations().notablesByUser->Replay(
      {a, "u1", b, c, "u2"}, [&users](const std::vector<std::string>&, int64_t n) { users += n; });
  EXPECT_EQ(users, 3);
}

}  // namespace
}  // namespace stages::notables

// The row loop: both kinds of query, the rules for a row that does not
// decode, and how failures of the query and the cursor read.
#include "db/rows.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-01"), Utc("2024-03-05")};

// {"metadata_db": {"rows": [{"_id": 1, "n": 1}, ...]}}; the row with n ==
// `bad` has a text where the number belongs.
std::string Rows(int count, int bad = 0) {
  std::string docs;
  for (int n = 1; n <= count; ++n) {
    std::string value = n == bad ? "\"oops\"" : std::to_string(n);
    docs += fmt::format(R"({}{{"_id": {}, "n": {}}})", n > 1 ? "," : "", n, value);
  }
  return R"({"metadata_db": {"rows": [)" + docs + "]}}";
}

db::Query SortedById() {
  return db::Query::Aggregation({db::Doc().Append("$sort", db::Doc().Append("_id", int32_t{1}))});
}

// What one loop gave: the numbers its handler kept, and the delivered count
// or the error.
struct Outcome {
  std::vector<int64_t> kept;
  std::string result;
};

Outcome Read(Env& env, const db::Query& query, const db::RowRule& rule) {
  auto ctx = env.ctx();
  Outcome out;
  auto read = db::ReadRows(ctx, ctx.client.collection("metadata_db", "rows"), query, rule,
                           [&](const db::View& row) -> errs::Result<void> {
                             auto n = row.Int64("n");
                             if (!n) return std::unexpected(n.error());
                             out.kept.push_back(*n);
                             return {};
                           });
  out.result = read ? fmt::format("{} rows", *read) : read.error().text;
  return out;
}

const std::string kBadN = "cannot decode field \"n\": string is not a whole number";

TEST(ReadRows, ARowThatDoesNotDecodeIsSkippedOrStopsAsTheCallSays) {
  struct Case {
    const char* name;
    db::RowRule rule;
    std::vector<int64_t> kept;
    std::string result;
    std::string warning;  // the one warning line, "" for none
  };
  const Case cases[] = {
      {"skip", db::RowRule::SkipWithWarning("pkg.read"), {1, 3, 4}, "4 rows",
       "[WARN] Warning: pkg.read: " + kBadN},
      {"skip with a message", db::RowRule::SkipWithWarning("pkg.read", "Could not decode"), {1, 3, 4},
       "4 rows", "[WARN] Warning: pkg.read - Could not decode: " + kBadN},
      {"fail", db::RowRule::FailWithError("pkg.read"), {1},
       "Error: pkg.read - Database query result decoding failed: " + kBadN, ""},
      {"plain", db::RowRule::PlainFailures(), {1}, kBadN, ""},
  };
  TestDb db(Rows(4, /*bad=*/2));
  for (const Case& c : cases) {
    Env env(db, kWindow);
    Outcome got = Read(env, SortedById(), c.rule);
    EXPECT_EQ(got.kept, c.kept) << c.name;
    EXPECT_EQ(got.result, c.result) << c.name;
    const size_t at = env.logText.find("[WARN]");
    if (c.warning.empty()) {
      EXPECT_EQ(at, std::string::npos) << c.name << ": " << env.logText;
    } else {
      ASSERT_NE(at, std::string::npos) << c.name;
      EXPECT_EQ(env.logText.substr(at, env.logText.find('\n', at) - at), c.warning) << c.name;
      EXPECT_EQ(env.logText.find("[WARN]", at + 1), std::string::npos) << env.logText;
    }
  }
}

TEST(ReadRows, FailuresOfTheQueryAndOfTheCursorAsTheRuleTellsThem) {
  struct Case {
    const char* failCommand;  // "getMore": the cursor fails after its first batch
    db::RowRule rule;
    std::string want;
  };
  const Case cases[] = {
      {"aggregate", db::RowRule::SkipWithWarning("pkg.read"), "Error: pkg.read - Database query failed: boom"},
      {"aggregate", db::RowRule::FailWithError("pkg.read"), "Error: pkg.read - Database query failed: boom"},
      {"aggregate", db::RowRule::PlainFailures(), "boom"},
      {"getMore", db::RowRule::SkipWithWarning("pkg.read"), "Error: pkg.read - Database cursor error: boom"},
      {"getMore", db::RowRule::FailWithError("pkg.read"), "Error: pkg.read - Database cursor error: boom"},
      {"getMore", db::RowRule::PlainFailures(), "boom"},
  };
  for (const Case& c : cases) {
    // The first batch holds 101 documents; the rest comes by getMore.
    TestDb db(Rows(150));
    if (db.real()) GTEST_SKIP() << "needs fail points";
    db.FailPoint(fmt::format(R"({{"configureFailPoint": "failCommand", "mode": "alwaysOn",
                   "data": {{"failCommands": ["{}"], "errorCode": 2, "errmsg": "boom"}}}})",
                             c.failCommand));
    Env env(db, kWindow);
    EXPECT_EQ(Read(env, SortedById(), c.rule).result, c.want) << c.failCommand;
  }
}

TEST(ReadRows, FindsAndAggregationsSendTheirOwnCommands) {
  TestDb db(Rows(5));
  Env env(db, kWindow);
  const db::Doc above2 = db::Doc().Append("n", db::Doc().Append("$gt", int32_t{2}));
  const db::Doc onlyN = db::Doc().Append("projection", db::Doc().Append("n", int32_t{1}));
  Outcome found = Read(env, db::Query::Find(above2, onlyN), db::RowRule::FailWithError("pkg.read"));
  EXPECT_EQ(found.result, "3 rows");
  EXPECT_EQ(found.kept, (std::vector<int64_t>{3, 4, 5}));
  env.conf.Environment.AllowDiskUse = true;
  Outcome aggregated = Read(env, db::Query::Aggregation({db::Doc().Append("$match", above2)}),
                            db::RowRule::FailWithError("pkg.read"));
  EXPECT_EQ(aggregated.kept, found.kept);
  if (db.real()) return;
  std::vector<std::string> sent;
  for (const auto& line : db.Commands()) {
    if (line.find("\"collection\": \"rows\"") != std::string::npos) sent.push_back(line);
  }
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("\"command\": \"find\""), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("\"projection\": {\"n\": 1}"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("\"command\": \"aggregate\""), std::string::npos) << sent[1];
  EXPECT_NE(sent[1].find("\"allowDiskUse\": true"), std::string::npos) << sent[1];
}

}  // namespace

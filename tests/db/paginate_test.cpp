// Paging an aggregation through the test database.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "db/db.h"
#include "db/paginate.h"
#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-01"), Utc("2024-03-05")};

// The documents {"_id": n, "n": n[, "g": "g<n % groups>"]} for n from 1 to
// `count`; the one with n == `bad` has a text where the number belongs.
std::string Docs(int count, int bad = 0, int groups = 0) {
  std::string docs;
  for (int n = 1; n <= count; ++n) {
    std::string value = n == bad ? "\"oops\"" : std::to_string(n);
    std::string group = groups ? fmt::format(R"(, "g": "g{}")", n % groups) : "";
    docs += fmt::format(R"({}{{"_id": {}, "n": {}{}}})", n > 1 ? "," : "", n, value, group);
  }
  return "[" + docs + "]";
}

// {"metadata_db": {"rows": [...]}}
std::string Rows(int count, int bad = 0, int groups = 0) {
  return fmt::format(R"({{"metadata_db": {{"rows": {}}}}})", Docs(count, bad, groups));
}

db::DecodeFunc<int64_t> ReadN = [](const db::View& v) { return v.Int64("n"); };

std::vector<db::Doc> SortedById() {
  return {db::Doc().Append("$sort", db::Doc().Append("_id", int32_t{1}))};
}

std::vector<int64_t> Range(int64_t from, int64_t to) {
  std::vector<int64_t> out;
  for (int64_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

TEST(Paginate, PagesEndOnTheFirstShortPage) {
  struct Case {
    int docs;
    int wantPages;
  };
  // Page size 2: an exact multiple costs one more, empty page.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 3}, {5, 3}};
  std::string fixture;
  for (const auto& c : cases) fixture += fmt::format(R"({}"rows{}": {})", fixture.empty() ? "" : ",", c.docs, Docs(c.docs));
  TestDb db(R"({"metadata_db": {)" + fixture + "}}");
  for (const auto& c : cases) {
    Env env(db, kWindow);
    auto ctx = env.ctx();
    ctx.pageSize = 2;
    const std::string name = "rows" + std::to_string(c.docs);
    auto got = db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", name), SortedById(),
                                     std::nullopt, ReadN);
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(*got, Range(1, c.docs)) << c.docs << " documents";
    if (!db.real()) {
      EXPECT_EQ(db.CountCommands("aggregate", name), c.wantPages) << c.docs;
    }
    EXPECT_NE(env.logText.find("Processing 0 to 2 on " + name), std::string::npos) << env.logText;
  }
}

TEST(Paginate, RowThatFailsToDecodeIsSkippedButCounted) {
  TestDb db(Rows(5, /*bad=*/2));
  Env env(db, kWindow);
  auto ctx = env.ctx();
  ctx.pageSize = 2;
  auto got = db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", "rows"), SortedById(),
                                   std::nullopt, ReadN);
  ASSERT_TRUE(got) << got.error().text;
  // Had the bad row not counted, row 3 would come twice.
  EXPECT_EQ(*got, (std::vector<int64_t>{1, 3, 4, 5}));
  EXPECT_NE(env.logText.find("[WARN] Warning: ds.Paginate: cannot decode field \"n\""),
            std::string::npos)
      << env.logText;
}

TEST(Paginate, FailingSecondPageDropsTheFirstPagesValues) {
  TestDb db(Rows(5));
  if (db.real()) GTEST_SKIP() << "needs fail points";
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": {"skip": 1},
                   "data": {"failCommands": ["aggregate"], "errorCode": 2, "errmsg": "boom"}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  ctx.pageSize = 2;
  auto got = db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", "rows"), SortedById(),
                                   std::nullopt, ReadN);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "Error: ds.Paginate - Database query failed: boom");
}

TEST(Paginate, CursorFailingAfterItsFirstBatchIsACursorError) {
  // The first batch holds 101 documents; the rest comes by getMore.
  TestDb db(Rows(150));
  if (db.real()) GTEST_SKIP() << "needs fail points";
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "alwaysOn",
                   "data": {"failCommands": ["getMore"], "errorCode": 2, "errmsg": "gone"}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto got = db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", "rows"), SortedById(),
                                   std::nullopt, ReadN);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "Error: ds.Paginate - Database cursor error: gone");
}

TEST(Paginate, GroupedPipelineSeesEveryDocumentAndYieldsEachGroupOnce) {
  // 9 documents in 3 groups of 3, page size 2: grouping after the first page
  // of documents would see only 2 of them.
  TestDb db(Rows(9, 0, /*groups=*/3));
  Env env(db, kWindow);
  auto ctx = env.ctx();
  ctx.pageSize = 2;
  db::Doc group = db::Doc().Append(
      "$group", db::Doc().Append("_id", "$g").Append("n", db::Doc().Append("$sum", "$n")));
  auto got = db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", "rows"), {}, group,
                                   ReadN);
  ASSERT_TRUE(got) << got.error().text;
  // g0: 3+6+9, g1: 1+4+7, g2: 2+5+8, in the order of "_id".
  EXPECT_EQ(*got, (std::vector<int64_t>{18, 12, 15}));
}

TEST(Paginate, SendsTheConfiguredDiskUseOption) {
  TestDb db(Rows(1));
  if (db.real()) GTEST_SKIP() << "needs the command record";
  Env env(db, kWindow);
  env.conf.Environment.AllowDiskUse = true;
  auto ctx = env.ctx();
  ASSERT_TRUE(db::Paginate<int64_t>(ctx, ctx.client.collection("metadata_db", "rows"), {},
                                    std::nullopt, ReadN));
  int seen = 0;
  for (const auto& line : db.Commands()) {
    if (line.find("\"command\": \"aggregate\"") == std::string::npos) continue;
    ++seen;
    EXPECT_NE(line.find("\"allowDiskUse\": true"), std::string::npos) << line;
  }
  EXPECT_EQ(seen, 1);
}

}  // namespace

// The driver layer's operations and the database stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/chunks.h"
#include "db/db.h"
#include "db/distinct.h"
#include "support/testdb.h"

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

const scope::Window kWindow{Utc("2024-03-01"), Utc("2024-03-04")};

const char* kFixture = R"({
  "context_db": {"users": [
    {"_id": 1, "name": "ann", "groups": ["a", "b"], "n": 1},
    {"_id": 2, "name": "bob", "groups": ["b", null], "n": 2},
    {"_id": 3, "name": "ann", "groups": [], "n": 3},
    {"_id": 4, "name": null, "groups": "c", "n": 4},
    {"_id": 5, "n": 5},
    {"_id": 6, "name": 7, "groups": ["a"], "n": 6}
  ]}
})";

std::vector<std::string> Texts(std::vector<db::Value> values) {
  std::vector<std::string> out;
  for (const auto& v : values) {
    out.push_back(v.kind == db::Value::Kind::Null ? "<null>" : v.text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Collection, CountFindAndFindOne) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto users = env.client->collection("context_db", "users");
  EXPECT_EQ(*users.CountDocuments(db::Doc().Append("name", "ann")), 2);
  EXPECT_EQ(*users.CountDocuments(db::Doc()), 6);
  EXPECT_EQ(*env.client->collection("context_db", "nothing").CountDocuments(db::Doc()), 0);

  auto one = users.FindOne(db::Doc().Append("_id", int32_t{2}));
  ASSERT_TRUE(one) << one.error().text;
  EXPECT_EQ(*db::View(one->get()).String("name"), "bob");
  auto missing = users.FindOne(db::Doc().Append("_id", int32_t{99}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "no documents in result");

  auto cursor = users.Find(db::Doc().Append("n", db::Doc().Append("$gte", int32_t{5})));
  ASSERT_TRUE(cursor) << cursor.error().text;
  std::vector<int64_t> ns;
  db::View v(nullptr);
  while (cursor->Next(&v)) ns.push_back(*v.Int64("n"));
  EXPECT_FALSE(cursor->Error());
  EXPECT_EQ(ns, (std::vector<int64_t>{5, 6}));
}

TEST(Collection, DistinctByAggregationGivesWhatDistinctGives) {
  TestDb db(kFixture);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto users = env.client->collection("context_db", "users");
  for (const std::string field : {"name", "groups", "absent"}) {
    for (const db::Doc& filter : {db::Doc(), db::Doc().Append("n", db::Doc().Append("$lt", int32_t{3}))}) {
      auto plain = users.Distinct(field, filter);
      auto streamed = db::DistinctByAggregation(ctx, users, field, filter);
      ASSERT_TRUE(plain) << plain.error().text;
      ASSERT_TRUE(streamed) << streamed.error().text;
      EXPECT_EQ(Texts(*streamed), Texts(*plain)) << field << " " << filter.ToJson();
    }
  }
  // Spelled out once, so that both cannot be wrong the same way.
  EXPECT_EQ(Texts(*db::DistinctByAggregation(ctx, users, "groups", db::Doc())),
            (std::vector<std::string>{"<null>", "a", "b", "c"}));
}

TEST(Collection, DistinctByAggregationPassesTheReplyLimit) {
  // 20 values of 1 MiB: one "distinct" reply would pass 16 MiB.
  std::string docs;
  for (int i = 0; i < 20; ++i) {
    docs += (i ? "," : "") + std::string(R"({"name": ")") + std::string(1 << 20, char('a' + i)) + "\"}";
  }
  TestDb db(R"({"context_db": {"big": [)" + docs + "]}}");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto big = env.client->collection("context_db", "big");
  EXPECT_FALSE(big.Distinct("name", db::Doc()));
  auto streamed = db::DistinctByAggregation(ctx, big, "name", db::Doc());
  ASSERT_TRUE(streamed) << streamed.error().text;
  EXPECT_EQ(streamed->size(), 20u);
}

TEST(ChunkNames, InQueriesInChunksPassTheCommandLimit) {
  // 20 names of 1 MiB: one "$in" with all of them makes a command over 16 MiB.
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back(std::string(1 << 20, char('a' + i)));
  TestDb db(R"({"context_db": {"users": [{"name": ")" + names[3] + R"("}, {"name": "other"}]}})");
  Env env(db, kWindow);
  auto users = env.client->collection("context_db", "users");
  auto in = [](const std::vector<std::string>& list) {
    return db::Doc().Append("name", db::Doc().Append("$in", db::Arr::Strings(list)));
  };
  EXPECT_FALSE(users.CountDocuments(in(names)));
  auto chunks = db::ChunkNames(names, 1000);
  EXPECT_EQ(chunks.size(), 7u);  // three names of 1 MiB fit in 4 MiB, four do not
  int64_t total = 0;
  for (const auto& chunk : chunks) {
    auto n = users.CountDocuments(in(chunk));
    ASSERT_TRUE(n) << n.error().text;
    total += *n;
  }
  EXPECT_EQ(total, 1);
}

TEST(Collection, CommandFailuresCarryTheServersText) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "needs fail points";
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "alwaysOn",
                   "data": {"failCommands": ["aggregate", "distinct", "find"], "errorCode": 2,
                            "errmsg": "boom"}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto users = env.client->collection("context_db", "users");
  EXPECT_EQ(users.CountDocuments(db::Doc()).error().text, "boom");
  EXPECT_EQ(users.Distinct("name", db::Doc()).error().text, "boom");
  EXPECT_EQ(db::DistinctByAggregation(ctx, users, "name", db::Doc()).error().text, "boom");
  EXPECT_EQ(users.FindOne(db::Doc()).error().text, "boom");
  EXPECT_EQ(users.Aggregate({}, false).error().text, "boom");
}

TEST(Load, MakesTheClientAndListsTheDatabases) {
  TestDb db(kFixture);
  settings::Settings conf;
  conf.Environment.MongoUrl = db.url();
  logging::Logger log;
  log.SetOutputs({});
  const scope::Window window{};
  auto made = db::Load(conf, window, log);
  ASSERT_TRUE(made) << made.error().text;
  ASSERT_TRUE(made->client && made->deployment);
  made->deployment.reset();
  made->client.reset();
  db::InitDriver(nullptr);
  if (!db.real()) {
    EXPECT_EQ(db.CountCommands("listDatabases"), 1);
    // Collections are listed on a stage's first need, not here.
    EXPECT_EQ(db.CountCommands("listCollections"), 0);
  }
}

TEST(Load, FailuresAreFatal) {
  struct Case {
    std::string url;
    std::string wantPrefix;
  };
  const Case cases[] = {
      {"mongodb://127.0.0.1:1/", "Error: ds.loadAvailableDBs - Could not load available databases: "},
      {"http://127.0.0.1/", "Error: ds.init - Could not create client: "},
      {"mongodb://127.0.0.1:1/?replicaSet=", "Error: ds.init - Could not create client: "},
  };
  for (const auto& c : cases) {
    settings::Settings conf;
    conf.Environment.MongoUrl = c.url;
    logging::Logger log;
    log.SetOutputs({});
    auto r = db::Load(conf, scope::Window{}, log);
    ASSERT_FALSE(r) << c.url;
    EXPECT_TRUE(r.error().text.starts_with(c.wantPrefix)) << r.error().text;
    EXPECT_EQ(r.error().kind, errs::Kind::Fatal);
    db::InitDriver(nullptr);  // the logger ends here; the driver's handler must not keep it
  }
}

}  // namespace

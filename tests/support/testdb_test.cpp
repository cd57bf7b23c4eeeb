// TestDb and Env against the real driver: the server starts with its fixture,
// records what it receives, fails on request and is always stopped.
#include "support/testdb.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;

// One collection with one document, one empty collection and a second database, so counts can
// differ by name and collection.
const char* kFixture = R"({
  "container_db": {
    "container_20240304_collection": [{"user": "alice", "n": {"$numberLong": "9007199254740993"}}],
    "container_collection": []
  },
  "event_db": {"e": [{"x": 1}]}
})";

int PortOf(const std::string& url) {
  auto colon = url.rfind(':');
  return std::atoi(url.c_str() + colon + 1);
}

// True only if something accepts a TCP connection on that loopback port.
bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

TEST(TestDb, ServesTheFixtureThroughTheClient) {
  TestDb db(kFixture);
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  auto dbs = env.client->DatabaseNames();
  ASSERT_TRUE(dbs) << dbs.error().text;
  EXPECT_NE(std::find(dbs->begin(), dbs->end(), "container_db"), dbs->end());
  EXPECT_NE(std::find(dbs->begin(), dbs->end(), "event_db"), dbs->end());
  auto colls = env.client->CollectionNames("container_db");
  ASSERT_TRUE(colls) << colls.error().text;
  // The empty list in the fixture still makes a listed collection.
  std::sort(colls->begin(), colls->end());
  EXPECT_EQ(*colls, (std::vector<std::string>{"container_20240304_collection", "container_collection"}));
  auto n = env.client->collection("container_db", "container_20240304_collection").CountDocuments(db::Doc());
  ASSERT_TRUE(n) << n.error().text;
  EXPECT_EQ(*n, 1);
}

TEST(TestDb, UrlIsLoopbackAndTheServerStopsWithTheObject) {
  // Matches RealUrl, which treats an empty variable as unset.
  if (std::getenv("BREVANT_TEST_MONGO_URL") && *std::getenv("BREVANT_TEST_MONGO_URL")) {
    GTEST_SKIP() << "no testdb process against BREVANT_TEST_MONGO_URL";
  }
  int port = 0;
  {
    // The inner scope makes the destructor run before the last check.
    TestDb db("{}");
    EXPECT_EQ(db.url().rfind("mongodb://127.0.0.1:", 0), 0u) << db.url();
    EXPECT_FALSE(db.real());
    port = PortOf(db.url());
    ASSERT_GT(port, 0);
    EXPECT_TRUE(Accepts(port));
  }
  // The destructor's Stop has reaped the server, so the connection is refused.
  EXPECT_FALSE(Accepts(port));
}

TEST(TestDb, TwoServersRunSideBySide) {
  TestDb a(R"({"asset_db": {"a": []}})");
  TestDb b(R"({"asset_db": {"b": []}})");
  // The skip comes after both constructions, so on a real server both fixtures are still loaded.
  if (a.real()) GTEST_SKIP() << "one shared server";
  EXPECT_NE(a.url(), b.url());
  Env ea(a, {Utc("2024-01-01"), Utc("2024-01-02")});
  Env eb(b, {Utc("2024-01-01"), Utc("2024-01-02")});
  EXPECT_EQ(*ea.client->CollectionNames("asset_db"), std::vector<std::string>{"a"});
  EXPECT_EQ(*eb.client->CollectionNames("asset_db"), std::vector<std::string>{"b"});
}

TEST(TestDb, BadFixtureThrows) {
  // A database mapped to a list and text that is not JSON: both make the server or loader fail,
  // which surfaces as std::runtime_error.
  EXPECT_THROW(TestDb("{\"container_db\": [1, 2]}"), std::runtime_error);
  EXPECT_THROW(TestDb("{not json"), std::runtime_error);
}

TEST(TestDb, CountsCommandsByNameAndCollection) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "no command record on a real server";
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  auto c = env.client->collection("container_db", "container_collection");
  ASSERT_TRUE(c.CountDocuments(db::Doc()));
  ASSERT_TRUE(c.CountDocuments(db::Doc()));
  ASSERT_TRUE(env.client->collection("event_db", "e").CountDocuments(db::Doc()));
  // CountDocuments is recorded as aggregate: two on container_collection and one on e, none as
  // find.
  EXPECT_EQ(db.CountCommands("aggregate"), 3);
  EXPECT_EQ(db.CountCommands("aggregate", "container_collection"), 2);
  EXPECT_EQ(db.CountCommands("aggregate", "e"), 1);
  EXPECT_EQ(db.CountCommands("find"), 0);
  bool sawPipeline = false;
  for (const auto& line : db.Commands()) {
    // Plain text search, relying on the record writing ": " between keys and values.
    if (line.find("\"collection\": \"e\"") != std::string::npos) {
      EXPECT_NE(line.find("\"db\": \"event_db\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"pipeline\": ["), std::string::npos) << line;
      sawPipeline = true;
    }
  }
  EXPECT_TRUE(sawPipeline);
}

TEST(TestDb, FailPointFailsTheNamedCommandThenClears) {
  TestDb db(kFixture);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  // times 1: only the next listCollections fails.
  db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": {"times": 1},
                   "data": {"failCommands": ["listCollections"], "errorCode": 2, "errmsg": "injected"}})");
  auto first = env.client->CollectionNames("container_db");
  ASSERT_FALSE(first);
  EXPECT_NE(first.error().text.find("injected"), std::string::npos) << first.error().text;
  EXPECT_TRUE(env.client->CollectionNames("container_db"));
  // Both the failed and the successful call are recorded.
  EXPECT_EQ(db.CountCommands("listCollections"), 2);
}

TEST(TestDb, FailPointRefusalThrows) {
  TestDb db("{}");
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  // The server refuses a text mode; "{nope" fails JSON parsing before any client is made.
  EXPECT_THROW(db.FailPoint(R"({"configureFailPoint": "failCommand", "mode": "sometimes"})"),
               std::runtime_error);
  EXPECT_THROW(db.FailPoint("{nope"), std::runtime_error);
}

TEST(Env, StartsWithDefaultsAndCapturesTheLog) {
  TestDb db("{}");
  Env env(db, {Utc("2024-02-04"), Utc("2024-03-05")});
  EXPECT_EQ(env.conf.Environment.MongoUrl, db.url());
  EXPECT_EQ(env.conf.Environment.InLimit, 1000);
  db::Context ctx = env.ctx();
  // Milliseconds since the epoch at midnight UTC of each date.
  EXPECT_EQ(ctx.window.From.ms, 1707004800000);
  EXPECT_EQ(ctx.window.To.ms, 1709596800000);
  // The context refers to the Env's deployment, not a copy.
  EXPECT_EQ(&ctx.deployment, env.deployment.get());
  ctx.log.Debug("hello from the test");
  EXPECT_NE(env.logText.find("hello from the test"), std::string::npos);
}

TEST(Utc, ParsesDatesAndRefusesOthers) {
  EXPECT_EQ(Utc("1970-01-02").ms, 86400000);
  EXPECT_FALSE(Utc("2024-03-05").local);
  // February 30 does not exist, so well-formed text is still refused.
  EXPECT_THROW(Utc("2024-02-30"), std::invalid_argument);
  EXPECT_THROW(Utc("yesterday"), std::invalid_argument);
}

}  // namespace

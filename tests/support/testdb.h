// Database tests run against tools/testdb/testdb.py: a TestDb starts one server
// with a fixture and stops it when it goes out of scope; an Env is a ready run
// context over it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "db/client.h"
#include "db/context.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"

namespace testsupport {

// One test server loaded with `fixtureJson` ({"database": {"collection":
// [documents]}}, MongoDB extended JSON) on a free loopback port, stopped in the
// destructor. With BREVANT_TEST_MONGO_URL set, the fixture is loaded into that
// (disposable) server instead: its product databases are dropped first.
// Failures to start throw std::runtime_error.
class TestDb {
 public:
  explicit TestDb(const std::string& fixtureJson);
  ~TestDb();
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  // mongodb://127.0.0.1:PORT/, or BREVANT_TEST_MONGO_URL.
  const std::string& url() const { return url_; }
  // Running against BREVANT_TEST_MONGO_URL: fail points and the command record
  // are unavailable (the calls below throw std::logic_error), so tests
  // GTEST_SKIP those checks.
  bool real() const { return real_; }

  // Every command received so far, one JSON line each:
  // {"command": name, "db": ..., "collection": ... or null, "args": {...}}.
  std::vector<std::string> Commands() const;
  // How many commands of that name (and on that collection, when given) were
  // received.
  int CountCommands(const std::string& name, const std::string& collection = "") const;
  // Sends {"configureFailPoint": "failCommand", ...}, given as JSON text, to
  // the admin database. Throws std::runtime_error when the server refuses it.
  void FailPoint(const std::string& json) const;

 private:
  void Start(const std::string& fixturePath);
  void Stop();
  void RequireTestDb(const char* what) const;

  std::string url_;
  bool real_ = false;
  std::string dir_;         // temporary directory: fixture and record
  std::string recordPath_;
  pid_t pid_ = -1;
};

// A ready run context over a TestDb: the settings' defaults (files under the
// root directory as it is when made, MongoUrl set to the server), a window,
// a logger at debug level whose lines are captured in logText only, a client
// made with db::Client::Make and a fresh deployment object over it (nothing
// listed yet).
struct Env {
  explicit Env(const TestDb& db, scope::Window window);

  settings::Settings conf;
  scope::Window window;
  logging::Logger log;
  std::string logText;
  std::unique_ptr<db::Client> client;
  std::unique_ptr<db::Deployment> deployment;

  db::Context ctx();
};

// Midnight UTC of a "YYYY-MM-DD" date (throws std::invalid_argument on a bad
// date).
scope::Instant Utc(const std::string& date);

}  // namespace testsupport

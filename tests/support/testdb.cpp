/*
 * Starts a Python fixture server as a child process, reads its port from the first line of its
 * standard output and builds a loopback URL; when BREVANT_TEST_MONGO_URL is set it loads the
 * fixture into that server instead. A per-object temporary directory holds the fixture file and
 * the record path handed to the script, which Commands and CountCommands read back line by line.
 * FailPoint sends one command through the MongoDB C driver. Stop ends the child with SIGTERM, then
 * SIGKILL, and removes the directory; the destructor and a failing constructor both call it. Env
 * assembles settings, a capturing logger, a client and a deployment over a TestDb's URL.
 */
#include "support/testdb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bson/bson.h>
#include <mongoc/mongoc.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Declared so posix_spawn hands the test process's own environment to the loader.
extern char** environ;

namespace testsupport {
namespace {

// The Debian interpreter: mockupdb and mongomock are installed for it alone.
constexpr const char* kPython = "/usr/bin/python3";
// How long Start waits for the port line: 60 seconds.
constexpr int kStartTimeoutMs = 60000;

// The script lives in the source tree, so its path is built from BREVANT_SOURCE_DIR and works from
// any working directory.
std::string Script() { return std::string(BREVANT_SOURCE_DIR) + "/tools/testdb/testdb.py"; }

std::string RealUrl() {
  // An unset and an empty variable both give "", which the constructor reads as "no real server".
  const char* url = std::getenv("BREVANT_TEST_MONGO_URL");
  return url ? url : "";
}

std::string MakeTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp rewrites the X's inside the buffer, so
  // tmpl itself is the new directory's name.
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/brevant-testdb-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("testdb: mkdtemp: " + std::string(std::strerror(errno)));
  return tmpl;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A stream that failed to open is already failed, so this one check covers both opening and
  // writing.
  if (!out.flush()) throw std::runtime_error("testdb: cannot write " + path);
}

// Runs a command to its end; its exit status (or -1 when it did not start).
int RunToEnd(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The strings stay owned by args for the whole call; argv only needs the trailing null.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1, the same as one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The value of a top-level text field of a JSON line, "" when absent or not
// a text.
std::string TextField(const bson_t* doc, const char* key) {
  bson_iter_t it;
  // A missing key and a non-text value such as a null collection both give "", so neither matches
  // a non-empty filter.
  if (!bson_iter_init_find(&it, doc, key) || !BSON_ITER_HOLDS_UTF8(&it)) return "";
  return bson_iter_utf8(&it, nullptr);
}

logging::Logger& QuietDriverLog() {
  // Built once, on the first Env, with an empty output list so driver messages are dropped.
  static logging::Logger* log = [] {
    auto* l = new logging::Logger();  // lives for the whole process, as the driver's handler
    l->SetOutputs({});
    return l;
  }();
  return *log;
}

}  // namespace

TestDb::TestDb(const std::string& fixtureJson) {
  // Made before the try: a mkdtemp failure throws with nothing to undo, and every later failure is
  // undone by Stop.
  dir_ = MakeTempDir();
  try {
    std::string fixturePath = dir_ + "/fixture.json";
    WriteFile(fixturePath, fixtureJson);
    std::string real = RealUrl();
    // Without a real URL, a local server is started; real_ stays false and Start sets url_.
    if (real.empty()) {
      Start(fixturePath);
      return;
    }
    real_ = true;
    url_ = real;
    // Only exit status 0 counts; a loader that could not start also gives -1 and throws.
    if (RunToEnd({kPython, Script(), "--load-into", real, "--fixture", fixturePath}) != 0) {
      throw std::runtime_error("testdb: loading the fixture into BREVANT_TEST_MONGO_URL failed");
    }
  } catch (...) {
    Stop();  // the destructor does not run for a constructor that throws
    throw;
  }
}

void TestDb::Start(const std::string& fixturePath) {
  recordPath_ = dir_ + "/record.jsonl";
  // Creates or truncates the record before the server starts.
  WriteFile(recordPath_, "");
  std::vector<std::string> args = {kPython, Script(), "--fixture", fixturePath, "--record", recordPath_};
  std::vector<char*> argv;
  // argv is built before fork, so the child does no allocation between fork and execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // With O_CLOEXEC, children spawned later do not inherit these ends; a stray copy of the write
  // end would stop the read below from ever seeing end of file. dup2 clears the flag on the new
  // stdout.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("testdb: pipe failed");
  // Taken before fork, so the child can tell that its parent died before prctl took effect.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error("testdb: fork failed");
  }
  if (pid == 0) {
    // The server must not outlive a test process that crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal fires only for a parent death after prctl; if the parent is already gone,
    // getppid differs and the child exits.
    if (getppid() != parent) _exit(127);
    // Only stdout is redirected; stderr stays the test's, where the error below points.
    dup2(fds[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Recorded before any throw below, so the constructor's Stop kills a server that never printed
  // its port.
  pid_ = pid;
  // Closing the parent's write end lets read return 0 once the child exits, which tells an early
  // exit apart from a timeout.
  close(fds[1]);

  // The first line of the server's output is its port.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (line.find('\n') == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    pollfd p{fds[0], POLLIN, 0};
    // The time left is recomputed on each pass; once it reaches zero, r is 0 and the timeout error
    // is thrown without polling.
    int r = left > 0 ? poll(&p, 1, left) : 0;
    if (r < 0 && errno == EINTR) continue;
    char buf[64];
    // n <= 0 covers end of file, read errors and a timeout; r picks the message.
    ssize_t n = r > 0 ? read(fds[0], buf, sizeof buf) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fds[0]);
      throw std::runtime_error(r == 0 ? "testdb: no port within the start timeout"
                                      : "testdb: the server ended before printing its port "
                                        "(bad fixture? see standard error)");
    }
    // Chunks of up to 64 bytes are appended; bytes after the newline are ignored.
    line.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // atoi stops at the first non-digit, so "40123\n" gives 40123; a line that starts with no digit
  // gives 0 and is refused.
  int port = std::atoi(line.c_str());
  if (port <= 0) throw std::runtime_error("testdb: bad port line: " + line);
  url_ = "mongodb://127.0.0.1:" + std::to_string(port) + "/";
}

void TestDb::Stop() {
  // pid_ is positive only after Start forked.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t r;
    // Polls every 5 ms for up to 10 seconds after SIGTERM.
    while ((r = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // r is still 0 at the deadline: the child is killed and reaped with a blocking wait.
    if (r == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    // Resetting pid_ and clearing dir_ make a second Stop do nothing.
    pid_ = -1;
  }
  if (!dir_.empty()) {
    std::error_code ec;
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }
}

TestDb::~TestDb() { Stop(); }

void TestDb::RequireTestDb(const char* what) const {
  if (real_) {
    throw std::logic_error(std::string(what) +
                           " needs testdb; GTEST_SKIP this check when TestDb::real()");
  }
}

std::vector<std::string> TestDb::Commands() const {
  RequireTestDb("the command record");
  std::vector<std::string> lines;
  std::ifstream in(recordPath_);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines are skipped.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

int TestDb::CountCommands(const std::string& name, const std::string& collection) const {
  int n = 0;
  for (const auto& line : Commands()) {
    bson_t doc;
    bson_error_t err;
    if (!bson_init_from_json(&doc, line.c_str(), static_cast<ssize_t>(line.size()), &err)) {
      throw std::runtime_error("testdb: bad record line: " + std::string(err.message));
    }
    // An empty collection argument matches every collection.
    if (TextField(&doc, "command") == name &&
        (collection.empty() || TextField(&doc, "collection") == collection)) {
      ++n;
    }
    bson_destroy(&doc);
  }
  return n;
}

void TestDb::FailPoint(const std::string& json) const {
  RequireTestDb("FailPoint");
  mongoc_init();
  bson_error_t err;
  bson_t* cmd = bson_new_from_json(reinterpret_cast<const uint8_t*>(json.data()),
                                   static_cast<ssize_t>(json.size()), &err);
  if (!cmd) throw std::runtime_error("FailPoint: bad JSON: " + std::string(err.message));
  mongoc_client_t* client = mongoc_client_new(url_.c_str());
  bson_t reply;
  // A null client short-circuits, so the command never runs and reply is never filled.
  bool ok = client && mongoc_client_command_simple(client, "admin", cmd, nullptr, &reply, &err);
  std::string message = ok ? "" : (client ? err.message : "cannot make a client for " + url_);
  if (client) bson_destroy(&reply);
  if (client) mongoc_client_destroy(client);
  bson_destroy(cmd);
  if (!ok) throw std::runtime_error("FailPoint: " + message);
}

Env::Env(const TestDb& db, scope::Window w) : conf(settings::Defaults()), window(w) {
  conf.Environment.MongoUrl = db.url();
  conf.Environment.Log.LogFile = "";
  log.SetLevel(logging::Level::Debug);
  log.SetOutputs({});
  log.CaptureTo(&logText);
  db::InitDriver(&QuietDriverLog());
  auto made = db::Client::Make(db.url());
  if (!made) throw std::runtime_error("Env: db::Client::Make failed: " + made.error().text);
  client = std::move(*made);
  // Declared after client, the deployment is destroyed before the client it was given.
  deployment = std::make_unique<db::Deployment>(*client, window, log);
}

db::Context Env::ctx() { return db::Context{conf, window, *client, log, *deployment}; }

// Utc("1970-01-02") gives 86,400,000 ms; ParseDate's error text goes into the exception message.
scope::Instant Utc(const std::string& date) {
  auto t = scope::ParseDate(date);
  if (!t) throw std::invalid_argument("Utc(\"" + date + "\"): " + t.error());
  return *t;
}

}  // namespace testsupport

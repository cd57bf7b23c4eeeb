// Runs the brevant binary as a user would, in a temporary home directory, and
// checks its exit status, its lines and the files it leaves.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/testdb.h"

namespace {

namespace fs = std::filesystem;

// A closed local port with short waits: the run ends at the database stage,
// after the start-up lines.
constexpr const char* kClosedPort =
    "mongodb://127.0.0.1:1/?serverSelectionTimeoutMS=200&connectTimeoutMS=200";

// A file that cannot be opened reads as an empty string, so a missing output file compares as "".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The search restarts one byte after each match, so overlapping matches count: "aa" in "aaaa"
// counts 3.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// status stays at -1 until Run fills it from the child's wait status.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Owns a temporary home directory with its config folder, and removes the whole directory when
// destroyed. Copying is deleted so only one object ever removes it.
class Home {
 public:
  Home() {
    char tmpl[] = "/tmp/process_test.XXXXXX";
    path_ = mkdtemp(tmpl);
    fs::create_directories(path_ / "config");
  }
  ~Home() { fs::remove_all(path_); }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  const fs::path& path() const { return path_; }
  fs::path log() const { return path_ / "brevant.log"; }
  // The binary looks for this name under its home, as the missing-configuration message shows.
  void Config(const std::string& text) const { Write("config/brevant.conf", text); }
  // Parent folders are created first, so nested product files such as config/.parsed-conf/... can
  // be written in one call.
  void Write(const std::string& relative, const std::string& text) const {
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative) << text;
  }

  // Only top-level names starting with "brevant-" count. The log, brevant.log, and the hidden
  // .stdout and .stderr files are never taken for reports.
  std::vector<fs::path> Reports() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(path_)) {
      if (e.path().filename().string().starts_with("brevant-")) out.push_back(e.path());
    }
    return out;
  }

  // Runs brevant with this home; standard output and error go to files, or
  // standard output to a pipe nobody reads when `closedStdout`.
  Outcome Run(bool closedStdout = false) const {
    fs::path outFile = path_ / ".stdout", errFile = path_ / ".stderr";
    pid_t pid = fork();
    // The environment is set in the child only, so the test process's own TZ and home stay as they
    // were.
    if (pid == 0) {
      setenv("BREVANT_HOME", path_.c_str(), 1);
      // UTC0 makes the run's timestamps and its "+0000 UTC" dates independent of the machine's
      // zone.
      setenv("TZ", "UTC0", 1);
      int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      // Standard output is replaced by a pipe whose read end is already closed, so the run's
      // writes to it fail and nothing reaches the .stdout file.
      if (closedStdout) {
        int p[2];
        if (pipe(p) != 0) _exit(126);
        close(p[0]);
        dup2(p[1], 1);
      }
      // execl returns only when it fails, and 127 then tells a missing binary apart from the run's
      // own exit codes.
      execl(BREVANT_BIN, BREVANT_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome o;
    // A run killed by a signal reports 128 plus the signal number, so a crash can never equal the
    // expected 0 or 1.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.out = ReadFile(outFile);
    o.err = ReadFile(errFile);
    // The capture files are removed so the next Run in the same home starts fresh.
    fs::remove(outFile);
    fs::remove(errFile);
    return o;
  }

 private:
  fs::path path_;
};

// The customer name contains an ampersand so the report's JSON escaping of it can be checked, and
// InLimit 1000 is what the debug line "Using In limit of 1000" reports.
std::string Conf(const std::string& url, const std::string& log, const std::string& scope) {
  return "Customer { CustomerName = \"Acme & Co\", PopulationsOfInterest = [] }\n"
         "Scope { " + scope + " }\n"
         "Environment { CompressionRatio = 10, AllowDiskUse = false, InLimit = 1000,\n"
         "  MongoUrl = \"" + url + "\"\n  Log { " + log + " } }\n";
}

// With no brevant.conf, the run fails before any logging set-up, so the fatal line goes to
// standard error and no log file or report is made.
TEST(Run, MissingConfigurationIsFatal) {
  Home home;
  Outcome o = home.Run();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find(" [FATA] Error: config.loadConfig - Could not load a configuration file "
                       "named brevant.conf. Please make sure this file exists.\n"),
            std::string::npos)
      << o.err;
  EXPECT_FALSE(fs::exists(home.log()));
  EXPECT_TRUE(home.Reports().empty());
}

TEST(Run, BrokenConfigurationValuesAreFatal) {
  struct Case {
    std::string text;
    std::string fatal;
  } cases[] = {
      {"Customer = [1]\n", "[FATA] Error: config.loadConfig - Customer in "},
      {"Environment { InLimit = lots }\n",
       "[FATA] Error: config.loadConfig - Could not read Environment.InLimit in "},
      {"Customer { PopulationsOfInterest = [ { DisplayName = x } ] }\n",
       "[FATA] Error: config.loadConfig - Population of interest was missing a Type field\n"},
      // A substitution that resolves to nothing: the file cannot be loaded.
      {"a = ${nope}\n", "[FATA] Error: config.loadConfig - Could not load a configuration file"},
  };
  // Each case gets its own home, so a file or report left by one case cannot satisfy another.
  for (const auto& c : cases) {
    Home home;
    home.Config(c.text);
    Outcome o = home.Run();
    EXPECT_EQ(o.status, 1) << c.text;
    EXPECT_NE(o.err.find(c.fatal), std::string::npos) << c.text << o.err;
    EXPECT_EQ(o.out, "") << c.text;
    EXPECT_FALSE(fs::exists(home.log())) << c.text;
    EXPECT_TRUE(home.Reports().empty()) << c.text;
  }
}

TEST(Run, UnopenableLogFileIsFatal) {
  Home home;
  home.Config(Conf(kClosedPort, "SaveLogToFile = true, Debug = true", "From = \"30\", To = NOW"));
  // A directory in place of the log makes the open fail before "Starting Brevant" is written.
  fs::create_directory(home.log());
  Outcome o = home.Run();
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("[FATA] error opening log file: open " + home.log().string() +
                       ": Is a directory\n"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("Starting Brevant"), std::string::npos);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(home.Reports().empty());
}

TEST(Run, LinesGoToStdoutAndTheAppendedFile) {
  Home home;
  // No "From": its warning comes before the set-up, so on standard error only.
  home.Config(Conf(kClosedPort, "SaveLogToFile = true, Debug = true", "To = \"2024-03-05\""));
  // Without From, the window shown runs from 2024-02-04 to 2024-03-05: 29 days of February 2024
  // plus one day, 30 days in all.
  Outcome first = home.Run();
  EXPECT_EQ(first.status, 1);
  const std::regex stamp("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\[(INFO|DEBU|FATA)\\] .*");
  std::istringstream lines(first.out);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
  for (const char* want :
       {"[INFO] Starting Brevant...\n", "[INFO] Logging to file: ", "[DEBU] Using In limit of 1000\n",
        "[INFO] Processing data from 2024-02-04 00:00:00 +0000 UTC to 2024-03-05 00:00:00 +0000 UTC\n",
        "[FATA] Error: ds.loadAvailableDBs - "}) {
    EXPECT_NE(first.out.find(want), std::string::npos) << want << "\n" << first.out;
  }
  EXPECT_NE(first.err.find("[WARN] Warning: config.loadConfig - Scope missing From value."), std::string::npos)
      << first.err;
  EXPECT_EQ(first.out.find("[WARN]"), std::string::npos);
  // The file gets exactly the lines standard output gets, so the earlier warning, written only to
  // standard error, is in neither.
  EXPECT_EQ(ReadFile(home.log()), first.out);

  Outcome second = home.Run();
  EXPECT_EQ(second.status, 1);
  std::string log = ReadFile(home.log());
  // The second run appends to the first run's file rather than replacing it, which the count of
  // two start lines confirms.
  EXPECT_EQ(log, first.out + second.out);
  EXPECT_EQ(Count(log, "[INFO] Starting Brevant...\n"), 2u);
  EXPECT_TRUE(home.Reports().empty());
}

TEST(Run, AClosedStandardOutputDoesNotEndTheRun) {
  Home home;
  home.Config(Conf(kClosedPort, "SaveLogToFile = true, Debug = true", "From = \"7\", To = NOW"));
  // The run must carry on when standard output fails: the log file still gets every line, and
  // standard error reports the failed write.
  Outcome o = home.Run(true);
  EXPECT_EQ(o.status, 1);
  std::string log = ReadFile(home.log());
  EXPECT_NE(log.find("[INFO] Processing data from "), std::string::npos) << log;
  EXPECT_NE(log.find("[FATA] Error: ds.loadAvailableDBs - "), std::string::npos) << log;
  EXPECT_NE(o.err.find("Failed to write to log"), std::string::npos) << o.err;
}

// With file logging off, lines go to standard error only, and Debug false hides the DEBU lines.
TEST(Run, FileLoggingOffWritesStandardErrorOnly) {
  Home home;
  home.Config(Conf(kClosedPort, "SaveLogToFile = false, Debug = false", "From = \"7\", To = NOW"));
  Outcome o = home.Run();
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("[INFO] Starting Brevant...\n"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("[INFO] Processing data from "), std::string::npos);
  EXPECT_NE(o.err.find("[FATA] Error: ds.loadAvailableDBs - "), std::string::npos);
  EXPECT_EQ(o.err.find("Logging to file"), std::string::npos);
  EXPECT_EQ(o.err.find("[DEBU]"), std::string::npos);
  EXPECT_FALSE(fs::exists(home.log()));
}

// Scope errors come after the log set-up, so they reach both standard output and the file, and no
// "ds." line shows the database was never tried.
TEST(Run, BadScopeIsFatalBeforeTheDatabase) {
  struct Case {
    const char* scope;
    const char* fatal;
  } cases[] = {
      {"From = \"-1\", To = NOW", "[FATA] Error: scope.init - From date is not a positive integer\n"},
      {"From = \"2024-3-05\", To = NOW", "[FATA] Error: scope.init - Could not parse from date: "},
      {"From = \"30\", To = \"tomorrow\"", "[FATA] Error: scope.init - Could not parse to date: "},
  };
  for (const auto& c : cases) {
    Home home;
    home.Config(Conf(kClosedPort, "SaveLogToFile = true, Debug = true", c.scope));
    Outcome o = home.Run();
    EXPECT_EQ(o.status, 1) << c.scope;
    EXPECT_NE(o.out.find(c.fatal), std::string::npos) << c.scope << "\n" << o.out;
    EXPECT_NE(ReadFile(home.log()).find(c.fatal), std::string::npos) << c.scope;
    EXPECT_EQ(o.out.find("ds."), std::string::npos) << o.out;
    EXPECT_TRUE(home.Reports().empty()) << c.scope;
  }
}

TEST(Run, EmptyDeploymentWritesAReportOfZeros) {
  // The database is given an empty deployment, so every total in the report is zero.
  testsupport::TestDb db("{}");
  Home home;
  home.Config(Conf(db.url(), "SaveLogToFile = true, Debug = true",
                   "From = \"2024-02-04\", To = \"2024-03-05\""));
  // The product's files the volume estimate reads, with nothing in them.
  home.Write("config/.parsed-conf/event_builder_default.conf", "event-builder { events { } }\n");
  home.Write("config/.parsed-conf/event_builder.conf", "event-builder { events { } }\n");
  home.Write("config/brevant-parser-sizes.conf", "ParserSize { p = 1000 }\n");
  Outcome o = home.Run();
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("[INFO] Generating report\n"), std::string::npos) << o.out;
  auto reports = home.Reports();
  ASSERT_EQ(reports.size(), 1u);
  // The name carries the From and To dates and five hexadecimal digits, which differ between runs,
  // as the second run below shows.
  EXPECT_TRUE(std::regex_match(reports[0].filename().string(),
                               std::regex("brevant-20240204-20240305-[0-9a-f]{5}\\.json")));
  std::string text = ReadFile(reports[0]);
  // rfind from position 0 finds a match only at the start, so this checks that the report begins
  // with these totals.
  EXPECT_EQ(text.rfind("{\n\"generalStatistics\": {\n\"totalEvents\": 0,\n\"totalUsers\": 0,\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\"metadata\": {\n\"timeRange\": [\n\"Feb 04, 2024\",\n\"Mar 05, 2024\"\n],\n"
                      "\"customerName\": \"Acme \\u0026 Co\"\n}"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.back(), '}');
  EXPECT_NE(o.out.find("[INFO] Report written to " + reports[0].string() + "\n"), std::string::npos);

  // A second run with the same window makes a second file.
  ASSERT_EQ(home.Run().status, 0);
  EXPECT_EQ(home.Reports().size(), 2u);
}

}  // namespace

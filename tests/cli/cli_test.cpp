/*
 * Tests the command-line front end: argument parsing, the version line, and the config check,
 * which loads brevant.conf and gathers Finding values in a Collector. Each config case builds a
 * Home, which points BREVANT_HOME at a fresh temporary directory and writes config/brevant.conf
 * there, before making a Collector from settings::Files::At(). The reported file is then that
 * case's path. Other tests call the finding builders directly with fixed inputs. The last test
 * checks how findings are formatted, counted and turned into an exit status.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "cli/check.h"
#include "cli/cli.h"
#include "cli/home.h"
#include "settings/temp_dir.h"

namespace cli {
namespace {

// Parse gets the arguments without the program name and matches them exactly, letter case
// included. Any second argument gives "too many arguments" before the first is looked at, as the
// --bogus case shows.
TEST(Arguments, ExactlyOneIsTaken) {
  struct Case {
    std::vector<std::string> args;
    std::optional<Command> command;
    std::string complaint;
  } cases[] = {
      {{"--help"}, Command::Help, ""},
      {{"--version"}, Command::Version, ""},
      {{"--check"}, Command::Check, ""},
      {{"-h"}, std::nullopt, "unknown argument: -h"},
      {{"--HELP"}, std::nullopt, "unknown argument: --HELP"},
      {{"check"}, std::nullopt, "unknown argument: check"},
      {{""}, std::nullopt, "unknown argument: "},
      {{"--check", "--help"}, std::nullopt, "too many arguments"},
      {{"--bogus", "x", "y"}, std::nullopt, "too many arguments"},
  };
  for (const auto& c : cases) {
    auto got = Parse(c.args);
    // Every case has at least one argument, so front() always has an element to name.
    SCOPED_TRACE(c.args.front());
    if (c.command) {
      ASSERT_TRUE(got.has_value()) << got.error();
      EXPECT_EQ(*got, *c.command);
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error(), c.complaint);
    }
  }
}

TEST(Version, NamesTheProgramOnOneLine) {
  std::string v = VersionLine();
  EXPECT_TRUE(v.starts_with("brevant ")) << v;
  EXPECT_EQ(v.find('\n'), std::string::npos) << v;
}

// A complete Environment section used as the valid tail of most texts. MongoUrl is quoted because
// an unquoted // would start a comment.
constexpr const char* kEnvironment = R"(
Environment {
  MongoUrl = "mongodb://db.example:27017"
  CompressionRatio = 10
  AllowDiskUse = false
  Log { SaveLogToFile = true, Debug = false }
}
)";

// Each case gives at most one finding. The first case is a whole valid file: it gives none, and
// its Warn only means a configuration must come back.
TEST(CheckConfig, EachMessageOfTheLoaderPointsIntoTheFile) {
  const std::string customer = "Customer { CustomerName = \"C\", PopulationsOfInterest = [] }\n";
  const std::string scope = "Scope { From = \"30\", To = \"NOW\" }\n";
  struct Case {
    std::string text;
    std::string where;  // of the one finding; "" for none
    Verdict verdict;
    std::string what;   // a piece of the message
  } cases[] = {
      {customer + scope + kEnvironment, "", Verdict::Warn, ""},
      {scope + kEnvironment, "Customer", Verdict::Warn, "Customer section missing"},
      {"Customer { PopulationsOfInterest = [] }\n" + scope + kEnvironment,
       "Customer.CustomerName", Verdict::Warn, "CustomerName"},
      {"Customer { CustomerName = \"C\", PopulationsOfInterest = [{ DisplayName = \"x\" }] }\n" +
           scope + kEnvironment,
       "Customer.PopulationsOfInterest[0]", Verdict::Stop, "missing a Type field (population 1 of 1, \"x\")"},
      {customer + "Scope { To = \"NOW\" }\n" + kEnvironment, "Scope.From", Verdict::Warn,
       "Defaulting to 30 days ago."},
      {customer + "Scope = [1]\n" + kEnvironment, "Scope", Verdict::Stop, "is not an object"},
      {customer + scope + "Environment { MongoUrl = \"m\", CompressionRatio = 1, AllowDiskUse = "
                          "false, InLimit = 0, Log { SaveLogToFile = true, Debug = true } }",
       "Environment.InLimit", Verdict::Warn, "InLimit parameter set to a value <= 0"},
      {customer + scope + "Environment { MongoUrl = \"m\", CompressionRatio = many, AllowDiskUse "
                          "= false, Log { SaveLogToFile = true, Debug = true } }",
       "Environment.CompressionRatio", Verdict::Stop, "Could not read Environment.CompressionRatio"},
      {customer + scope + "Environment { MongoUrl = \"m\", CompressionRatio = 1, AllowDiskUse = "
                          "false, Log { Debug = true } }",
       "Environment.Log.SaveLogToFile", Verdict::Warn, "SaveLogToFile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Home home;
    std::string file = home.Conf(c.text);
    Collector col(settings::Files::At());
    auto conf = CheckConfig(col);
    // A configuration is returned for every verdict except Stop.
    EXPECT_EQ(conf.has_value(), c.verdict != Verdict::Stop);
    if (c.where.empty()) {
      EXPECT_TRUE(col.findings().empty());
      continue;
    }
    ASSERT_EQ(col.findings().size(), 1u) << col.findings()[0].what;
    const Finding& f = col.findings()[0];
    EXPECT_EQ(f.file, file);
    EXPECT_EQ(f.where, c.where);
    EXPECT_EQ(f.verdict, c.verdict);
    EXPECT_NE(f.what.find(c.what), std::string::npos) << f.what;
  }
}

TEST(CheckConfig, MissingOrUnreadableFileIsAStopNamingTheReadersMessage) {
  // The reader's reason stands where a path would; a file that is there also
  // gets the run's warning that says what to do.
  struct Case {
    const char* text;  // nullptr: no file
    const char* why;
    const char* todo;  // "": no warning
  } cases[] = {
      {nullptr, "brevant.conf", ""},
      {"Environment { MongoUrl = ${BREVANT_CHECK_TEST_UNSET} }", "BREVANT_CHECK_TEST_UNSET",
       "; set BREVANT_CHECK_TEST_UNSET in the scheduler's environment"},
  };
  for (const auto& c : cases) {
    Home home;
    // The first case writes no file, so no config directory exists.
    if (c.text) home.Conf(c.text);
    Collector col(settings::Files::At());
    EXPECT_FALSE(CheckConfig(col).has_value());
    // A file that exists yields the warning first and the Stop last, which is why front and back
    // are read.
    ASSERT_EQ(col.findings().size(), *c.todo ? 2u : 1u);
    if (*c.todo) {
      const Finding& w = col.findings().front();
      EXPECT_EQ(w.verdict, Verdict::Warn);
      EXPECT_NE(w.what.find(c.todo), std::string::npos) << w.what;
    }
    const Finding& f = col.findings().back();
    EXPECT_EQ(f.verdict, Verdict::Stop);
    EXPECT_EQ(f.what,
              "Error: config.loadConfig - Could not load a configuration file named brevant.conf. "
              "Please make sure this file exists.");
    // The where field holds the reader's reason in place of a path: the file name when the file is
    // missing, the variable name when a substitution fails.
    EXPECT_NE(f.where.find(c.why), std::string::npos) << f.where;
  }
}

// A password written in the file warns once group or others get any permission bit (0640 and 0604
// warn, 0600 does not). A URL that comes from a substitution never warns, even when its resolved
// value holds a password, and neither does a user with no password or an empty one.
TEST(PasswordFinding, OnlyAPasswordWrittenInAFileOthersCanRead) {
  const std::string withPassword = R"(Environment { MongoUrl = "mongodb://svc:s3cret@db:27017/" })";
  const std::string fromEnvironment = R"(Environment { MongoUrl = ${BREVANT_MONGO_URL} })";
  struct Case {
    std::string text;
    unsigned mode;
    std::string url;
    bool warned;
  } cases[] = {
      {withPassword, 0644, "mongodb://svc:s3cret@db:27017/", true},
      {withPassword, 0640, "mongodb://svc:s3cret@db:27017/", true},
      {withPassword, 0604, "mongodb://svc:s3cret@db:27017/", true},
      {withPassword, 0600, "mongodb://svc:s3cret@db:27017/", false},
      {fromEnvironment, 0644, "mongodb://svc:s3cret@db:27017/", false},
      {R"(MongoUrl = "mongodb://svc@db/")", 0644, "mongodb://svc@db/", false},
      {R"(MongoUrl = "mongodb://svc:@db/")", 0644, "mongodb://svc:@db/", false},
      {R"(MongoUrl = "mongodb://db/")", 0644, "mongodb://db/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.mode));
    // Arguments: the file path, the file's text, its permission mode and the resolved URL.
    auto f = PasswordFinding("/h/config/brevant.conf", c.text, c.mode, c.url);
    ASSERT_EQ(f.has_value(), c.warned);
    if (!f) continue;
    EXPECT_EQ(f->verdict, Verdict::Warn);
    EXPECT_EQ(f->where, "Environment.MongoUrl");
    // The message shows how to move the URL into an environment substitution.
    EXPECT_NE(f->what.find("MongoUrl = ${BREVANT_MONGO_URL}"), std::string::npos);
    // Once the printed line is scrubbed with the URL, the password no longer appears in it.
    EXPECT_EQ(Scrubbed(FormatFinding(*f), c.url).find("s3cret"), std::string::npos);
  }
}

// The password is percent-encoded in the URL. Scrubbing must remove both the encoded and the
// decoded form, and the user part too.
TEST(Scrubbed, NoLineCarriesTheUrlsCredentials) {
  const std::string url = "mongodb://svc:p%40ss@db:27017/";
  std::string line = Scrubbed(
      "f: -: Error: ds.init - Could not connect: mongodb://svc:p%40ss@db:27017/ p@ss [stop]", url);
  EXPECT_EQ(line.find("p%40ss"), std::string::npos) << line;
  EXPECT_EQ(line.find("p@ss"), std::string::npos) << line;
  EXPECT_EQ(line.find("svc:"), std::string::npos) << line;
}

// A writable path gives no finding and leaves no log file behind. A missing directory is a Stop
// worded like the open error. With SaveLogToFile off, even the bad path gives no finding.
TEST(LogFileFinding, TheRunsOpeningFailure) {
  TempDir dir;
  settings::Settings conf;
  conf.Environment.Log.LogFile = (dir.path / "brevant.log").string();
  EXPECT_FALSE(LogFileFinding(conf).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir.path / "brevant.log"));

  conf.Environment.Log.LogFile = (dir.path / "missing" / "brevant.log").string();
  auto f = LogFileFinding(conf);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->verdict, Verdict::Stop);
  EXPECT_EQ(f->what, "error opening log file: open " + conf.Environment.Log.LogFile +
                         ": No such file or directory");

  conf.Environment.Log.SaveLogToFile = false;
  EXPECT_FALSE(LogFileFinding(conf).has_value());
}

TEST(Summary, CountsAndTheRunsFate) {
  // Finding fields are file, where, what, verdict, as the FormatFinding calls below spell out.
  auto finding = [](Verdict v) { return Finding{"f", "", "w", v}; };
  struct Case {
    std::vector<Finding> findings;
    std::string summary;
    int status;
  } cases[] = {
      {{}, "0 stop, 0 warn, 0 not checked: the run would go through", 0},
      {{finding(Verdict::Warn), finding(Verdict::Warn)},
       "0 stop, 2 warn, 0 not checked: the run would go through", 0},
      {{finding(Verdict::Warn), finding(Verdict::Stop), finding(Verdict::NotChecked)},
       "1 stop, 1 warn, 1 not checked: the run would stop", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(c.findings), c.summary);
    // A Stop makes the status 1. Warnings alone leave it 0.
    EXPECT_EQ(ExitStatus(c.findings), c.status);
  }
  // A finding prints as file, where, what and the verdict in brackets. An empty where prints as a
  // dash, and a where holding a reader's message rather than a key path is put in parentheses.
  EXPECT_EQ(FormatFinding({"/h/config/brevant.conf", "Scope.From", "Warning: x", Verdict::Warn}),
            "/h/config/brevant.conf: Scope.From: Warning: x [warn]");
  EXPECT_EQ(FormatFinding({"/h/brevant.log", "", "error", Verdict::Stop}),
            "/h/brevant.log: -: error [stop]");
  EXPECT_EQ(FormatFinding({"/h/r.conf", "open /h/r.conf: gone", "panic: x", Verdict::Stop}),
            "/h/r.conf: (open /h/r.conf: gone): panic: x [stop]");
}

}  // namespace
}  // namespace cli

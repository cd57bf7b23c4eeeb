/*
 * Checks loadConfigFile and loadConfig, which read the run configuration into a Settings record:
 * values that are given, defaults along with the warnings they log, fatal errors that name the key
 * and the file, and the list of populations of interest. Loaded writes each case's text to a
 * temporary file and loads it with a logger whose lines are captured in a string. Tests then look
 * for whole logged line endings or count a tag.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace settings {
namespace {

// Loads `text` as the run configuration file; the messages land in `lines`.
struct Loaded {
  // Declared before file, so it exists when the initializer list calls dir.Write, and the file is
  // still on disk when loading runs.
  TempDir dir;
  std::string file;
  std::string lines;
  errs::Result<Settings> result;

  explicit Loaded(const std::string& text) : file(dir.Write("brevant.conf", text)) {
    // The logger lives only for the load, and the captured text stays in lines.
    logging::Logger log;
    log.SetOutputs({});
    log.CaptureTo(&lines);
    result = loadConfigFile(file, log);
  }
  // The trailing newline makes this match the end of a logged line, whatever prefix the logger
  // puts before it.
  bool Logged(const std::string& line) const { return lines.find(line + "\n") != std::string::npos; }
  size_t Count(const std::string& level) const {
    size_t n = 0;
    // Counts every occurrence anywhere in the text, not the number of lines; each search starts
    // one character after the last match.
    for (size_t at = lines.find(level); at != std::string::npos; at = lines.find(level, at + 1)) ++n;
    return n;
  }
};

// Sets every key once, with bare words (on, off, false), quoted strings, numbers and a
// comma-separated block.
constexpr const char* kFull = R"(
Customer {
  CustomerName = "Acme & Co"
  PopulationsOfInterest = []
}
Scope { From = "2024-02-04", To = "2024-03-05" }
Environment {
  CompressionRatio = 7
  AllowDiskUse = true
  InLimit = 250
  MongoUrl = "mongodb://db.example:27017"
  SearchEvents = on
  MembersFile = false
  Log { SaveLogToFile = false, Debug = off }
}
)";

// A complete file logs nothing at all.
TEST(LoadConfig, FullFile) {
  Loaded l(kFull);
  ASSERT_TRUE(l.result) << l.result.error().text;
  const Settings& c = *l.result;
  EXPECT_EQ(c.Customer.Name, "Acme & Co");
  EXPECT_TRUE(c.Customer.PopulationsOfInterest.empty());
  EXPECT_EQ(c.Scope.From, "2024-02-04");
  EXPECT_EQ(c.Scope.To, "2024-03-05");
  EXPECT_EQ(c.Environment.CompressionRatio, 7);
  EXPECT_TRUE(c.Environment.AllowDiskUse);
  EXPECT_EQ(c.Environment.InLimit, 250);
  EXPECT_EQ(c.Environment.MongoUrl, "mongodb://db.example:27017");
  EXPECT_TRUE(c.Environment.SearchEvents);
  EXPECT_FALSE(c.Environment.MembersFile);
  EXPECT_FALSE(c.Environment.Log.SaveLogToFile);
  EXPECT_FALSE(c.Environment.Log.Debug);
  EXPECT_EQ(l.lines, "");
}

// The trailing slash in BREVANT_HOME is dropped in LogFile, which becomes /srv/b/brevant.log.
TEST(LoadConfig, NoSectionsGivesThreeWarningsAndTheDefaults) {
  setenv("BREVANT_HOME", "/srv/b/", 1);
  Loaded l("");
  // The load already ran in Loaded's constructor, so the variable can be cleared at once.
  unsetenv("BREVANT_HOME");
  ASSERT_TRUE(l.result) << l.result.error().text;
  EXPECT_EQ(l.Count("[WARN]"), 3u) << l.lines;
  EXPECT_TRUE(l.Logged(
      "[WARN] Warning: config.loadConfig - Customer section missing from config file. Customer "
      "name and populations of interest will not be processed."));
  EXPECT_TRUE(l.Logged(
      "[WARN] Warning: config.loadConfig - Scope missing from the config file. Defaulting to 30 "
      "days prior to the current date."));
  EXPECT_TRUE(l.Logged(
      "[WARN] Warning: config.loadConfig - Environment missing from the configuration file. "
      "Defaulting to logging to brevant.log, default compression ratio of 10, and default corvane "
      "home directory."));
  const Settings& c = *l.result;
  EXPECT_EQ(c.Customer.Name, "");
  EXPECT_EQ(c.Scope.From, "30");
  EXPECT_EQ(c.Scope.To, "NOW");
  EXPECT_TRUE(c.Environment.Log.SaveLogToFile);
  EXPECT_TRUE(c.Environment.Log.Debug);
  EXPECT_EQ(c.Environment.Log.LogFile, "/srv/b/brevant.log");
  EXPECT_EQ(c.Environment.CompressionRatio, 10);
  EXPECT_FALSE(c.Environment.AllowDiskUse);
  EXPECT_EQ(c.Environment.InLimit, 1000);
  EXPECT_EQ(c.Environment.MongoUrl, "mongodb://127.0.0.1:27017");
  EXPECT_FALSE(c.Environment.SearchEvents);
}

// One setting each: the text of the file, what the record holds, and the
// warning logged; when that is empty, a word no line may mention.
TEST(LoadConfig, MissingAndSpecialSettingsTable) {
  // When warning is empty, quiet must name a word, because find("") returns 0 and the check would
  // fail.
  struct Case {
    std::string text;
    std::function<bool(const Settings&)> check;
    std::string warning;
    // The rows show CompressionRatio 0 becoming 1 without a warning, InLimit values of 0 or less
    // becoming 1000 with one, and MembersFile defaulting to true.
    std::string quiet = "";
  } cases[] = {
      {"Scope { To = \"2024-03-05\" }", [](auto& c) { return c.Scope.To == "2024-03-05" && c.Scope.From == "30"; },
       "Scope missing From value. Defaulting to 30 days ago."},
      {"Scope { From = \"7\" }", [](auto& c) { return c.Scope.To == "NOW" && c.Scope.From == "7"; },
       "Scope missing To value. Defaulting to the current date."},
      {"Environment = text", [](auto& c) { return c.Environment.CompressionRatio == 10; },
       "Environment missing values. Defaulting to logging to brevant.log, default compression "
       "ratio of 10, and default corvane home directory."},
      {"Environment { CompressionRatio = 0 }", [](auto& c) { return c.Environment.CompressionRatio == 1; }, "", "CompressionRatio"},
      {"Environment { InLimit = 0 }", [](auto& c) { return c.Environment.InLimit == 1000; },
       "InLimit parameter set to a value <= 0 . Defaulting to 1000"},
      {"Environment { InLimit = -5 }", [](auto& c) { return c.Environment.InLimit == 1000; },
       "InLimit parameter set to a value <= 0 . Defaulting to 1000"},
      {"Environment { InLimit = 1 }", [](auto& c) { return c.Environment.InLimit == 1; }, "", "InLimit"},
      {"Environment { CompressionRatio = 3 }", [](auto& c) { return c.Environment.InLimit == 1000 && !c.Environment.SearchEvents; }, "", "InLimit"},
      {"Environment { CompressionRatio = 3 }", [](auto& c) { return !c.Environment.SearchEvents; }, "", "SearchEvents"},
      {"Environment { CompressionRatio = 3 }", [](auto& c) { return c.Environment.MembersFile; }, "", "MembersFile"},
      {"Environment { }", [](auto& c) { return c.Environment.CompressionRatio == 10; },
       "Environment missing a CompressionRatio section. Defaulting to compression ratio of 10."},
      {"Environment { }", [](auto& c) { return !c.Environment.AllowDiskUse; },
       "Environment missing an AllowDiskUse parameter. Defaulting to false"},
      {"Environment { }", [](auto& c) { return c.Environment.MongoUrl == "mongodb://127.0.0.1:27017"; },
       "MongoUrl parameter not set . Defaulting to mongodb://127.0.0.1:27017"},
      {"Environment { }", [](auto& c) { return c.Environment.Log.SaveLogToFile && c.Environment.Log.Debug; },
       "Environment missing a Log section. Defaulting to logging to brevant.log."},
      {"Environment { Log = 5 }", [](auto& c) { return c.Environment.Log.SaveLogToFile && c.Environment.Log.Debug; },
       "Log missing any values. Defaulting to logging to brevant.log."},
      {"Environment { Log { Debug = false } }", [](auto& c) { return c.Environment.Log.SaveLogToFile && !c.Environment.Log.Debug; },
       "Log missing a SaveLogToFile option. Defaulting to logging."},
      {"Environment { Log { SaveLogToFile = false } }", [](auto& c) { return !c.Environment.Log.SaveLogToFile && c.Environment.Log.Debug; },
       "Log missing a Debug option. Defaulting to debug logging."},
      {"Customer { PopulationsOfInterest = [] }", [](auto& c) { return c.Customer.Name.empty(); },
       "Customer missing a CustomerName value. The customer name will be empty."},
  };
  for (const auto& c : cases) {
    Loaded l(c.text);
    ASSERT_TRUE(l.result) << c.text << ": " << l.result.error().text;
    EXPECT_TRUE(c.check(*l.result)) << c.text;
    if (!c.warning.empty()) {
      EXPECT_TRUE(l.Logged("[WARN] Warning: config.loadConfig - " + c.warning)) << c.text << "\n" << l.lines;
    } else {
      // Quiet rows: the named setting appears in no logged line.
      EXPECT_EQ(l.lines.find(c.quiet), std::string::npos) << c.text << "\n" << l.lines;
    }
  }
}

// Sections of the wrong kind, and values of the wrong type, are fatal. For example, 2147483648,
// one past the 32-bit int maximum, fails, and so do yes, 1, True and an empty string as booleans.
TEST(LoadConfig, FatalCasesNameTheKeyAndTheFile) {
  struct Case {
    const char* text;
    const char* start;  // the fatal text starts so; the file name follows
  } cases[] = {
      {"Customer = \"x\"", "Error: config.loadConfig - Customer in "},
      {"Scope = [1, 2]", "Error: config.loadConfig - Scope in "},
      {"Environment { InLimit = abc }", "Error: config.loadConfig - Could not read Environment.InLimit in "},
      {"Environment { CompressionRatio = 2147483648 }",
       "Error: config.loadConfig - Could not read Environment.CompressionRatio in "},
      {"Environment { AllowDiskUse = yes }", "Error: config.loadConfig - Could not read Environment.AllowDiskUse in "},
      {"Environment { SearchEvents = \"\" }", "Error: config.loadConfig - Could not read Environment.SearchEvents in "},
      {"Environment { MembersFile = 1 }", "Error: config.loadConfig - Could not read Environment.MembersFile in "},
      {"Environment { Log { Debug = True } }", "Error: config.loadConfig - Could not read Environment.Log.Debug in "},
  };
  for (const auto& c : cases) {
    Loaded l(c.text);
    ASSERT_FALSE(l.result) << c.text;
    const std::string& text = l.result.error().text;
    // The message must start with start, and the file's path may appear anywhere in it.
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    EXPECT_NE(text.find(l.file), std::string::npos) << text;
  }
}

TEST(LoadConfig, AFileThatCannotBeReadSaysWhyBeforeTheFatalEnd) {
  // The fatal message says only "make sure this file exists"; a file that is
  // there gets the reader's reason and what to do on the line before it.
  TempDir dir;
  // Writing x below dir/brevant.conf makes brevant.conf a directory.
  dir.Write("dir/brevant.conf/x", "");  // a directory in the way
  // A missing path logs nothing. A file that exists but cannot be read logs one warning that ends
  // with a hint, for a substitution that was not set, a syntax error at an offset and line, or a
  // directory.
  struct Case {
    std::string path;
    std::string text;  // written at `path` when not empty
    std::string warning;  // "": none
  } cases[] = {
      {"/nonexistent/brevant.conf", "", ""},
      {(dir.path / "missing.conf").string(), "", ""},
      {(dir.path / "unset.conf").string(), "Environment {\n  MongoUrl = ${BREVANT_LOAD_TEST_UNSET}\n}\n",
       " could not be read: Unresolved substitution:BREVANT_LOAD_TEST_UNSET; set "
       "BREVANT_LOAD_TEST_UNSET in the scheduler's environment or in /etc/default/brevant, or "
       "define it in the file\n"},
      {(dir.path / "syntax.conf").string(), "Scope {\n  From = 30\n  , To = NOW\n}\n",
       " could not be read: unknown token, offset: 22 (line 3); correct the file there\n"},
      {(dir.path / "dir/brevant.conf").string(), "",
       " could not be read: read " + (dir.path / "dir/brevant.conf").string() +
           ": Is a directory; make it a file that the user running brevant can read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The temporary stream writes and closes before the load.
    if (!c.text.empty()) std::ofstream(c.path) << c.text;
    logging::Logger log;
    std::string lines;
    log.SetOutputs({});
    log.CaptureTo(&lines);
    auto r = loadConfigFile(c.path, log);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text,
              "Error: config.loadConfig - Could not load a configuration file named brevant.conf. "
              "Please make sure this file exists.");
    if (c.warning.empty()) {
      EXPECT_EQ(lines, "");
      continue;
    }
    EXPECT_NE(lines.find(" [WARN] Warning: config.loadConfig - " + c.path + c.warning),
              std::string::npos)
        << lines;
    // The warning is the only line logged, because c.warning already ends in a newline.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  }
}

// loadConfig reads config/brevant.conf under BREVANT_HOME and puts the default log file in the
// home folder.
TEST(LoadConfig, ReadsTheFileUnderHome) {
  TempDir home;
  home.Write("config/brevant.conf", "Customer { CustomerName = fromhome }");
  setenv("BREVANT_HOME", home.path.c_str(), 1);
  logging::Logger log;
  log.SetOutputs({});
  auto r = loadConfig(log);
  unsetenv("BREVANT_HOME");
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Customer.Name, "fromhome");
  EXPECT_EQ(r->Environment.Log.LogFile, home.path.string() + "/brevant.log");
}

// A single SearchTerm string becomes a one-entry list, and bare words are kept as strings. A
// SearchTerm or Items that is not a list is left empty. Entries may be separated by a newline
// instead of a comma.
TEST(PopulationsOfInterest, EntriesTable) {
  Loaded l(R"(
Customer {
  CustomerName = c
  PopulationsOfInterest = [
    { Type = department, DisplayName = "Finance", SearchTerm = "fin" },
    { Type = label, DisplayName = "VIP", SearchTerm = ["a", b, "c d"], Items = [x, y] },
    { Type = watchlist }
    { Type = t, SearchTerm = {}, Items = "not a list" }
  ]
}
)");
  ASSERT_TRUE(l.result) << l.result.error().text;
  const auto& p = l.result->Customer.PopulationsOfInterest;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].Type, "department");
  EXPECT_EQ(p[0].DisplayName, "Finance");
  EXPECT_EQ(p[0].SearchTerms, std::vector<std::string>{"fin"});
  EXPECT_TRUE(p[0].Items.empty());
  EXPECT_EQ(p[1].SearchTerms, (std::vector<std::string>{"a", "b", "c d"}));
  EXPECT_EQ(p[1].Items, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(p[2].Type, "watchlist");
  EXPECT_EQ(p[2].DisplayName, "");
  EXPECT_TRUE(p[2].SearchTerms.empty());
  EXPECT_TRUE(p[3].SearchTerms.empty());
  EXPECT_TRUE(p[3].Items.empty());
  // Two entries, the watchlist and t, have no DisplayName, and each logs its own warning.
  EXPECT_EQ(l.Count("Population of interest was missing a DisplayName field"), 2u) << l.lines;
  EXPECT_TRUE(l.Logged(
      "[WARN] Warning: config.loadConfig - Population of interest was missing a DisplayName field"));
}

// A missing list warns, a list that is not a list leaves it empty, an entry without a Type is
// fatal, and an element that is not an object is fatal with a different message.
TEST(PopulationsOfInterest, MissingOrOddSections) {
  Loaded missing("Customer { CustomerName = c }");
  ASSERT_TRUE(missing.result);
  EXPECT_TRUE(missing.Logged(
      "[WARN] Warning: config.loadPopulationsOfInterest - PopulationsOfInterest section was missing."));

  Loaded notList("Customer { CustomerName = c, PopulationsOfInterest = text }");
  ASSERT_TRUE(notList.result) << notList.result.error().text;
  EXPECT_TRUE(notList.result->Customer.PopulationsOfInterest.empty());

  Loaded noType("Customer { PopulationsOfInterest = [ { DisplayName = d } ] }");
  ASSERT_FALSE(noType.result);
  EXPECT_EQ(noType.result.error().text,
            "Error: config.loadConfig - Population of interest was missing a Type field");

  Loaded notObject("Customer { PopulationsOfInterest = [ { Type = t }, \"x\" ] }");
  ASSERT_FALSE(notObject.result);
  EXPECT_EQ(notObject.result.error().text,
            "Error: config.loadPopulationsOfInterest - PopulationsOfInterest value was missing a "
            "Type and DisplayName.");
}

}  // namespace
}  // namespace settings

// The mistakes people make in brevant.conf, each with its finding.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/check.h"
#include "cli/home.h"
#include "cli/mistakes.h"

namespace cli {
namespace {

// Turns a date text into an instant, for the fixed "now" and for window bounds.
scope::Instant Utc(const std::string& date) { return *scope::ParseDate(date); }

// Reads the example config under the source tree whose path the build supplies. A missing file
// gives an empty text, and then every Replaced call fails its check.
std::string Sample() {
  std::ifstream in(std::string(BREVANT_SOURCE_DIR) + "/examples/config/brevant.conf");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `text` with its one `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The snippet must occur exactly once. Searching again from at + 1 also catches a second
  // occurrence that overlaps the first.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  // When the snippet is not found, the text comes back unchanged, so the case still runs and
  // reports its findings.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One formatted line per finding, printed when a count or a path does not match.
std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += FormatFinding(f) + "\n";
  return out;
}

// Each finding's path and a piece of its text, in order.
using Expected = std::vector<std::pair<std::string, std::string>>;

// Findings are compared index by index, so their order counts. The verdict is not listed in
// Expected: a message starting with "Error" must be a Stop, and any other must be a Warn.
void ExpectFindings(const std::vector<Finding>& got, const Expected& expected) {
  ASSERT_EQ(got.size(), expected.size()) << Describe(got);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].where, expected[i].first) << Describe(got);
    EXPECT_NE(got[i].what.find(expected[i].second), std::string::npos) << got[i].what;
    EXPECT_EQ(got[i].verdict, got[i].what.starts_with("Error") ? Verdict::Stop : Verdict::Warn);
  }
}

// Nearest suggests a listed name for a slip such as a missing or extra letter, a letter-case
// difference or a shortened name. A different word such as Timeout, Name or Until gets "".
TEST(Nearest, ASlipOfTheKeyboardNotAnotherWord) {
  const std::vector<std::string_view> environment{"MongoUrl", "CompressionRatio", "AllowDiskUse",
                                                  "InLimit",  "SearchEvents",     "Log"};
  const std::vector<std::string_view> scope{"From", "To"};
  const std::vector<std::string_view> customer{"CustomerName", "PopulationsOfInterest"};
  struct Case {
    std::string name;
    const std::vector<std::string_view>& names;
    std::string nearest;
  } cases[] = {
      {"SearchEvent", environment, "SearchEvents"},
      {"searchevents", environment, "SearchEvents"},
      {"MongoURL", environment, "MongoUrl"},
      {"AllowDiskUsage", environment, "AllowDiskUse"},
      {"Logs", environment, "Log"},
      {"Form", scope, "From"},
      {"Too", scope, "To"},
      {"Populations", customer, "PopulationsOfInterest"},
      {"Timeout", environment, ""},
      {"Name", customer, ""},
      {"Until", scope, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Nearest(c.name, c.names), c.nearest) << c.name;
}

// Each case swaps one snippet of the sample, and the empty case checks that the sample itself
// gives no findings. The leading line break in "\nScope {" makes it match only the section header.
// Where one slip gives two findings, the loader's missing-field message comes first and the
// unknown-key one after it.
TEST(CheckConfig, EachMistakeInTheSampleGetsItsFinding) {
  const std::string sample = Sample();
  struct Case {
    std::string from, to;
    Expected findings;
  } cases[] = {
      {"", "", {}},
      {"SearchEvents = true", "SearchEvent = true",
       {{"Environment.SearchEvent",
         "Warning: cli.checkKeys - SearchEvent is not a key brevant reads in Environment, so it is "
         "left out; did you mean SearchEvents?"}}},
      {"CustomerName =", "Customername =",
       {{"Customer.CustomerName", "Customer missing a CustomerName"},
        {"Customer.Customername", "did you mean CustomerName? Letter case counts"}}},
      {"\nScope {", "\nScop {",
       {{"Scope", "Scope missing from the config file"},
        {"Scop", "Scop is not a section brevant reads, so nothing in it is used; did you mean Scope?"}}},
      {"Filter = [", "Filters = [",
       {{"Activities.Filters", "did you mean Filter?"}}},
      {"\"Brute Force\" = [\"failed-logon\"", "\"Brute Force\" = [\"failed-logn\"",
       {{"UseCases.Events.\"Brute Force\"",
         "Warning: cli.checkUseCases - failed-logn of use case Brute Force is in no activity, so "
         "the run leaves it out of the use case's coverage: did you mean failed-logon? Otherwise "
         "add it"}}},
      {"Events = [\"share-access\"]", "Events = [\"share-accesses\"]",
       {{"UseCases.Events.\"Lateral Movement\"", "share-access of use case Lateral Movement is in "
                                                 "no activity"}}},
      {"MongoUrl = \"mongodb://127.0.0.1:27017\"", "MongoUrl = mongodb://127.0.0.1:27017",
       {{"Environment.MongoUrl",
         "Warning: cli.checkValues - MongoUrl is read as \"mongodb\": \"//\" starts a comment, so "
         "the rest of the line is left out. Quote the value: MongoUrl = "
         "\"mongodb://127.0.0.1:27017\""}}},
      // The } that closes Scope deleted, or put after Environment.
      {"  To = \"NOW\"\n}", "  To = \"NOW\"\n",
       {{"Environment", "Environment missing from the configuration file"},
        {"Scope", "The file ends inside Scope, opened on line "},
        }},
      {"  To = \"NOW\"\n}", "  To = \"NOW\"\n}\n}",
       {{"Environment", "Environment missing from the configuration file"},
        {"", "closes the file's top level, so nothing after it is read"}}},
      {"Type = \"zone\"", "Typ = \"zone\"",
       {{"Customer.PopulationsOfInterest[5]",
         "Population of interest was missing a Type field (population 6 of 9, \"Data Center\")"},
        {"Customer.PopulationsOfInterest[5].Typ", "did you mean Type? (population 6 of 9, "
                                                  "\"Data Center\")"}}},
      {"SearchTerm = \"Finance\"", "SearchTerm = \"Finance\"\n      Finance = true",
       {{"Customer.PopulationsOfInterest[2].Finance",
         "the keys it reads there are Type, DisplayName, SearchTerm and Items (population 3 of 9, "
         "\"Finance Peers\")"}}},
  };
  // A fresh Home per case gives each case its own brevant.conf. CheckConfig's result is ignored
  // and only the findings are checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Home home;
    home.Conf(c.from.empty() ? sample : Replaced(sample, c.from, c.to));
    Collector col(settings::Files::At());
    CheckConfig(col);
    ExpectFindings(col.findings(), c.findings);
  }
}

// Removing the two DisplayNames leaves populations 5 and 8 (indexes 4 and 7) without one. The
// messages count populations from 1.
TEST(CheckConfig, TheLoadersPopulationMessagesNameThePopulation) {
  // The loader warns for each population without a DisplayName in turn.
  std::string text = Replaced(Sample(), "DisplayName = \"Research\"", "");
  text = Replaced(text, "DisplayName = \"Crown Jewels\"", "");
  Home home;
  home.Conf(text);
  Collector col(settings::Files::At());
  // A missing DisplayName is only a warning, so the configuration still loads.
  ASSERT_TRUE(CheckConfig(col).has_value());
  ExpectFindings(col.findings(),
                 {{"Customer.PopulationsOfInterest[4]",
                   "missing a DisplayName field (population 5 of 9, without a DisplayName)"},
                  {"Customer.PopulationsOfInterest[7]",
                   "missing a DisplayName field (population 8 of 9, without a DisplayName)"}});
}

// Names under UseCases.Events and UseCases.Rules are the user's own, so "Any name", Scope and
// Whatever give no finding. Each list element is checked, as Map[1].Nmae and
// PopulationsOfInterest[0].Item show. Environment nested in Scope gets no finding from this check.
TEST(UnknownKeys, FixedSectionsOnlyAndEveryElementOfTheirLists) {
  const hocon::Config tree = *hocon::ParseString(R"(
UseCases {
  Events { "Any name" = ["a"], Scope = ["b"] }
  Rules { Whatever = [] }
  Extra = 1
}
Activities { Map = [ { Name = A, Events = [a] }, { Nmae = B, Events = [b] } ] }
Scope { Environment { MongoUrl = x } }
Customer { PopulationsOfInterest = [ { Type = list, DisplayName = L, Item = [a] } ] }
)");
  // "/c" is only the file path reported in each finding.
  ExpectFindings(UnknownKeys("/c", tree),
                 {{"Customer.PopulationsOfInterest[0].Item",
                   "Item is not a key brevant reads in Customer.PopulationsOfInterest[0], so it is "
                   "left out; did you mean Items? (population 1 of 1, \"L\")"},
                  {"UseCases.Extra", "the keys it reads there are Events and Rules"},
                  {"Activities.Map[1].Nmae", "did you mean Name?"}});
}

// TextFindings reads the raw text for what the reader lets through: a section left open over later
// sections, a closing brace that ends the top level early, and an unquoted URL cut by //. Dotted
// keys at the top level, a stray } at the very end, and comments that cut nothing give no
// findings.
TEST(TextFindings, WhereSectionsCloseAndValuesThatCommentsCut) {
  struct Case {
    std::string text;
    Expected findings;
  } cases[] = {
      {"Scope { From = 30 }\nEnvironment { Log { Debug = true } }\n", {}},
      {"Scope.From = 30\nEnvironment.Log.Debug = true\n", {}},
      // Braces in quoted texts and comments are no braces.
      {"Customer { CustomerName = \"a } b\" }\nScope { # }\n  From = 30\n}\n", {}},
      // A use case may be called like a section; a section holds an object.
      {"UseCases { Events { Scope = [a] } }\n", {}},
      {"Scope {\n  From = 30\nEnvironment {\n  Log { Debug = true }\n}\n",
       {{"Scope", "The file ends inside Scope, opened on line 1, so Environment (line 3) is read "
                  "inside it: close Scope with } before line 3"}}},
      {"Scope {\n  From = 30\nEnvironment.MongoUrl = \"m\"\nUseCases = {\n}\n",
       {{"Scope", "so Environment (line 3) and UseCases (line 4) are read inside it"}}},
      {"Scope {\n  From = 30\nEnvironment { }\n}\n",
       {{"Scope", "Environment (line 3) is a top-level section but read inside Scope (lines 1 to "
                  "4): close Scope with } before line 3"}}},
      {"Customer {\n  CustomerName = x\n",
       {{"Customer", "The file ends inside Customer, opened on line 1: its } is missing"}}},
      {"Activities { Filter = [\"a\",\n\"b\"",
       {{"Activities.Filter", "The file ends inside the list Activities.Filter, opened on line 1"},
        {"Activities", "The file ends inside Activities"}}},
      {"Scope { From = 30 }\n}\nEnvironment { }\n",
       {{"", "The } on line 2 closes the file's top level, so nothing after it is read"}}},
      {"Scope { From = 30 }\n}\n", {}},
      {"Environment {\n  MongoUrl = mongodb://db.example:27017/?tls=true\n}\n",
       {{"Environment.MongoUrl",
         "MongoUrl is read as \"mongodb\": \"//\" starts a comment, so the rest of the line is "
         "left out. Quote the value: MongoUrl = \"mongodb://db.example:27017/?tls=true\""}}},
      // The comment takes the brace too.
      {"Environment { MongoUrl = mongodb://db }\n",
       {{"Environment.MongoUrl", "Quote the value: MongoUrl = \"mongodb://db\""},
        {"Environment", "The file ends inside Environment, opened on line 1: its } is missing"}}},
      {"a = \"mongodb://db\"\nb = x // a note\nc = y# another\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every text here parses, so each finding is a mistake the reader itself accepts.
    ASSERT_TRUE(hocon::ParseString(c.text));  // the reader takes every one of them
    ExpectFindings(TextFindings("/c", c.text), c.findings);
  }
}

// A text the reader refuses is the loader's finding: the walk of its tokens
// stops there and says nothing of the braces around it.
TEST(TextFindings, NoneForATextTheReaderRefuses) {
  // One text has a bad escape and the other a stray comma. The reader rejects both.
  for (const std::string text : {"Scope {\n  From = \"\\q\"\n", "Scope {\n  From = 30\n  , = 1\n"}) {
    SCOPED_TRACE(text);
    ASSERT_FALSE(hocon::ParseString(text));
    EXPECT_TRUE(TextFindings("/c", text).empty());
  }
}

// "now" is noon on 2024-03-05. A To of 2024-03-06 still counts as ending with today, while
// 2024-03-07 is after it. The where names what must move: From alone, To alone, or the whole Scope
// when both lie ahead. An unreadable From such as x is left to the scope stage.
TEST(FutureWindowFinding, AWindowReachingPastToday) {
  const scope::Instant now{Utc("2024-03-05").ms + 12 * 3600 * 1000};
  struct Case {
    std::string from, to;
    std::string where;  // "": no finding
    std::string what;
  } cases[] = {
      {"30", "NOW", "", ""},
      {"0", "NOW", "", ""},
      {"2024-01-01", "2024-03-06", "", ""},  // ends with today
      {"x", "NOW", "", ""},                  // the scope stage's own stop
      {"2024-03-10", "NOW", "Scope.From",
       "The window, 2024-03-05 to 2024-03-10, lies after now, and the days after today hold no "
       "data: every figure of the report would be 0. Move From to today or earlier"},
      {"2024-04-01", "2024-05-01", "Scope", "Move From and To to today or earlier"},
      {"10", "2024-03-20", "Scope.To", "Move To to today or earlier"},
      {"2024-01-01", "2024-03-07", "Scope.To",
       "The window ends on 2024-03-07, after today, and the days after today hold no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " " + c.to);
    // Bounds takes To first and From second.
    auto f = FutureWindowFinding("/c", scope::Bounds{c.to, c.from}, now);
    ASSERT_EQ(f.has_value(), !c.where.empty());
    if (!f) continue;
    EXPECT_EQ(f->where, c.where);
    EXPECT_NE(f->what.find(c.what), std::string::npos) << f->what;
  }
}

// The oldest kept day comes as yyyymmdd text. A window starting on that day or later gives no
// finding. With a start of 2024-03-01 and an oldest day of 2024-03-04, 4 − 1 gives the 3 empty
// days in the message.
TEST(KeptDataFinding, AWindowStartingBeforeTheOldestDay) {
  const scope::Window w{Utc("2024-03-01"), Utc("2024-03-31")};
  EXPECT_FALSE(KeptDataFinding("/c", w, "20240301"));
  EXPECT_FALSE(KeptDataFinding("/c", w, "20240201"));
  auto f = KeptDataFinding("/c", w, "20240304");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->where, "Scope.From");
  EXPECT_NE(f->what.find("The window starts on 2024-03-01, but the oldest day the database keeps "
                         "is 2024-03-04: the window's first 3 days hold no data"),
            std::string::npos)
      << f->what;
}

}  // namespace
}  // namespace cli

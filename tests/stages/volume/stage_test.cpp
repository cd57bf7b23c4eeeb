// The volume stage over event-builder and parser-size files in a temporary
// home directory.
#include <gtest/gtest.h>

#include "stages/volume/steps.h"
#include "stages/volume/volume.h"
#include "temp_home.h"

namespace stages::volume {
namespace {

using testing::TempHome;

// Load reads these paths under the temporary home: the missing-default test expects its error to
// name home.Path(kDefaultFile), and each sizes failure must name home.Path(kSizesFile).
constexpr const char* kDefaultFile = "config/.parsed-conf/event_builder_default.conf";
constexpr const char* kCustomFile = "config/.parsed-conf/event_builder.conf";
constexpr const char* kSizesFile = "config/brevant-parser-sizes.conf";

// A logger with no outputs that captures every message, down to Debug, into text, so tests can
// search warnings with Has without printing anything.
struct QuietLog {
  logging::Logger log;
  std::string text;
  QuietLog() {
    log.SetOutputs({});
    log.CaptureTo(&text);
    log.SetLevel(logging::Level::Debug);
  }
  bool Has(const std::string& part) const { return text.find(part) != std::string::npos; }
};

// Builds the map Load takes, with all counts under a single activity whose key and ID are both
// "activity".
std::map<std::string, catalogue::ObservedActivity> Observed(std::map<std::string, int64_t> eventToCount) {
  std::map<std::string, catalogue::ObservedActivity> r;
  r["activity"].ID = "activity";
  r["activity"].EventToCount = std::move(eventToCount);
  return r;
}

// One file holds every shape: a single input-message object, an array of them, an unquoted
// output-type, a quoted-number condition, and three faulty definitions that are only warned about.
TEST(GetEventToParserMap, ReadsEveryDefinitionShape) {
  TempHome home;
  std::string path = home.Write("events.conf", R"conf(event-builder {
  include "not-there.conf"
  events {
    login-a {
      input-message { expression = "InList(type, 'p1', 'p2')" }
      output-type = "login"
    }
    login-b {
      input-message = [ { expression = "type = 'p3'" }, { expression = "type = 'p9'" } ]
      output-type = "login"
    }
    vpn {
      input-message { expression = "type = '42' && type = 'v1'" }
      output-type = vpn
    }
    broken = "text"
    untyped { input-message { expression = "type = 'x'" } }
    silent { output-type = "silent" }
  }
}
)conf");
  QuietLog q;
  auto table = getEventToParserMap(path, q.log);
  ASSERT_TRUE(table) << table.error().text;
  // Only login and vpn remain: broken, untyped and silent are skipped, and the include of a
  // missing file does not fail the read.
  ASSERT_EQ(table->size(), 2u);
  // Two definitions of one event type add up, in file order.
  EXPECT_EQ(table->at("login").Parsers, (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_EQ(table->at("login").Event, "login");
  // type = '42' is dropped as a quoted number, so only v1 is left.
  EXPECT_EQ(table->at("vpn").Parsers, (std::vector<std::string>{"v1"}));
  EXPECT_TRUE(q.Has("Warning: parsers.getEventToParserMap - Event definition broken is not an "
                    "object, so skipping it"));
  EXPECT_TRUE(q.Has("Warning: parsers.getEventToParserMap - Event definition untyped has no "
                    "output-type, so skipping it"));
  EXPECT_TRUE(q.Has("Warning: parsers.getEventToParserMap - Expression was nil for event silent"));
}

// A missing event-builder key, events given as a string and events given as an array all give an
// empty table with a warning, not an error.
TEST(GetEventToParserMap, EventsThatAreMissingOrNotAnObjectAreNoEvents) {
  for (const char* text : {"other = 1\n", "event-builder { events = \"none\" }\n",
                           "event-builder { events = [1, 2] }\n"}) {
    TempHome home;
    QuietLog q;
    auto table = getEventToParserMap(home.Write("events.conf", text), q.log);
    ASSERT_TRUE(table) << text;
    EXPECT_TRUE(table->empty()) << text;
    EXPECT_TRUE(q.Has("Warning: parsers.getEventToParserMap - No custom events")) << text;
  }
}

// An unopenable file is an error, unlike a file whose events block is missing or malformed.
TEST(GetEventToParserMap, AMissingFileIsAnErrorNamingIt) {
  TempHome home;
  QuietLog q;
  auto table = getEventToParserMap(home.Path("absent.conf"), q.log);
  ASSERT_FALSE(table);
  EXPECT_NE(table.error().text.find("Could not open file " + home.Path("absent.conf")),
            std::string::npos);
}

// A default file, a customer file redefining "login", and sizes whose mean
// is 341 / 4 = 85.
void WriteStandardFiles(const TempHome& home, bool withCustom) {
  home.Write(kDefaultFile, R"conf(event-builder.events {
  login {
    input-message { expression = "InList(type, 'p1', 'p2')" }
    output-type = login
  }
  vpn {
    input-message { expression = "type = 'v1'" }
    output-type = vpn
  }
})conf");
  if (withCustom) {
    // The event key is my-login, but its output-type is login, so in Load its p3 and p1 take the
    // place of the default login parsers when sizes are summed.
    home.Write(kCustomFile, R"conf(event-builder.events {
  my-login {
    input-message { expression = "InList(type, 'p3', 'p1')" }
    output-type = login
  }
})conf");
  }
  home.Write(kSizesFile, "ParserSize { p1 = 100, p2 = 200, p3 = 30, v1 = 11 }\n");
}

TEST(Load, CustomDefinitionsReplaceTheDefaultOnes) {
  TempHome home;
  WriteStandardFiles(home, true);
  settings::Settings conf = settings::Defaults();
  // The ratio divides the summed volume: 130 + 11 + 85 = 226, and 226 / 2 = 113.
  conf.Environment.CompressionRatio = 2;
  QuietLog q;
  auto r = Load(conf, q.log, Observed({{"login", 2}, {"vpn", 1}, {"other", 1}}));
  ASSERT_TRUE(r) << r.error().text;
  // login: 2 x 65 (the customer's p3 and p1 alone), vpn: 1 x 11, other: 1 x 85.
  EXPECT_EQ(r->Volume, (130.0 + 11.0 + 85.0) / 2.0);
  EXPECT_TRUE(q.Has("Default parser size calculated at 85.000000"));
  // The parsers kept for the run record are both files', each once.
  EXPECT_EQ(r->EventParsers, (EventParserNames{{"login", {"p1", "p2", "p3"}}, {"vpn", {"v1"}}}));
}

// Without the custom file, login averages (100 + 200) / 2 = 150, so 2 events give 300, and a ratio
// of 1 leaves 300; the missing file is only a warning that embeds the open error.
TEST(Load, WithoutACustomFileUsesTheDefaultsAndWarns) {
  TempHome home;
  WriteStandardFiles(home, false);
  settings::Settings conf = settings::Defaults();
  conf.Environment.CompressionRatio = 1;
  QuietLog q;
  auto r = Load(conf, q.log, Observed({{"login", 2}}));
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->Volume, 2 * 150.0);
  EXPECT_EQ(r->EventParsers, (EventParserNames{{"login", {"p1", "p2"}}, {"vpn", {"v1"}}}));
  EXPECT_TRUE(q.Has("Warning: parsers.load - There was an issue loading the custom event builder "
                    "configuration file: Error: config.RemoveIncludesFromConfig - Could not open file"));
}

// The sizes file is present, so the failure can come only from the absent default file; rfind(...,
// 0) == 0 checks that the error starts with the prefix.
TEST(Load, AMissingDefaultFileIsFatal) {
  TempHome home;
  home.Write(kSizesFile, "ParserSize { p1 = 100 }\n");
  settings::Settings conf = settings::Defaults();
  QuietLog q;
  auto r = Load(conf, q.log, Observed({}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("Error: parsers.load - There was an issue loading the default "
                                 "event builder configuration file: Error: "
                                 "config.RemoveIncludesFromConfig - Could not open file " +
                                     home.Path(kDefaultFile),
                                 0),
            0u)
      << r.error().text;
}

// Each case leaves the sizes file absent or unusable. A key other than ParserSize, an empty block
// and a non-object all report no entries. A non-number, a value above 2147483647 and a negative
// value name the parser.
TEST(Load, AParserSizeTableThatCannotGiveASizeIsFatal) {
  struct Case {
    const char* text;  // nullptr: no file at all
    const char* mentions;
  };
  const Case cases[] = {
      {nullptr, "Could not load the parser size file"},
      {"Other { p1 = 1 }\n", "has no ParserSize entries"},
      {"ParserSize {}\n", "has no ParserSize entries"},
      {"ParserSize = \"big\"\n", "has no ParserSize entries"},
      {"ParserSize { p1 = 10, p2 = abc }\n", "The size of parser p2 in"},
      {"ParserSize { p1 = 3000000000 }\n", "The size of parser p1 in"},
      {"ParserSize { p1 = -5 }\n", "The size of parser p1 in"},
  };
  for (const Case& c : cases) {
    TempHome home;
    WriteStandardFiles(home, false);
    // WriteStandardFiles always writes a sizes file, so it is removed first; the nullptr case
    // leaves it absent.
    std::filesystem::remove(home.Path(kSizesFile));
    if (c.text) home.Write(kSizesFile, c.text);
    settings::Settings conf = settings::Defaults();
    QuietLog q;
    auto r = Load(conf, q.log, Observed({{"login", 1}}));
    ASSERT_FALSE(r) << (c.text ? c.text : "no file");
    EXPECT_EQ(r.error().text.rfind("Error: parsers.load - ", 0), 0u) << r.error().text;
    EXPECT_NE(r.error().text.find(c.mentions), std::string::npos) << r.error().text;
    EXPECT_NE(r.error().text.find(home.Path(kSizesFile)), std::string::npos) << r.error().text;
  }
}

}  // namespace
}  // namespace stages::volume

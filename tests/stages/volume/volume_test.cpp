// The arithmetic of the volume estimate and its display.
#include <gtest/gtest.h>

#include "stages/volume/steps.h"
#include "stages/volume/volume.h"

namespace stages::volume {
namespace {

struct QuietLog {
  logging::Logger log;
  std::string text;
  QuietLog() {
    log.SetOutputs({});
    log.CaptureTo(&text);
    log.SetLevel(logging::Level::Debug);
  }
};

TEST(GetVolumeDisplay, PicksTheUnitByTheDigitsOfTheWholePart) {
  struct Case {
    double volume;
    const char* unit;
    double value;
  };
  const Case cases[] = {
      {0, "MB", 0},
      {999999999.9, "MB", 999999999.9 * (1.0 / 1e6)},
      {1e9, "GB", 1},
      {999999999999.0, "GB", 999999999999.0 * (1.0 / 1e9)},
      {1e12, "TB", 1},
      {2.5e15, "TB", 2.5e15 * (1.0 / 1e12)},
      // The minus sign counts as a character.
      {-99999999, "MB", -99999999 * (1.0 / 1e6)},
      {-999999999, "GB", -999999999 * (1.0 / 1e9)},
  };
  for (const Case& c : cases) {
    QuietLog q;
    VolumeDisplay d = GetVolumeDisplay(c.volume, q.log);
    EXPECT_EQ(d.Unit, c.unit) << c.volume;
    EXPECT_EQ(d.Value, c.value) << c.volume;
  }
}

TEST(GetVolumeDisplay, ShowsAVolumeBeyondTheIntegerRangeInTerabytes) {
  QuietLog q;
  VolumeDisplay d = GetVolumeDisplay(1e20, q.log);
  EXPECT_EQ(d.Unit, "TB");
  EXPECT_EQ(d.Value, 1e20 * (1.0 / 1e12));
}

TEST(DefaultParserSize, DividesAsWholeNumbers) {
  EXPECT_EQ(defaultParserSize({{"a", 100}, {"b", 101}}), 100.0);
  EXPECT_EQ(defaultParserSize({{"a", 1}, {"b", 2}, {"c", 2}}), 1.0);
  EXPECT_EQ(defaultParserSize({{"a", 7}}), 7.0);
  // Sizes near the 32-bit limit do not overflow the sum.
  EXPECT_EQ(defaultParserSize({{"a", 2147483647}, {"b", 2147483647}}), 2147483647.0);
}

TEST(EventAverages, CountsRepeatsAndUnknownParsersAtTheDefault) {
  QuietLog q;
  EventToParserMap events{
      {"login", {"login", {"p1", "p1", "unknown"}}},
      {"empty", {"empty", {}}},
      {"quoted", {"quoted", {"\"p1\""}}},
  };
  auto averages = eventAverages(events, {{"p1", 100}, {"p2", 7}}, 40, q.log);
  EXPECT_DOUBLE_EQ(averages["login"], (100.0 + 100.0 + 40.0) / 3.0);
  EXPECT_EQ(averages["empty"], 0);
  // A name is looked up exactly as written: the quotes are part of it.
  EXPECT_EQ(averages["quoted"], 40);
}

TEST(TotalVolume, AddsEveryObservedEventAndFallsBackToTheDefaultSize) {
  QuietLog q;
  std::map<std::string, catalogue::ObservedActivity> observed;
  observed["logon"].EventToCount = {{"login", 3}, {"vpn", 2}};
  observed["remote"].EventToCount = {{"login", 1}};
  observed["other"].EventToCount = {{"unknown", 5}};
  std::map<std::string, double> averages{{"login", 100}, {"vpn", 0}};

  // login counted under two activities adds twice; vpn (average 0) and
  // unknown (no average) take the default of 10.
  EXPECT_EQ(totalVolume(observed, averages, 10, q.log), 3 * 100 + 1 * 100 + 2 * 10 + 5 * 10);
  EXPECT_NE(q.text.find("Warning: parsers.load - Parser size was 0 after trying to find a parser "
                        "avg size for event vpn, so using default parser size of 10.000000"),
            std::string::npos);
  EXPECT_NE(q.text.find("for event unknown, so using default"), std::string::npos);
}

TEST(TotalVolume, IsZeroWithoutObservedEvents) {
  QuietLog q;
  EXPECT_EQ(totalVolume({}, {{"login", 100}}, 10, q.log), 0);
  EXPECT_EQ(GetVolumeDisplay(0, q.log).Unit, "MB");
}

}  // namespace
}  // namespace stages::volume

// Member names, counts and the coverage share.
#include <gtest/gtest.h>

#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

TEST(Names, LowerCaseFoldsEveryLetter) {
  EXPECT_EQ(lowerCase("GROUP"), "group");
  EXPECT_EQ(lowerCase("Sales Team_2"), "sales team_2");
  // Letters outside ASCII are folded too.
  EXPECT_EQ(lowerCase("ÉQUIPE ÄÖ"), "équipe äö");
  // An invalid UTF-8 byte is left as it is rather than rejected.
  EXPECT_EQ(lowerCase("bad \xff byte"), "bad \xff byte");
}

TEST(Names, IsIPAddressTakesBothFamiliesAndNothingElse) {
  for (const char* ip : {"10.0.0.1", "255.255.255.255", "::1", "fe80::1", "2001:db8::ff00:42:8329"}) {
    EXPECT_TRUE(isIPAddress(ip)) << ip;
  }
  // Partial addresses, an octet over 255, a CIDR suffix, a leading space and the empty string are
  // all rejected.
  for (const char* name : {"web1", "", "10.0.0", "10.0.0.256", "10.0.0.1/24", "host.example.com", " 10.0.0.1"}) {
    EXPECT_FALSE(isIPAddress(name)) << name;
  }
}

TEST(Names, RepeatsGoAndTheFirstOccurrenceStays) {
  // Each name keeps the position of its first occurrence.
  EXPECT_EQ(firstOccurrences({"b", "a", "b", "c", "a"}), (Names{"b", "a", "c"}));
  EXPECT_EQ(firstOccurrences({}), Names{});
  // countItems counts distinct names: five entries, three distinct.
  EXPECT_EQ(countItems({"b", "a", "b", "c", "a"}), 3);
  EXPECT_EQ(countItems({}), 0);
  // Names differing in case are different users.
  EXPECT_EQ(countItems({"Ann", "ann"}), 2);
}

TEST(CoverageShare, CountsUseCasesWithAnActivityFound) {
  logging::Logger log;
  std::string text;
  log.SetOutputs({});
  log.CaptureTo(&text);
  activities::Coverage found;
  found.ActivitiesFound = {"logon"};
  activities::Coverage missed;
  missed.Activities = {"vpn"};
  // Two of the three use cases have an activity found, so 2/3.
  EXPECT_DOUBLE_EQ(coverageShare({found, missed, found}, log), 2.0 / 3.0);
  EXPECT_EQ(coverageShare({missed}, log), 0);
  // Use cases without any activity found are no reason to log.
  EXPECT_TRUE(text.empty()) << text;
  // No use case at all: 0, and the ratio says why.
  EXPECT_EQ(coverageShare({}, log), 0);
  // The empty case is the only one that warns.
  EXPECT_NE(text.find("[WARN]"), std::string::npos);
}

}  // namespace
}  // namespace stages::populations

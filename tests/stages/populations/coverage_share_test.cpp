// The coverage share of a population.
#include <gtest/gtest.h>

#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

TEST(CoverageShare, CountsUseCasesWithAnActivityFound) {
  logging::Logger log;
  std::string text;
  log.SetOutputs({});
  log.CaptureTo(&text);
  activities::Coverage found;
  found.ActivitiesFound = {"logon"};
  activities::Coverage missed;
  missed.Activities = {"vpn"};
  EXPECT_DOUBLE_EQ(coverageShare({found, missed, found}, log), 2.0 / 3.0);
  EXPECT_EQ(coverageShare({missed}, log), 0);
  EXPECT_TRUE(text.empty()) << text;
  // No use case at all: 0, and the ratio says why.
  EXPECT_EQ(coverageShare({}, log), 0);
  EXPECT_NE(text.find("[WARN]"), std::string::npos);
}

}  // namespace
}  // namespace stages::populations

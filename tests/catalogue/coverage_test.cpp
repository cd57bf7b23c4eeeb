/*
 * Table test of catalogue::Calculate: each part and whole must give its ratio, or 0 together with
 * the one named warning, which the test finds in a logger captured to text.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/coverage.h"
#include "logging/logger.h"

namespace {

struct Case {
  int64_t part;
  int64_t whole;
  double want;
  const char* warning;  // "" when none is expected
};

TEST(Calculate, RatioOrZeroWithTheMatchingWarning) {
  const Case cases[] = {
      {3, 4, 0.75, ""},
      {4, 4, 1.0, ""},
      {0, 4, 0.0, ""},
      {0, 0, 0, "The whole value was 0, so returning 0 for coverage."},
      {5, 4, 0, "The part was greater than the whole, so returning 0 for coverage."},
      // A negative whole is caught by the second test, before the sign test.
      {1, -4, 0, "The part was greater than the whole, so returning 0 for coverage."},
      {0, -4, 0, "The part was greater than the whole, so returning 0 for coverage."},
      {-1, 4, 0, "The part or whole was less than 0, so returning 0 for coverage."},
      {-5, -4, 0, "The part or whole was less than 0, so returning 0 for coverage."},
  };
  // A fresh logger per case keeps one case's warning out of the next case's text.
  for (const Case& c : cases) {
    logging::Logger log;
    log.SetOutputs({});
    std::string text;
    log.CaptureTo(&text);
    EXPECT_DOUBLE_EQ(catalogue::Calculate(c.part, c.whole, log), c.want)
        << c.part << "/" << c.whole;
    // An empty warning means the log must stay empty, as for any valid ratio, 0 of 4 included.
    if (*c.warning) {
      EXPECT_NE(text.find(std::string("[WARN] Warning: coverage.Calculate - ") + c.warning),
                std::string::npos)
          << c.part << "/" << c.whole << ": " << text;
    } else {
      EXPECT_EQ(text, "") << c.part << "/" << c.whole;
    }
  }
}

}  // namespace

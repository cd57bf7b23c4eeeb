/*
 * Checks Compute and Load, which turn a pair of bounds (the end first, then the start) into a
 * window of Instants relative to a fixed run time. Each bound is NOW, a day count back from the
 * other bound, or a YYYY-MM-DD date. The tables run under a New York rule set by ScopedTZ, so the
 * spring clock change falls inside the spans. Failures are matched by their whole text or by a
 * prefix. The last test runs under UTC and reads the lines Load logs.
 */
#include <gtest/gtest.h>

#include "scope/calendar.h"
#include "scope/scope.h"
#include "scope/tz_fixture.h"

namespace scope {
namespace {

// Instants and these constants count milliseconds since the epoch; kMsPerDay comes from the
// included headers.
constexpr int64_t kHour = 3600000;
constexpr int64_t kMar5 = 1709596800000;  // 2024-03-05 00:00:00 UTC

// 2024-03-12 12:00:00.250 in New York (EDT, 16:00:00.250 UTC).
constexpr Instant kNow{kMar5 + 7 * kMsPerDay + 16 * kHour + 250, true};

// Midnight UTC of a civil date in milliseconds; the table treats Day(2024, 3, 5) as kMar5.
int64_t Day(int64_t y, int m, int d) { return DaysFromCivil(y, m, d) * kMsPerDay; }

// One row: the two bounds as written, and the window Compute must return for them.
struct Case {
  const char* to;
  const char* from;
  Instant wantFrom;
  Instant wantTo;
};

TEST(Window, ComputeTable) {
  // Held for the whole test so that relative bounds keep New York wall-clock times; the old TZ
  // comes back when tz goes out of scope.
  ScopedTZ tz(kNewYork);
  // A date bound gives midnight UTC with local false, and a bound tied to now gives local true.
  // The two dates may come in either order, and so may NOW and a date. In the "+7" row, 12:00 EDT
  // on Mar 12 minus seven days is 12:00 EST on Mar 5, which is kNow.ms - 7 days + 1 hour. The
  // earliest date accepted is 0001-01-01, since "4" back from 0001-01-05 reaches it.
  const Case cases[] = {
      {"NOW", "0", kNow, kNow},
      {"now", "-0", kNow, kNow},
      {"Now", "+7", {kNow.ms - 7 * kMsPerDay + kHour, true}, kNow},
      // Across the spring change the clock time stays 12:00, so the span is an hour shorter.
      {"NOW", "30", {Day(2024, 2, 11) + 17 * kHour + 250, true}, kNow},
      {"2024-03-05", "1", {kMar5 - kMsPerDay, false}, {kMar5, false}},
      {"2024-03-05", "2024-02-04", {Day(2024, 2, 4), false}, {kMar5, false}},
      {"2024-02-04", "2024-03-05", {Day(2024, 2, 4), false}, {kMar5, false}},
      {"NOW", "2024-03-05", {kMar5, false}, kNow},
      {"NOW", "2024-03-20", kNow, {Day(2024, 3, 20), false}},
      {"0001-01-05", "4", {Day(1, 1, 1), false}, {Day(1, 1, 5), false}},
      {"9999-12-31", "0001-01-01", {Day(1, 1, 1), false}, {Day(9999, 12, 31), false}},
  };
  for (const auto& c : cases) {
    auto w = Compute({c.to, c.from}, kNow);
    // ASSERT stops at the first row that fails to compute, and the message names both bounds and
    // the error.
    ASSERT_TRUE(w) << c.to << " / " << c.from << ": " << w.error().text;
    EXPECT_EQ(w->From, c.wantFrom) << c.to << " / " << c.from << ": " << Format(w->From);
    EXPECT_EQ(w->To, c.wantTo) << c.to << " / " << c.from << ": " << Format(w->To);
    // A window ends now when its end is the run's time (not when now is its start).
    EXPECT_EQ(w->EndsNow, w->To == kNow) << c.to << " / " << c.from;
  }
}

// Negative counts, even the lowest int64, fail as not positive. A count past int64, a count too
// large, a count reaching before year 1, padding errors, trailing spaces and a bare "+" fail as
// parse errors. The to bound is upper-cased before it is parsed, as the "YESTERDAY" row shows.
TEST(Window, FailuresTable) {
  ScopedTZ tz(kNewYork);
  struct Bad {
    const char* to;
    const char* from;
    const char* text;  // the whole text, or its start when it ends in ": "
  } cases[] = {
      {"NOW", "-1", "Error: scope.init - From date is not a positive integer"},
      {"NOW", "-9223372036854775808", "Error: scope.init - From date is not a positive integer"},
      {"NOW", "", "Error: scope.init - Could not parse from date: parsing time \"\": "},
      {"NOW", "2024-3-05", "Error: scope.init - Could not parse from date: "},
      {"NOW", "2024-03-5", "Error: scope.init - Could not parse from date: "},
      {"NOW", "7 ", "Error: scope.init - Could not parse from date: "},
      {"NOW", "+", "Error: scope.init - Could not parse from date: "},
      {"NOW", "9223372036854775808", "Error: scope.init - Could not parse from date: "},
      {"NOW", "9223372036854775807", "Error: scope.init - Could not parse from date: "},
      {"NOW", "3652059", "Error: scope.init - Could not parse from date: "},
      {"NOW", "740000", "Error: scope.init - Could not parse from date: "},
      {"0001-01-05", "5", "Error: scope.init - Could not parse from date: "},
      {"yesterday", "30", "Error: scope.init - Could not parse to date: parsing time \"YESTERDAY\": "},
      {"2024-02-30", "30", "Error: scope.init - Could not parse to date: "},
      {"", "30", "Error: scope.init - Could not parse to date: "},
  };
  for (const auto& c : cases) {
    auto w = Compute({c.to, c.from}, kNow);
    ASSERT_FALSE(w) << c.to << " / " << c.from;
    std::string want = c.text;
    // A trailing ": " marks a prefix; rfind from position 0 returns 0 only when the error text
    // starts with want.
    if (want.ends_with(": ")) {
      EXPECT_EQ(w.error().text.rfind(want, 0), 0u) << w.error().text;
    } else {
      EXPECT_EQ(w.error().text, want);
    }
  }
}

// Under "UTC0", dates are logged with "+0000 UTC". Load gives the same window and errors as
// Compute, but it uses the real clock and the local zone for NOW.
TEST(Window, LoadLogsTheWindowAndUsesTheLocalZoneForNow) {
  ScopedTZ tz("UTC0");
  logging::Logger log;
  std::string lines;
  log.CaptureTo(&lines);
  log.SetOutputs({});
  Bounds bounds{"2024-03-05", "2024-02-04"};
  auto w = Load(bounds, log);
  ASSERT_TRUE(w);
  EXPECT_NE(lines.find("[INFO] Processing data from 2024-02-04 00:00:00 +0000 UTC to "
                       "2024-03-05 00:00:00 +0000 UTC\n"),
            std::string::npos)
      << lines;

  bounds = {"NOW", "1"};
  w = Load(bounds, log);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->To.local);
  EXPECT_TRUE(w->From.local);
  // UTC has no clock change, so one day back from NOW is exactly kMsPerDay.
  EXPECT_EQ(w->To.ms - w->From.ms, kMsPerDay);

  bounds = {"NOW", "-1"};
  auto bad = Load(bounds, log);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text, "Error: scope.init - From date is not a positive integer");
}

}  // namespace
}  // namespace scope

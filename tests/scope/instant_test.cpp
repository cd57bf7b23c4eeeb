/*
 * Tests the calendar arithmetic and the Instant helpers: day numbers to and from civil dates,
 * formatting in UTC or the local zone, yyyymmdd dates, strict date parsing and stepping by days.
 * An Instant pairs milliseconds since the epoch with a flag that selects the local zone, and
 * ScopedTZ sets that zone for one test.
 */
#include <gtest/gtest.h>

#include "scope/calendar.h"
#include "scope/scope.h"
#include "scope/tz_fixture.h"

namespace scope {
namespace {

constexpr int64_t kHour = 3600000;
// 2024-03-05 00:00:00 UTC
constexpr int64_t kMar5 = 1709596800000;

// Walks every day of the years 1 to 9999, checking that the day number rises by one each day and
// that CivilFromDays gives back the same date.
TEST(Calendar, DayNumbersRoundTripOverTheWholeRange) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2024, 3, 5) * kMsPerDay, kMar5);
  // January 1 of year 1 is 719162 days before the epoch.
  EXPECT_EQ(DaysFromCivil(1, 1, 1), -719162);
  int64_t y;
  int m, d;
  int64_t expected = DaysFromCivil(1, 1, 1);
  for (int64_t year = 1; year <= 9999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(year, month); ++day, ++expected) {
        ASSERT_EQ(DaysFromCivil(year, month, day), expected) << year << "-" << month << "-" << day;
        CivilFromDays(expected, y, m, d);
        ASSERT_TRUE(y == year && m == month && d == day) << expected;
      }
    }
  }
}

// Fractions drop their trailing zeros and vanish when zero, and -1 ms floors into the previous
// second.
TEST(Instant, FormatTable) {
  ScopedTZ tz(kNewYork);
  struct Case {
    Instant t;
    const char* text;
  } cases[] = {
      {{kMar5, false}, "2024-03-05 00:00:00 +0000 UTC"},
      {{kMar5 + 123, false}, "2024-03-05 00:00:00.123 +0000 UTC"},
      {{kMar5 + 500, false}, "2024-03-05 00:00:00.5 +0000 UTC"},
      {{kMar5 + 20, false}, "2024-03-05 00:00:00.02 +0000 UTC"},
      {{-1, false}, "1969-12-31 23:59:59.999 +0000 UTC"},
      {{kMar5, true}, "2024-03-04 19:00:00 -0500 EST"},
      {{kMar5 + 120LL * 24 * kHour, true}, "2024-07-02 20:00:00 -0400 EDT"},
      {{DaysFromCivil(1, 1, 1) * kMsPerDay, false}, "0001-01-01 00:00:00 +0000 UTC"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.t), c.text) << c.t.ms;
}

TEST(Instant, FormatHalfHourOffset) {
  ScopedTZ tz(kKolkata);
  // The offset prints with minutes, so a half-hour zone shows +0530.
  EXPECT_EQ(Format({kMar5, true}), "2024-03-05 05:30:00 +0530 IST");
}

TEST(Instant, DatesAreTakenInTheInstantsOwnZone) {
  ScopedTZ tz(kNewYork);
  EXPECT_EQ(ToDate({kMar5, false}), "20240305");
  EXPECT_EQ(ToDate({kMar5, true}), "20240304");
  // The local flag changes only how an instant is shown, not its millisecond count.
  EXPECT_EQ(ToMS({-5, true}), -5);
}

// Only a four-digit year from 0001 to 9999, a two-digit month and day, a real calendar date and no
// surrounding text are accepted; each failure starts with "parsing time" and the quoted input.
TEST(Instant, ParseDateTable) {
  struct Case {
    const char* text;
    int64_t ms;  // -1: must fail
  } cases[] = {
      {"2024-03-05", kMar5},
      {"2024-02-29", DaysFromCivil(2024, 2, 29) * kMsPerDay},
      {"0001-01-01", DaysFromCivil(1, 1, 1) * kMsPerDay},
      {"9999-12-31", DaysFromCivil(9999, 12, 31) * kMsPerDay},
      {"2023-02-29", -1},
      {"2024-04-31", -1},
      {"2024-13-01", -1},
      {"2024-00-10", -1},
      {"2024-01-00", -1},
      {"0000-01-01", -1},
      {"10000-01-01", -1},
      {"2024-3-05", -1},
      {"2024-03-5", -1},
      {" 2024-03-05", -1},
      {"2024-03-05 ", -1},
      {"2024/03/05", -1},
      {"+024-03-05", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    auto got = ParseDate(c.text);
    if (c.ms == -1) {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error().rfind(std::string("parsing time \"") + c.text + "\": ", 0), 0u) << got.error();
    } else {
      ASSERT_TRUE(got) << c.text << ": " << got.error();
      EXPECT_EQ(*got, (Instant{c.ms, false})) << c.text;
    }
  }
}

TEST(Instant, AddDaysKeepsTheClockTimeAcrossDaylightSaving) {
  ScopedTZ tz(kNewYork);
  // 2024-03-12 12:00:00.250 EDT is 16:00:00.250 UTC; five days earlier is EST.
  Instant afterSpring{DaysFromCivil(2024, 3, 12) * kMsPerDay + 16 * kHour + 250, true};
  Instant back = AddDays(afterSpring, -5);
  EXPECT_EQ(Format(back), "2024-03-07 12:00:00.25 -0500 EST");
  // Spring forward makes the local days one hour short: 16:00 UTC on Mar 12 against 17:00 UTC on
  // Mar 7.
  EXPECT_EQ(afterSpring.ms - back.ms, 5 * kMsPerDay - kHour);
  EXPECT_EQ(AddDays(back, 5), afterSpring);

  // Across the autumn change: 2024-11-05 09:30 EST, three days back is EDT.
  Instant afterFall{DaysFromCivil(2024, 11, 5) * kMsPerDay + 14 * kHour + 30 * 60000, true};
  // Nov 5 09:30 EST is 14:30 UTC, and Nov 2 09:30 EDT is 13:30 UTC, so these local days are one
  // hour long over.
  EXPECT_EQ(Format(AddDays(afterFall, -3)), "2024-11-02 09:30:00 -0400 EDT");

  // UTC instants step in whole days.
  EXPECT_EQ(AddDays({kMar5, false}, -30), (Instant{kMar5 - 30 * kMsPerDay, false}));
}

}  // namespace
}  // namespace scope

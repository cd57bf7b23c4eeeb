#include "document/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportDate, WrittenAndReadBack) {
  struct Case {
    int64_t year;
    int month, day;
    const char* text;
    int32_t days;
  };
  const Case cases[] = {
      {1970, 1, 1, "Jan 01, 1970", 0},
      {2024, 3, 5, "Mar 05, 2024", 19787},
      {2024, 2, 29, "Feb 29, 2024", 19782},
      {2026, 12, 15, "Dec 15, 2026", 20802},
      {1, 12, 9, "Dec 09, 0001", -718820},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(document::ReportDate(c.year, c.month, c.day), c.text);
    const auto day = document::ParseReportDate(c.text);
    ASSERT_TRUE(day) << c.text;
    EXPECT_EQ(day->Days, c.days) << c.text;
    EXPECT_TRUE(day->AsWritten) << c.text;
  }
}

// A one-digit day is a date, but not one as brevant writes it; nothing else
// that is not exactly that shape is a date.
TEST(ReportDate, OtherTexts) {
  const auto edited = document::ParseReportDate("Mar 5, 2024");
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->Days, 19787);
  EXPECT_FALSE(edited->AsWritten);
  for (const char* text : {"Feb 29, 2023", "Feb 30, 2024", "mar 05, 2024", "MAR 05, 2024", "Mar 05 2024",
                           "Mar 05, 24", "Mar 00, 2024", "Mar 005, 2024", "Mar , 2024", "Mär 05, 2024",
                           "Mar  5, 2024", "Mar 05,2024", "Mar05, 2024", "Mar 05, 2024 ", "Mar 05, +202", ""})
    EXPECT_FALSE(document::ParseReportDate(text)) << text;
}

}  // namespace

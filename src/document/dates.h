// The window's dates as a report writes them (its time range): the English
// three-letter month with a capital, a blank, the two-digit day, a comma, a
// blank and the four-digit year: "Mar 05, 2024". One writer and one reader,
// with one table of the months.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace document {

// "Mar 05, 2024" for year 2024, month 3, day 5. Fixed English names: the
// report does not depend on the environment's locale.
std::string ReportDate(int64_t year, int month, int day);

// The day a report date names.
struct ReportDay {
  int32_t Days = 0;        // since 1970-01-01
  bool AsWritten = false;  // in the form ReportDate writes
};

// The day of "Mar 05, 2024", and of "Mar 5, 2024", which a person editing a
// report may write (not AsWritten); none for anything else: another form, a
// month in other letters ("mar"), a day that is not in the calendar
// ("Feb 30, 2024").
std::optional<ReportDay> ParseReportDate(std::string_view text);

}  // namespace document

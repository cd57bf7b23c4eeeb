/*
 * Writes and reads the report's date form with one shared table of month names. ReportDate formats
 * numbers directly. ParseReportDate checks the text's shape, looks the month up in the same table,
 * and lets std::chrono refuse days that are not in the calendar, giving the day as a count since
 * the epoch.
 */
#include "document/dates.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

namespace document {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::string ReportDate(int64_t year, int month, int day) {
  // `month` indexes the table directly, so it must be 1 to 12; year 2024, month 3, day 5 gives
  // "Mar 05, 2024".
  return fmt::format("{} {:02}, {:04}", kMonths[size_t(month - 1)], day, year);
}

std::optional<ReportDay> ParseReportDate(std::string_view text) {
  // "Mar 05, 2024" or "Mar 5, 2024".
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.size() < 4 || text[3] != ' ') return std::nullopt;
  const std::string_view month = text.substr(0, 3), day = text.substr(4, comma - 4),
                         rest = text.substr(comma);
  // `rest` starts at the comma, so ", 2024" is exactly six characters; a year with more or fewer
  // than four digits is refused.
  if (day.size() > 2 || !Digits(day) || !rest.starts_with(", ") || rest.size() != 6 ||
      !Digits(rest.substr(2)))
    return std::nullopt;
  const auto named = std::find(kMonths.begin(), kMonths.end(), month);
  if (named == kMonths.end()) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(Number(rest.substr(2))),
                                         std::chrono::month(unsigned(named - kMonths.begin() + 1)),
                                         std::chrono::day(unsigned(Number(day)))};
  if (!date.ok()) return std::nullopt;
  // Two day digits is the written form, so "Mar 5, 2024" gives the same day with AsWritten false.
  return ReportDay{int32_t(std::chrono::sys_days(date).time_since_epoch().count()), day.size() == 2};
}

}  // namespace document

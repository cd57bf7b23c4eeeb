/*
 * Merges the days of several run records into one Frame of parallel per-day vectors and judges one
 * series of daily counts against it. Evaluate finds the last day with an event, tries Silence, and
 * runs Drop only when the series is not silent; both look only at days that Frame::Usable accepts.
 * DayNumber gives the day counts in which the 28-day window and the weekly baseline offsets are
 * measured, so both hold across month ends.
 */
#include "sources/series.h"

#include <algorithm>
#include <map>
#include <set>

namespace sources {

namespace {

// Howard Hinnant's days_from_civil: exact for the proleptic Gregorian calendar.
int32_t DaysFromCivil(int y, unsigned m, unsigned d) {
  // January and February are counted as months of the previous year, so the leap day is the last
  // day of a year and the day-of-year formula needs no leap test.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int32_t(doe) - 719468;
}

int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

int32_t DayNumber(std::string_view day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return 0;
  const int y = Digits(day.substr(0, 4)), m = Digits(day.substr(5, 2)), d = Digits(day.substr(8, 2));
  if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  return DaysFromCivil(y, unsigned(m), unsigned(d));
}

Frame MergeDays(const std::vector<const document::RunRecord*>& records) {
  // Oldest record first: a later record's day replaces an earlier one's,
  // unless that would put a partial day in place of a complete one.
  std::map<std::string_view, std::pair<size_t, const document::RunDay*>> days;
  for (size_t r = 0; r < records.size(); ++r) {
    for (const document::RunDay& day : records[r]->Days) {
      auto [it, added] = days.try_emplace(day.Day, r, &day);
      // Records come oldest first, so r only grows: a complete day replaces whatever is held, and
      // a partial day replaces only a partial one. A day complete in record 0 and partial in
      // record 1 stays record 0's.
      if (!added && (day.Complete || !it->second.second->Complete)) it->second = {r, &day};
    }
  }
  Frame frame;
  const size_t n = days.size();
  frame.Days.reserve(n);
  frame.Numbers.reserve(n);
  frame.Complete.reserve(n);
  frame.Missing.reserve(n);
  frame.Record.reserve(n);
  frame.Day.reserve(n);
  // The std::map holds the day strings in byte order, which for YYYY-MM-DD is oldest first; Day
  // keeps pointers into the records, so they must outlive the Frame.
  for (const auto& [name, from] : days) {
    frame.IndexOf.emplace(DayNumber(name), frame.Days.size());
    frame.Days.emplace_back(name);
    frame.Numbers.push_back(DayNumber(name));
    frame.Complete.push_back(from.second->Complete);
    frame.Missing.push_back(from.second->AllMissing());
    frame.Record.push_back(from.first);
    frame.Day.push_back(from.second);
  }
  return frame;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + long(half), values.end());
  if (values.size() % 2 == 1) return values[half];
  const double upper = values[half];
  // After nth_element every element before half is no larger than values[half], so their maximum
  // is the lower middle value: {4, 1, 3, 2} gives 3 and 2, and a median of 2.5.
  const double lower = *std::max_element(values.begin(), values.begin() + long(half));
  return (lower + upper) / 2;
}

namespace {

constexpr int kUsualDays = 28;  // before a silence
constexpr int kWeeks = 4;       // of the drop's baseline
constexpr size_t kNowDays = 3;

// Silent when at least two complete days with data follow the last event,
// all without one; false otherwise.
bool Silence(const Frame& frame, const std::vector<int64_t>& counts, size_t last, Verdict& verdict) {
  size_t since = 0, silentDays = 0;
  // No day after last has an event, since Evaluate chose the latest one; a partial or missing day
  // is skipped, neither ending nor lengthening the silence.
  for (size_t i = last + 1; i < frame.size(); ++i) {
    if (!frame.Usable(i)) continue;
    if (silentDays++ == 0) since = i;
  }
  if (silentDays < 2) return false;
  std::vector<double> before;
  // Walks back from the day before since while its day number is within 28 of since's; the bound
  // is on day numbers, so gaps in the frame shorten the window rather than stretch it.
  for (size_t i = since; i-- > 0 && frame.Numbers[i] >= frame.Numbers[since] - kUsualDays;) {
    if (frame.Usable(i)) before.push_back(double(counts[i]));
  }
  verdict.What = State::Silent;
  verdict.Figures.Since = frame.Days[since];
  verdict.Figures.Usual = Median(std::move(before));
  verdict.Figures.Now = 0;
  return true;
}

void Drop(const Frame& frame, const std::vector<int64_t>& counts, Verdict& verdict) {
  std::vector<size_t> now;
  // Collected newest first, so now.back() is the earliest of up to three usable days.
  for (size_t i = frame.size(); i-- > 0 && now.size() < kNowDays;) {
    if (frame.Usable(i)) now.push_back(i);
  }
  std::vector<double> nowCounts;
  for (size_t i : now) nowCounts.push_back(double(counts[i]));
  verdict.Figures.Now = Median(std::move(nowCounts));
  if (now.empty()) {
    verdict.What = State::NotEvaluated;
    return;
  }
  // The same weekdays before the earliest of the three, each day once.
  std::set<size_t> baseline;
  for (size_t i : now) {
    for (int week = 1; week <= kWeeks; ++week) {
      auto it = frame.IndexOf.find(frame.Numbers[i] - 7 * week);
      // A baseline day must come before the earliest current day, so the two never overlap; the
      // set keeps a day reached from two current days only once.
      if (it != frame.IndexOf.end() && it->second < now.back() && frame.Usable(it->second)) {
        baseline.insert(it->second);
      }
    }
  }
  std::vector<double> usual;
  for (size_t i : baseline) usual.push_back(double(counts[i]));
  verdict.Figures.Usual = Median(std::move(usual));
  const double current = verdict.Figures.Now, usualCount = verdict.Figures.Usual;
  if (baseline.size() < 2) {
    verdict.What = State::NotEvaluated;
  } else if (current < 0.1 * usualCount) {
    verdict.What = State::DroppedCritical;
  } else if (current < 0.5 * usualCount) {
    verdict.What = State::Dropped;
  } else {
    verdict.What = State::Healthy;
  }
}

}  // namespace

Verdict Evaluate(const Frame& frame, const std::vector<int64_t>& counts) {
  Verdict verdict;
  size_t last = frame.size();
  for (size_t i = frame.size(); i-- > 0;) {
    // A missing day's count is ignored; a partial day with an event still counts as seen.
    if (!frame.Missing[i] && counts[i] > 0) {
      last = i;
      break;
    }
  }
  if (last == frame.size()) return verdict;
  verdict.Seen = true;
  verdict.Figures.LastSeen = frame.Days[last];
  if (!Silence(frame, counts, last, verdict)) Drop(frame, counts, verdict);
  return verdict;
}

}  // namespace sources

// The records' days merged into one series, and the state rule on one
// series of daily counts: what sources.cpp applies to each event type and
// to each parser's summed counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/run_record.h"
#include "sources/sources.h"

namespace sources {

// Days since 1970-01-01 of "2024-03-01"; a malformed day gives 0.
int32_t DayNumber(std::string_view day);

// Every day of the records, oldest first, with the record that gives it.
struct Frame {
  std::vector<std::string> Days;
  std::vector<int32_t> Numbers;  // DayNumber of each day
  std::vector<char> Complete;
  std::vector<char> Missing;     // every source the record reads had no collection
  std::vector<size_t> Record;  // index into the records
  std::vector<const document::RunDay*> Day;
  std::unordered_map<int32_t, size_t> IndexOf;  // day number -> index

  size_t size() const { return Days.size(); }
  // A day that can be silent or a baseline: complete and not missing.
  bool Usable(size_t i) const { return Complete[i] && !Missing[i]; }
};

Frame MergeDays(const std::vector<const document::RunRecord*>& records);

// The state of one series of daily counts (0 on missing days), indexed like
// the frame's days. Seen is false when no day has an event; then What and
// Figures are left as they are.
struct Verdict {
  bool Seen = false;
  State What = State::Healthy;
  Numbers Figures;
};
Verdict Evaluate(const Frame& frame, const std::vector<int64_t>& counts);

// The median; 0 for none.
double Median(std::vector<double> values);

}  // namespace sources

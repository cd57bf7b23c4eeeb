// What the fuzz targets share about the log: a logger at debug level that
// writes nowhere (a target captures its lines), and the check that every
// message it was given made exactly one line, whatever the text held.
#pragma once

#include <cstdlib>
#include <string_view>

#include "logging/logger.h"

namespace fuzzing {

inline logging::Logger& DebugLogger() {
  static logging::Logger* log = [] {
    auto* l = new logging::Logger;
    l->SetOutputs({});
    l->SetLevel(logging::Level::Debug);
    return l;
  }();
  return *log;
}

// "2024-03-05 14:07:09 [DEBU] " at the start of the line, with the level's
// name `level` and then `text` when they are not empty.
inline bool IsLogLine(std::string_view line, std::string_view level, std::string_view text) {
  constexpr size_t kStamp = 19;
  if (line.size() < kStamp + 8 + text.size()) return false;
  if (line.substr(0, kStamp).find_first_not_of("0123456789-: ") != std::string_view::npos) return false;
  if (line.substr(kStamp, 2) != " [" || line.substr(kStamp + 6, 2) != "] ") return false;
  return (level.empty() || line.substr(kStamp + 2, 4) == level) && line.substr(kStamp + 8, text.size()) == text;
}

// Aborts unless `lines` is whole lines, each one IsLogLine.
inline void CheckLogLines(std::string_view lines, std::string_view level = {}, std::string_view text = {}) {
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    if (end == std::string_view::npos || !IsLogLine(lines.substr(0, end), level, text)) std::abort();
    lines.remove_prefix(end + 1);
  }
}

}  // namespace fuzzing

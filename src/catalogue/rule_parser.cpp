#include "catalogue/rule_parser.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <re2/re2.h>

#include <algorithm>
#include <string_view>

namespace catalogue {

namespace {

// One pattern per form of negation. The repetition is greedy and "." stops at
// a line break, so on blank-free text one match runs from the first negated
// call of a line to the last ")=0" of that line.
const std::vector<const RE2*>& negatingFuncsRegex() {
  static const RE2 distinctCountZero(R"(DistinctCount\(.*\)=0)");
  static const std::vector<const RE2*> patterns{&distinctCountZero};
  return patterns;
}

std::string withoutChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != c) out += ch;
  return out;
}

// Splits at every ",", keeping empty parts (",a," gives "", "a", "").
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string removeNegativeExpressions(const std::string& expression, logging::Logger& log) {
  log.Debugf("risk.removeNegativeExpressions, Original expression {}", expression);
  std::string text = expression;
  for (const RE2* pattern : negatingFuncsRegex()) RE2::GlobalReplace(&text, *pattern, "");
  log.Debugf("risk.removeNegativeExpressions, Filtered expression {}", text);
  return text;
}

std::vector<std::string> parseEventsFromExpression(const std::string& expression,
                                                   logging::Logger& log) {
  log.Debugf("risk.parseEventsFromExpression, Original expression {}", expression);
  // Only the space character: tabs and line breaks stay, so the negation
  // pattern still stops at the end of a line.
  std::string text = removeNegativeExpressions(withoutChar(expression, ' '), log);
  std::vector<std::string> events;
  for (std::string_view part : splitAtCommas(text)) {
    // A part with "(" opens a call: its text before the first argument is a
    // function or field name, never a quoted event type.
    if (part.find('(') != std::string_view::npos) continue;
    if (part.find(')') != std::string_view::npos) part = part.substr(0, part.find("')"));
    events.push_back(withoutChar(part, '\''));
  }
  log.Debugf("risk.parseEventsFromExpression, Parsed events [{}]", fmt::join(events, ","));
  return events;
}

}  // namespace catalogue

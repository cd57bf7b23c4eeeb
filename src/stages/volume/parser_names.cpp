// Parser names from the type conditions of an event-builder expression.
#include <re2/re2.h>

#include <string_view>

#include "stages/volume/steps.h"

namespace stages::volume {
namespace {

// The patterns as the product's expressions are matched; only whole matches
// are used, never the groups.
const RE2& reList() {
  static const RE2 re(R"re((?:I|i)n(?:L|l)ist\(type,\s?([^\)]+?)\))re");
  return re;
}
const RE2& reSingle() {
  static const RE2 re(R"re(type\s?=\s?((?:\"|\')[^\"\']+(?:\"|\')))re");
  return re;
}
const RE2& reNumber() {
  static const RE2 re(R"re((?:\"|\')\d+(?:\"|\'))re");
  return re;
}

std::vector<std::string_view> allMatches(const RE2& re, std::string_view text) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  re2::StringPiece whole;
  while (pos <= text.size() &&
         re.Match(text, pos, text.size(), RE2::UNANCHORED, &whole, 1)) {
    out.emplace_back(whole.data(), whole.size());
    size_t end = size_t(whole.data() - text.data()) + whole.size();
    pos = whole.empty() ? end + 1 : end;
  }
  return out;
}

std::string_view trimChars(std::string_view s, std::string_view chars) {
  size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(chars);
  return s.substr(first, last - first + 1);
}

// White space first, then the single quotes around a name; double quotes stay.
std::string cleanName(std::string_view piece) {
  return std::string(trimChars(trimChars(piece, " \t\n\v\f\r"), "'"));
}

// The text after the first `sep`, up to a second one if there is one.
std::string_view secondField(std::string_view s, std::string_view sep) {
  size_t at = s.find(sep);
  if (at == std::string_view::npos) return {};
  std::string_view rest = s.substr(at + sep.size());
  return rest.substr(0, rest.find(sep));
}

void addListNames(std::string_view match, std::vector<std::string>& names) {
  std::string_view inner = secondField(trimChars(match, ")"), "(type,");
  while (true) {
    size_t comma = inner.find(',');
    names.push_back(cleanName(inner.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
}

void addSingleName(std::string_view match, std::vector<std::string>& names) {
  std::string_view value = secondField(match, "=");
  // A quoted number is a condition on something other than a parser.
  if (RE2::PartialMatch(value, reNumber())) return;
  names.push_back(cleanName(value));
}

}  // namespace

std::vector<std::string> ParserNamesFromExpression(const std::string& expression) {
  std::vector<std::string> names;
  for (std::string_view m : allMatches(reList(), expression)) addListNames(m, names);
  for (std::string_view m : allMatches(reSingle(), expression)) addSingleName(m, names);
  return names;
}

}  // namespace stages::volume

/*
 * Splits a dotted path into elements and walks them down from a root, taking one child object per
 * element.
 */
#include "hocon/path.h"

#include "hocon/error.h"
#include "hocon/value.h"

namespace hocon {

std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  // The loop runs one past the end so the last element is flushed, and empty runs between
  // separators, as in a..b, are skipped.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '"' || path[i] == '.') {
      if (i > start) out.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

HoconValue* getNode(HoconValue* root, std::string_view path) {
  if (!root) throw Error("Current node should not be null");
  HoconValue* node = root;
  for (const std::string& element : splitDottedPathHonouringQuotes(path)) {
    node = node->GetChildObject(element);
    if (!node) return nullptr;
  }
  return node;
}

}  // namespace hocon

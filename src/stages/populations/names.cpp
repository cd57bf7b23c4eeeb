// Small helpers on member names.
#include <unordered_set>

#include "db/db.h"
#include "stages/populations/steps.h"

namespace stages::populations {

std::string lowerCase(const std::string& text) { return db::LowerCase(text); }

bool isIPAddress(const std::string& text) { return db::IsIPAddress(text); }

// Keeps each name's first occurrence in input order, because the set's insert reports whether the
// name was new: {"b","a","b"} gives {"b","a"}.
Names firstOccurrences(const Names& items) {
  std::unordered_set<std::string> seen;
  Names out;
  for (const std::string& item : items) {
    if (seen.insert(item).second) out.push_back(item);
  }
  return out;
}

// Counts distinct names, compared exactly as written; an empty list gives 0.
int64_t countItems(const Names& itemList) {
  return int64_t(std::unordered_set<std::string>(itemList.begin(), itemList.end()).size());
}

}  // namespace stages::populations

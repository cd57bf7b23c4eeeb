// Grouping of user names that differ only in letter case.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <unordered_map>

#include "ds/users/steps.h"

namespace ds::users {
namespace {

// The server folds only ASCII letters; folding every code point here is
// coarser, which is always safe: names the server would not fold together
// merely share a query.
std::string foldKey(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  int32_t length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {  // not UTF-8: keep the bytes as they are
      key.append(name, start, i - start);
      continue;
    }
    char buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), n, u_tolower(c));
    key.append(buf, n);
  }
  return key;
}

}  // namespace

std::vector<std::vector<std::string>> GroupCaseVariants(const std::vector<std::string>& names) {
  std::vector<std::vector<std::string>> groups;
  std::unordered_map<std::string, size_t> index;
  for (const std::string& name : names) {
    auto [it, added] = index.try_emplace(foldKey(name), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(name);
  }
  return groups;
}

}  // namespace ds::users

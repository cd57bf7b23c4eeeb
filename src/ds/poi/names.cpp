// Small helpers on member names.
#include <arpa/inet.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <unordered_set>

#include "ds/poi/steps.h"

namespace ds::poi {

// Walks the text one code point at a time with U8_NEXT and appends each code point's lower-case
// form, re-encoded as UTF-8, so "ÄB" becomes "äb"; the reserve is only a hint, since a lower-case
// form can take a different number of bytes.
std::string lowerCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      // Bytes that are not UTF-8 stay as they are.
      out.append(text, size_t(start), size_t(i - start));
      continue;
    }
    uint8_t buf[U8_MAX_LENGTH];
    int32_t n = 0;
    // U8_APPEND_UNSAFE checks no bounds, but buf holds U8_MAX_LENGTH bytes, which is enough for
    // any single code point.
    U8_APPEND_UNSAFE(buf, n, u_tolower(c));
    out.append(reinterpret_cast<const char*>(buf), size_t(n));
  }
  return out;
}

bool isIPAddress(const std::string& text) {
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

// Keeps the first of each repeated name in input order, so {"a","b","a"} gives {"a","b"}; the
// comparison is byte-exact.
Names firstOccurrences(const Names& items) {
  std::unordered_set<std::string> seen;
  Names out;
  for (const std::string& item : items) {
    if (seen.insert(item).second) out.push_back(item);
  }
  return out;
}

int64_t countItems(const Names& itemList) {
  // {"a","b","a"} counts 2, and an empty list counts 0.
  return int64_t(std::unordered_set<std::string>(itemList.begin(), itemList.end()).size());
}

}  // namespace ds::poi

/*
 * Text helpers for catalogue names: a Unicode-aware lower-casing that identifiers are built on,
 * and two ways to drop repeated strings, one sorting and one keeping the order of first
 * occurrence.
 */
#include "catalogue/names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <set>
#include <unordered_set>

namespace catalogue {

std::string LowerCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past one code point, or past the bytes of a malformed sequence and sets c
    // negative; those bytes are then copied through unchanged.
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      out.append(text, size_t(start), size_t(i - start));
      continue;
    }
    uint8_t buf[U8_MAX_LENGTH];
    int32_t n = 0;
    // u_tolower maps one code point to one code point, so at most U8_MAX_LENGTH bytes are written
    // into buf.
    U8_APPEND_UNSAFE(buf, n, u_tolower(c));
    out.append(reinterpret_cast<const char*>(buf), size_t(n));
  }
  return out;
}

std::string GenerateIDFromDisplayName(const std::string& displayName) {
  std::string out = LowerCase(displayName);
  for (char& c : out) {
    // Only single bytes are compared, and bytes of multi-byte UTF-8 sequences are never blank or
    // "_", so non-ASCII letters pass through untouched.
    if (c == ' ' || c == '_') c = '-';
  }
  return out;
}

std::vector<std::string> UniqueSorted(const std::vector<std::string>& items) {
  std::set<std::string> seen(items.begin(), items.end());
  return std::vector<std::string>(seen.begin(), seen.end());
}

std::vector<std::string> UniqueInOrder(const std::vector<std::string>& items) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (seen.insert(item).second) out.push_back(item);
  }
  return out;
}

}  // namespace catalogue

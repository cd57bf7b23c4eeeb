/*
 * Decodes and encodes single UTF-8 characters, measures whitespace at a position in the
 * tokenizer's sense, and trims Unicode White_Space from both ends of a view. Two sets are kept
 * because the tokenizer and trimming disagree on a few characters. Both paths go through
 * DecodeUtf8, so malformed bytes never count as whitespace.
 */
#include "hocon/text.h"

namespace hocon {

namespace {

bool isTokenizerWhitespace(uint32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x202F: case 0x205F: case 0x2060:
    case 0x3000: case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

bool DecodeUtf8(std::string_view s, size_t i, uint32_t& cp, size_t& len) {
  len = 0;
  if (i >= s.size()) return false;
  const auto c0 = static_cast<unsigned char>(s[i]);
  if (c0 < 0x80) {
    cp = c0;
    len = 1;
    return true;
  }
  size_t n;
  uint32_t min;
  // The lead byte gives the length and its payload bits; a continuation byte or a byte from 0xF8
  // up fails.
  if ((c0 & 0xE0) == 0xC0) {
    n = 2, min = 0x80, cp = c0 & 0x1F;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = c0 & 0x0F;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = c0 & 0x07;
  } else {
    return false;
  }
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (!isContinuation(c)) return false;
    // Each continuation byte adds six bits: for C3 A9 the payload is 0x03, then 0x03 << 6 | 0x29
    // gives 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  len = n;
  return true;
}

// Picks the length by range and sets the lead byte's marker bits, so 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t WhitespaceLength(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const auto c = static_cast<unsigned char>(s[i]);
  // ASCII bytes are judged directly, without decoding.
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  uint32_t cp;
  size_t len;
  if (!DecodeUtf8(s, i, cp, len)) return 0;
  return isTokenizerWhitespace(cp) ? len : 0;
}

bool IsUnicodeWhiteSpace(uint32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// The leading trim stops at the first character that is not White_Space or does not decode.
std::string_view TrimWhiteSpace(std::string_view s) {
  uint32_t cp;
  size_t len;
  while (DecodeUtf8(s, 0, cp, len) && IsUnicodeWhiteSpace(cp)) s.remove_prefix(len);
  while (!s.empty()) {
    // Step back to the first byte of the last character.
    size_t start = s.size() - 1;
    // At most three continuation bytes are stepped over, the most a valid character carries.
    while (start > 0 && s.size() - start < 4 && isContinuation(static_cast<unsigned char>(s[start]))) {
      --start;
    }
    // If the last bytes do not form one whole valid character ending exactly at the end, trimming
    // stops there rather than cutting into them.
    if (!DecodeUtf8(s, start, cp, len) || start + len != s.size() || !IsUnicodeWhiteSpace(cp)) break;
    s.remove_suffix(len);
  }
  return s;
}

}  // namespace hocon

// Character classes of the configuration language: the tokenizer's
// whitespace, the wider Unicode White_Space set used for trimming, and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hocon {

// Decodes the UTF-8 character at s[i]; false (and len 0) for a byte that does
// not begin a valid, shortest-form character.
bool DecodeUtf8(std::string_view s, size_t i, uint32_t& cp, size_t& len);

void AppendUtf8(std::string& out, uint32_t cp);

// Bytes taken by the whitespace character at s[i] in the tokenizer's sense
// (which counts U+2060 and U+FEFF), 0 when there is none.
size_t WhitespaceLength(std::string_view s, size_t i);

// Unicode White_Space (with U+0085, U+2028, U+2029; without U+2060, U+FEFF).
bool IsUnicodeWhiteSpace(uint32_t cp);

// Removes leading and trailing Unicode White_Space characters.
std::string_view TrimWhiteSpace(std::string_view s);

}  // namespace hocon

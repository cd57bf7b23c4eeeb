/*
 * Turns configuration text into tokens by moving index through text, one token per pull. PullNext
 * reads keys, punctuation and include directives after skipping whitespace and comments. PullValue
 * reads objects, arrays, quoted, triple-quoted and unquoted text, and substitutions. Quoted text
 * without escapes is a view of text, while escaped text is decoded into the one decoded buffer.
 */
#include "hocon/tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace hocon {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at s[i] and its code point; 0: none.
size_t decode(std::string_view s, size_t i, uint32_t& cp) {
  if (i >= s.size()) return 0;
  const auto c0 = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
  // 11110xxx is 4. Any other lead, or too few bytes left, gives 0.
  const size_t n = c0 < 0x80 ? 1 : (c0 & 0xE0) == 0xC0 ? 2 : (c0 & 0xF0) == 0xE0 ? 3 : (c0 & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // The mask 0xFF >> (n + 1) keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  cp = n == 1 ? c0 : c0 & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not characters.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // least is indexed by length, so a two-byte form must hold at least 0x80.
  return cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

// The characters both sets share besides U+2000 to U+200A.
bool sharedWhitespace(uint32_t cp) {
  const auto shared = {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u, 0xA0u, 0x1680u, 0x202Fu, 0x205Fu, 0x3000u};
  return (cp >= 0x2000 && cp <= 0x200A) || std::find(shared.begin(), shared.end(), cp) != shared.end();
}

bool isUnicodeWhiteSpace(uint32_t cp) {
  // Above ASCII, the shared set plus U+0085, U+2028 and U+2029 make up the trimming set.
  if (cp < 0x80) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
  return sharedWhitespace(cp) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  const int n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  // 0xF00 >> n, cut to a byte, is the lead marker: 0xC0, 0xE0 and 0xF0 for 2, 3 and 4 bytes. For
  // 0xE9 this gives 0x3C3, stored as 0xC3, then 0xA9.
  out += static_cast<char>((n == 1 ? 0 : 0xF00 >> n) | (cp >> (6 * (n - 1))));
  for (int k = n - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

size_t WhitespaceLength(std::string_view s, size_t i) {
  // An ASCII byte counts as 1 or 0 through the bool; other bytes are decoded, and malformed ones
  // give 0.
  if (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) return s[i] == ' ' || (s[i] >= 0x09 && s[i] <= 0x0D);
  uint32_t cp = 0;
  const size_t n = decode(s, i, cp);
  return n > 0 && (sharedWhitespace(cp) || cp == 0x2060 || cp == 0xFEFF) ? n : 0;
}

std::string_view TrimWhiteSpace(std::string_view s) {
  uint32_t cp = 0;
  while (size_t n = decode(s, 0, cp)) {
    if (!isUnicodeWhiteSpace(cp)) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    // Step back to the first byte of the last character.
    size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && isContinuation(static_cast<unsigned char>(s[start]))) --start;
    const size_t n = decode(s, start, cp);
    if (n == 0 || start + n != s.size() || !isUnicodeWhiteSpace(cp)) break;
    s.remove_suffix(n);
  }
  return s;
}

std::string_view HoconTokenizer::Take(size_t length) {
  // With fewer than length bytes left, Take returns an empty view and leaves index alone; the
  // first test keeps the subtraction from wrapping.
  if (index > text.size() || text.size() - index < length) return {};
  index += length;
  return text.substr(index - length, length);
}

bool HoconTokenizer::IsWhitespace() const { return WhitespaceLength(text, index) > 0; }

bool HoconTokenizer::stops(int of) const {
  // The key stop set (1); the text stop set (2) is the same without the full stop.
  static constexpr auto kStops = [] {
    std::array<uint8_t, 256> t{};
    for (char c : std::string_view("$\"{}[]:=+,#`^?!@*&\\")) t[static_cast<unsigned char>(c)] = 2;
    t['.'] = 1;
    return t;
  }();
  // True while the byte at index does not end the run: unlisted bytes (0) pass both sets, the full
  // stop (1) passes only with of 2, and listed characters (2) pass neither. text[index] is read
  // unchecked, so index must be before the end.
  return kStops[static_cast<unsigned char>(text[index])] < of;
}

bool HoconTokenizer::isValue() const {
  return Matches("[") || Matches("{") || Matches("\"") || Matches("${") || isUnquotedText();
}

bool HoconTokenizer::IsInclude() {
  if (!Matches("include")) return false;
  const size_t start = index;
  Take(7);
  // include counts only when whitespace or a comment follows it and then a whole quoted name;
  // otherwise PullNext goes on to read it as a key.
  bool yes = IsWhitespace() || IsStartOfComment();
  if (yes) PullWhitespaceAndComments();
  yes = yes && Matches("\"") && static_cast<bool>(PullQuotedText());
  // index goes back to the keyword so that PullInclude reads it again.
  index = start;
  return yes;
}

void HoconTokenizer::PullWhitespace() {
  while (size_t n = WhitespaceLength(text, index)) index += n;
}

void HoconTokenizer::PullWhitespaceAndComments() {
  // This repeats because a comment can be followed by more whitespace and then another comment.
  do {
    PullWhitespace();
    while (IsStartOfComment()) PullComment();
  } while (IsWhitespace());
}

Token HoconTokenizer::PullComment() {
  const size_t end = text.find('\n', index);
  // The newline is consumed with the comment; a comment on the last line runs to the end.
  index = end == std::string_view::npos ? text.size() : end + 1;
  return Token{TokenTypeComment};
}

Result<Token> HoconTokenizer::pullQuoted(TokenType t) {
  TakeOne();
  const size_t start = index;
  auto plainEnd = [&] {  // the next quote or backslash, or the end
    size_t end = index;
    while (end < text.size() && text[end] != '"' && text[end] != '\\') ++end;
    return end;
  };
  size_t end = plainEnd();
  index = end;
  // Reaching the end without a closing quote also takes this path, so unterminated text runs to
  // the end.
  if (end == text.size() || text[end] == '"') {
    TakeOne();  // no escapes: the text itself is the value
    return Token{t, text.substr(start, end - start)};
  }
  decoded.assign(text.substr(start, end - start));
  while (!Eof() && text[index] != '"') {
    if (text[index] == '\\') {
      if (auto ok = appendEscapeSequence(decoded); !ok) return ok.error();
      // Going back to the loop test lets a quote right after an escape end the text.
      continue;
    }
    end = plainEnd();
    decoded.append(text.substr(index, end - index));
    index = end;
  }
  TakeOne();
  return Token{t, decoded};
}

Result<void> HoconTokenizer::appendEscapeSequence(std::string& out) {
  TakeOne();
  const char c = TakeOne();
  // The escapes and what each stands for, at the same position.
  constexpr std::string_view kEscapes = "\"/\\bfnrt", kMeanings = "\"/\\\b\f\n\r\t";
  if (const size_t at = kEscapes.find(c); at != std::string_view::npos) {
    out += kMeanings[at];
    return {};
  }
  if (c != 'u') return Error{"Unknown escape code: " + std::to_string(static_cast<unsigned char>(c))};
  // Four hexadecimal digits; a lone surrogate reads as U+FFFD.
  if (index + 4 > text.size() || !std::all_of(text.begin() + index, text.begin() + index + 4, isHex)) {
    return Error{"Invalid unicode escape: \\u must be followed by four hexadecimal digits, offset: " +
                 std::to_string(index)};
  }
  const uint32_t cp = std::stoul(std::string(Take(4)), nullptr, 16);
  AppendUtf8(out, (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
  return {};
}

Token HoconTokenizer::PullTripleQuotedText() {
  Take(3);
  // To the first three quotes not followed by a fourth.
  const size_t start = index;
  // With a"""" the run of four quotes moves end one further, so the value is a followed by one
  // quote.
  size_t end = text.find("\"\"\"", index);
  while (end != std::string_view::npos && end + 3 < text.size() && text[end + 3] == '"') ++end;
  // Without a closing run, end is npos and the value takes the rest of text; Take(3) then finds
  // too few bytes and takes nothing.
  index = std::min(end, text.size());
  Take(3);
  return Token{TokenTypeLiteralValue, text.substr(start, std::min(end, text.size()) - start)};
}

// Byte by byte: no byte inside a character is a stop, whitespace or comment.
Token HoconTokenizer::collect(TokenType t, bool (HoconTokenizer::*more)() const) {
  // The run stops when the predicate fails; if it fails at once, the token is empty.
  const size_t start = index;
  while ((this->*more)()) ++index;
  return Token{t, text.substr(start, index - start)};
}

Token HoconTokenizer::pullSubstitution() {
  Take(2);
  const bool optional = Matches("?");
  if (optional) TakeOne();
  Token path = pullUnquotedText();
  TakeOne();  // in place of the closing brace, whatever it is
  return Token{TokenTypeSubstitute, path.value, optional};
}

Result<Token> HoconTokenizer::PullInclude() {
  Take(7);
  PullWhitespaceAndComments();
  auto name = PullQuotedText();
  if (!name) return name.error();
  return Token{TokenTypeInclude, name->value};
}

Result<Token> HoconTokenizer::PullValue() {
  if (Matches("{")) return Pull(TokenTypeObjectStart, 1);
  // Triple quotes are tried before a single quote, which would otherwise read """ as an empty
  // string followed by a quote.
  if (Matches("\"\"\"")) return PullTripleQuotedText();
  if (Matches("\"")) return PullQuotedText();
  if (isUnquotedText()) return pullUnquotedText();
  if (Matches("[")) return Pull(TokenTypeArrayStart, 1);
  if (Matches("]")) return Pull(TokenTypeArrayEnd, 1);
  if (Matches("${")) return pullSubstitution();
  return Error{
      "Expected value: Null literal, Array, Quoted Text, Unquoted Text, Triple quoted Text, Object or "
      "End of array"};
}

Result<Token> HoconTokenizer::PullNext() {
  PullWhitespaceAndComments();
  if (Matches(".")) return Pull(TokenTypeDot, 1);
  if (Matches("{")) return Pull(TokenTypeObjectStart, 1);
  if (Matches("}")) return Pull(TokenTypeObjectEnd, 1);
  if (Matches("=") || Matches(":")) return Pull(TokenTypeAssign, 1);
  if (Matches("+=")) return Pull(TokenTypePlusAssign, 2);
  // include is tried before unquoted keys so that a directive is not read as a key named include.
  if (IsInclude()) return PullInclude();
  if (Matches("\"")) return pullQuoted(TokenTypeKey);
  if (IsUnquotedKeyStart()) return PullUnquotedKey();
  if (Matches("[")) return Pull(TokenTypeArrayStart, 1);
  if (Matches("]")) return Pull(TokenTypeArrayEnd, 1);
  // End of text is tested last; any byte that no case accepts is an error naming its offset.
  if (Eof()) return Token{TokenTypeEoF};
  return Error{"unknown token, offset: " + std::to_string(index)};
}

}  // namespace hocon

#include "hocon/tokenizer.h"

#include <array>

#include "hocon/text.h"

namespace hocon {

namespace {

// The key stop set; the text stop set is the same without the full stop.
constexpr std::string_view kKeyStops = "$\"{}[]:=+,#`^?!@*&\\.";

constexpr std::array<uint8_t, 256> makeStopTable() {
  std::array<uint8_t, 256> t{};
  for (char c : kKeyStops) t[static_cast<unsigned char>(c)] = 1;
  t[static_cast<unsigned char>('.')] = 2;  // stops keys only
  return t;
}
constexpr auto kStops = makeStopTable();

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::string_view HoconTokenizer::Take(size_t length) {
  if (index > text.size() || text.size() - index < length) return {};
  const std::string_view out = text.substr(index, length);
  index += length;
  return out;
}

void HoconTokenizer::PullWhitespace() {
  while (size_t n = WhitespaceLength(text, index)) index += n;
}

bool HoconTokenizer::commentAt(size_t i) const {
  if (i >= text.size()) return false;
  return text[i] == '#' || (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/');
}

bool HoconTokenizer::IsWhitespace() const { return WhitespaceLength(text, index) > 0; }

bool HoconTokenizer::IsUnquotedKeyStart() const {
  return !Eof() && !IsWhitespace() && !commentAt(index) &&
         kStops[static_cast<unsigned char>(text[index])] == 0;
}

bool HoconTokenizer::IsUnquotedKey() const {
  return !Eof() && !commentAt(index) && kStops[static_cast<unsigned char>(text[index])] == 0;
}

bool HoconTokenizer::isUnquotedText() const {
  return !Eof() && !IsWhitespace() && !commentAt(index) &&
         kStops[static_cast<unsigned char>(text[index])] != 1;
}

bool HoconTokenizer::isValue() const {
  return IsArrayStart() || IsObjectStart() || IsStartOfTripleQuotedText() ||
         IsSubstitutionStart() || IsStartOfQuotedText() || isUnquotedText();
}

bool HoconTokenizer::IsInclude() {
  if (!Matches("include")) return false;
  const size_t start = index;
  Take(7);
  bool yes = false;
  if (IsWhitespaceOrComment()) {
    PullWhitespaceAndComments();
    yes = IsStartOfQuotedText() && PullQuotedText().has_value();
  }
  index = start;
  return yes;
}

Token HoconTokenizer::pullOne(TokenType t) {
  TakeOne();
  return Token{t};
}

Token HoconTokenizer::pullTwo(TokenType t) {
  Take(2);
  return Token{t};
}

Token HoconTokenizer::PullComment() {
  const size_t end = text.find('\n', index);
  index = end == std::string_view::npos ? text.size() : end + 1;
  return Token{TokenTypeComment};
}

Result<Token> HoconTokenizer::pullQuoted(TokenType t) {
  TakeOne();
  const size_t start = index;
  size_t end = text.find_first_of("\"\\", index);
  if (end == std::string_view::npos) end = text.size();
  if (end == text.size() || text[end] == '"') {
    // No escapes: the text itself is the value.
    index = end;
    TakeOne();
    return Token{t, text.substr(start, end - start)};
  }
  decoded.assign(text.substr(start, end - start));
  index = end;
  while (!Eof() && text[index] != '"') {
    if (text[index] == '\\') {
      if (auto ok = appendEscapeSequence(decoded); !ok) return ok.error();
      continue;
    }
    // Copy the run up to the next quote or backslash in one step.
    end = text.find_first_of("\"\\", index);
    if (end == std::string_view::npos) end = text.size();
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
  // Exactly four hexadecimal digits must follow; a lone surrogate code
  // cannot be written as UTF-8, so it reads as U+FFFD.
  if (index + 4 > text.size() || !isHex(text[index]) || !isHex(text[index + 1]) || !isHex(text[index + 2]) ||
      !isHex(text[index + 3])) {
    return Error{"Invalid unicode escape: \\u must be followed by four hexadecimal digits, offset: " +
                 std::to_string(index)};
  }
  const uint32_t cp = std::stoul(std::string(text.substr(index, 4)), nullptr, 16);
  index += 4;
  AppendUtf8(out, (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
  return {};
}

Token HoconTokenizer::PullTripleQuotedText() {
  Take(3);
  // The text runs to the first three quotes not followed by a fourth: any
  // quotes before those three belong to the text.
  const size_t start = index;
  size_t end = text.find("\"\"\"", index);
  while (end != std::string_view::npos && end + 3 < text.size() && text[end + 3] == '"') ++end;
  if (end == std::string_view::npos) end = text.size();
  index = end;
  Take(3);
  return Token{TokenTypeLiteralValue, text.substr(start, end - start)};
}

Token HoconTokenizer::pullUnquotedText() {
  const size_t start = index;
  // Byte by byte: no byte inside a multi-byte character is a stop byte,
  // whitespace start or comment start.
  while (isUnquotedText()) ++index;
  return Token{TokenTypeLiteralValue, text.substr(start, index - start)};
}

Token HoconTokenizer::PullUnquotedKey() {
  const size_t start = index;
  while (IsUnquotedKey()) ++index;
  return Token{TokenTypeKey, TrimWhiteSpace(text.substr(start, index - start))};
}

Token HoconTokenizer::PullSpaceOrTab() {
  const size_t start = index;
  while (IsSpaceOrTab()) ++index;
  return Token{TokenTypeLiteralValue, text.substr(start, index - start)};
}

Token HoconTokenizer::pullSubstitution() {
  Take(2);
  bool optional = false;
  if (Peek() == '?' && !Eof()) {
    TakeOne();
    optional = true;
  }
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

void HoconTokenizer::PullWhitespaceAndComments() {
  do {
    PullWhitespace();
    while (IsStartOfComment()) PullComment();
  } while (IsWhitespace());
}

Result<Token> HoconTokenizer::PullValue() {
  if (IsObjectStart()) return PullStartOfObject();
  if (IsStartOfTripleQuotedText()) return PullTripleQuotedText();
  if (IsStartOfQuotedText()) return PullQuotedText();
  if (isUnquotedText()) return pullUnquotedText();
  if (IsArrayStart()) return PullArrayStart();
  if (IsArrayEnd()) return PullArrayEnd();
  if (IsSubstitutionStart()) return pullSubstitution();
  return Error{
      "Expected value: Null literal, Array, Quoted Text, Unquoted Text, Triple quoted Text, Object or "
      "End of array"};
}

Result<Token> HoconTokenizer::PullNext() {
  PullWhitespaceAndComments();
  if (IsDot()) return PullDot();
  if (IsObjectStart()) return PullStartOfObject();
  if (IsEndOfObject()) return PullEndOfObject();
  if (IsAssignment()) return PullAssignment();
  if (IsPlusAssignment()) return PullPlusAssignment();
  if (IsInclude()) return PullInclude();
  if (IsStartOfQuotedText()) return PullQuotedKey();
  if (IsUnquotedKeyStart()) return PullUnquotedKey();
  if (IsArrayStart()) return PullArrayStart();
  if (IsArrayEnd()) return PullArrayEnd();
  if (Eof()) return Token{TokenTypeEoF};
  return Error{"unknown token, offset: " + std::to_string(index)};
}

}  // namespace hocon

// The tokenizer of one document: tests and readers of the language's tokens
// at the current position. The parser asks for the next token of the kind it
// expects (there is no separate lexing pass); anything else that needs the
// tokens can drive a tokenizer of its own the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "hocon/result.h"

namespace hocon {
enum TokenType {
  TokenTypeNone = 0,
  TokenTypeComment = 1,
  TokenTypeKey = 2,
  TokenTypeLiteralValue = 3,
  TokenTypeAssign = 4,
  TokenTypePlusAssign = 5,
  TokenTypeObjectStart = 6,
  TokenTypeObjectEnd = 7,
  TokenTypeDot = 8,
  TokenTypeNewline = 9,
  TokenTypeEoF = 10,
  TokenTypeArrayStart = 11,
  TokenTypeArrayEnd = 12,
  TokenTypeComma = 13,
  TokenTypeSubstitute = 14,
  TokenTypeInclude = 15,
};

// The value is a view of the document's text, or of the tokenizer's own
// buffer when escapes had to be decoded: it holds until the next token is
// pulled from the same tokenizer.
struct Token {
  TokenType tokenType = TokenTypeNone;
  std::string_view value = {};  // key, literal text, substitution path or include name
  bool isOptional = false;  // only for "${?"
};

// Character classes: the tokenizer's whitespace, the wider Unicode
// White_Space set used for trimming, and UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

// Bytes taken by the whitespace character at s[i] in the tokenizer's sense
// (which counts U+2060 and U+FEFF), 0 when there is none.
size_t WhitespaceLength(std::string_view s, size_t i);

// Removes leading and trailing Unicode White_Space characters (U+0085,
// U+2028 and U+2029 among them; not U+2060 or U+FEFF).
std::string_view TrimWhiteSpace(std::string_view s);

class HoconTokenizer {
 public:
  // The text is not copied: it must outlive the tokenizer.
  explicit HoconTokenizer(std::string_view text) : text(text) {}

  bool Eof() const { return index >= text.size(); }
  bool Matches(std::string_view s) const { return text.substr(std::min(index, text.size())).starts_with(s); }
  // The next length bytes, or nothing (and no move) when fewer are left.
  std::string_view Take(size_t length);
  char Peek() const { return Eof() ? '\0' : text[index]; }
  char TakeOne() { return Eof() ? '\0' : text[index++]; }
  size_t Index() const { return index; }
  std::string_view Text() const { return text; }

  bool IsArrayEnd() const { return Matches("]"); }
  bool IsComma() const { return Matches(","); }
  bool IsNewline() const { return Matches("\\n"); }  // a backslash and "n", not a line feed
  bool IsStartOfComment() const { return Matches("#") || Matches("//"); }
  bool IsSpaceOrTab() const { return Matches(" ") || Matches("\t"); }
  bool IsWhitespace() const;
  bool IsUnquotedKeyStart() const { return !IsWhitespace() && IsUnquotedKey(); }
  bool IsUnquotedKey() const { return !Eof() && !IsStartOfComment() && stops(1); }
  bool isUnquotedText() const { return !Eof() && !IsWhitespace() && !IsStartOfComment() && stops(2); }
  bool isValue() const;
  // An include directive: "include", whitespace or a comment, then a quoted
  // name that can be read.
  bool IsInclude();

  Token Pull(TokenType t, size_t length) {
    Take(length);
    return Token{t};
  }
  void PullWhitespace();
  void PullWhitespaceAndComments();
  Token PullComment();
  Result<Token> PullQuotedText() { return pullQuoted(TokenTypeLiteralValue); }
  Token PullTripleQuotedText();
  Token pullUnquotedText();
  Token PullUnquotedKey();
  Token PullSpaceOrTab();
  Token pullSubstitution();
  Result<Token> PullInclude();
  // A value token: what may follow an assignment or stand in an array.
  Result<Token> PullValue();
  // After whitespace and comments, a token that may stand where a key does.
  Result<Token> PullNext();

 private:
  // Whether the byte here is outside the stop set of keys (1) or texts (2).
  bool stops(int of) const;
  Result<Token> pullQuoted(TokenType t);
  Result<void> appendEscapeSequence(std::string& out);

  std::string_view text;
  size_t index = 0;
  std::string decoded;  // quoted text with escapes, decoded; a token may point here
};

}  // namespace hocon

// The tokenizer of one document: tests and readers of the tokens at the
// current position. The parser asks for the next token of the kind it expects
// (there is no lexing pass); anything else can drive one the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "hocon/result.h"

namespace hocon {

enum TokenType {  // numbered from 0 in this order
  TokenTypeNone, TokenTypeComment, TokenTypeKey, TokenTypeLiteralValue, TokenTypeAssign, TokenTypePlusAssign,
  TokenTypeObjectStart, TokenTypeObjectEnd, TokenTypeDot, TokenTypeNewline, TokenTypeEoF, TokenTypeArrayStart,
  TokenTypeArrayEnd, TokenTypeComma, TokenTypeSubstitute, TokenTypeInclude,
};

// The value views the document, or the tokenizer's own buffer when escapes
// were decoded: it holds until the next token is pulled.
struct Token {
  TokenType tokenType = TokenTypeNone;
  std::string_view value = {};  // key, literal text, substitution path or include name
  bool isOptional = false;  // only for "${?"
};

void AppendUtf8(std::string& out, uint32_t cp);
// Bytes taken by the tokenizer's whitespace character at s[i] (U+2060 and
// U+FEFF among them), 0 when there is none.
size_t WhitespaceLength(std::string_view s, size_t i);
// Without leading and trailing Unicode White_Space (U+0085, U+2028 and
// U+2029 among them; not U+2060 or U+FEFF).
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
  // Whether a token's value lives in the tokenizer's own buffer.
  bool Borrowed(std::string_view value) const { return value.data() == decoded.data(); }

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

  Token Pull(TokenType t, size_t length) { Take(length); return Token{t}; }
  void PullWhitespace();
  void PullWhitespaceAndComments();
  Token PullComment();
  Result<Token> PullQuotedText() { return pullQuoted(TokenTypeLiteralValue); }
  Token PullTripleQuotedText();
  Token pullUnquotedText() { return collect(TokenTypeLiteralValue, &HoconTokenizer::isUnquotedText); }
  Token PullUnquotedKey() {
    Token key = collect(TokenTypeKey, &HoconTokenizer::IsUnquotedKey);
    return Token{TokenTypeKey, TrimWhiteSpace(key.value)};
  }
  Token PullSpaceOrTab() { return collect(TokenTypeLiteralValue, &HoconTokenizer::IsSpaceOrTab); }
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
  Token collect(TokenType t, bool (HoconTokenizer::*more)() const);
  Result<void> appendEscapeSequence(std::string& out);

  std::string_view text;
  size_t index = 0;
  std::string decoded;  // quoted text with escapes, decoded; a token may point here
};

}  // namespace hocon

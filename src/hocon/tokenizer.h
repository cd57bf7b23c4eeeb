// The tokenizer of one document: the tests and readers of the language's
// tokens at the current position. The parser asks for the next token of the
// kind it expects; there is no separate lexing pass, so anything else that
// needs the tokens (where sections open and close) can drive a tokenizer of
// its own the same way.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "hocon/result.h"
#include "hocon/token.h"

namespace hocon {

class HoconTokenizer {
 public:
  // The text is not copied: it must outlive the tokenizer.
  explicit HoconTokenizer(std::string_view text) : text(text) {}

  // Characters.
  bool Eof() const { return index >= text.size(); }
  bool Matches(std::string_view pattern) const {
    return text.size() - std::min(index, text.size()) >= pattern.size() &&
           text.compare(index, pattern.size(), pattern) == 0;
  }
  // The next length bytes, or nothing when fewer are left.
  std::string_view Take(size_t length);
  char Peek() const { return Eof() ? '\0' : text[index]; }
  char TakeOne() { return Eof() ? '\0' : text[index++]; }
  void PullWhitespace();
  size_t Index() const { return index; }
  std::string_view Text() const { return text; }

  // Tests; none moves.
  bool IsDot() const { return Matches("."); }
  bool IsObjectStart() const { return Matches("{"); }
  bool IsEndOfObject() const { return Matches("}"); }
  bool IsArrayStart() const { return Matches("["); }
  bool IsArrayEnd() const { return Matches("]"); }
  bool IsComma() const { return Matches(","); }
  bool IsNewline() const { return Matches("\\n"); }  // a backslash and "n", not a line feed
  bool IsAssignment() const { return Matches("=") || Matches(":"); }
  bool IsPlusAssignment() const { return Matches("+="); }
  bool IsStartOfQuotedText() const { return Matches("\""); }
  bool IsStartOfTripleQuotedText() const { return Matches("\"\"\""); }
  bool IsStartOfComment() const { return Matches("#") || Matches("//"); }
  bool IsSubstitutionStart() const { return Matches("${"); }
  bool IsSpaceOrTab() const { return Matches(" ") || Matches("\t"); }
  bool IsWhitespace() const;
  bool IsWhitespaceOrComment() const { return IsWhitespace() || IsStartOfComment(); }
  bool IsUnquotedKeyStart() const;
  bool IsUnquotedKey() const;
  bool isUnquotedText() const;
  bool isValue() const;
  // Whether an include directive starts here (a name that cannot be read
  // makes none).
  bool IsInclude();

  // Readers.
  Token PullDot() { return pullOne(TokenTypeDot); }
  Token PullStartOfObject() { return pullOne(TokenTypeObjectStart); }
  Token PullEndOfObject() { return pullOne(TokenTypeObjectEnd); }
  Token PullArrayStart() { return pullOne(TokenTypeArrayStart); }
  Token PullArrayEnd() { return pullOne(TokenTypeArrayEnd); }
  Token PullComma() { return pullOne(TokenTypeComma); }
  Token PullAssignment() { return pullOne(TokenTypeAssign); }
  Token PullPlusAssignment() { return pullTwo(TokenTypePlusAssign); }
  Token PullNewline() { return pullTwo(TokenTypeNewline); }
  Token PullComment();
  Result<Token> PullQuotedKey() { return pullQuoted(TokenTypeKey); }
  Token PullUnquotedKey();
  Result<Token> PullQuotedText() { return pullQuoted(TokenTypeLiteralValue); }
  Token PullTripleQuotedText();
  Token pullUnquotedText();
  Token PullSpaceOrTab();
  Token pullSubstitution();
  Result<Token> PullInclude();
  void PullWhitespaceAndComments();
  // A value token: what may follow an assignment or stand in an array.
  Result<Token> PullValue();
  // After whitespace and comments, a token that may stand where a key does.
  Result<Token> PullNext();

 private:
  Token pullOne(TokenType t);
  Token pullTwo(TokenType t);
  Result<Token> pullQuoted(TokenType t);
  Result<void> appendEscapeSequence(std::string& out);
  bool commentAt(size_t i) const;

  std::string_view text;
  size_t index = 0;
  std::string decoded;  // quoted text with escapes, decoded; a token may point here
};

}  // namespace hocon

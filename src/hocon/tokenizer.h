// The tokenizer: a character-level reader of one document, and on it the
// tests and readers of the language's tokens. The parser asks for the next
// token of the kind it expects; there is no separate lexing pass, so anything
// else that needs the tokens (a check of where sections close) can drive a
// tokenizer of its own the same way.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/result.h"
#include "hocon/token.h"

namespace hocon {

class Tokenizer {
 public:
  // The text is not copied: it must outlive the tokenizer.
  explicit Tokenizer(std::string_view text) : text(text) {}

  bool Eof() const { return index >= text.size(); }
  bool Matches(std::string_view pattern) const {
    return text.size() - std::min(index, text.size()) >= pattern.size() &&
           text.compare(index, pattern.size(), pattern) == 0;
  }
  bool MatchesMore(std::initializer_list<std::string_view> patterns) const;
  // The next length bytes, or nothing when fewer are left.
  std::string_view Take(size_t length);
  char Peek() const { return Eof() ? '\0' : text[index]; }
  char TakeOne() { return Eof() ? '\0' : text[index++]; }
  // Saves the position; Pop goes back to the last one saved.
  void Push() { saved.push_back(index); }
  Result<void> Pop();
  void PullWhitespace();

  size_t Index() const { return index; }
  std::string_view Text() const { return text; }

 protected:
  std::string_view text;
  size_t index = 0;
  std::vector<size_t> saved;
};

class HoconTokenizer : public Tokenizer {
 public:
  explicit HoconTokenizer(std::string_view text) : Tokenizer(text) {}

  bool IsDot() const { return Peek() == '.' && !Eof(); }
  bool IsObjectStart() const { return Matches("{"); }
  bool IsEndOfObject() const { return Matches("}"); }
  bool IsArrayStart() const { return Matches("["); }
  bool IsArrayEnd() const { return Matches("]"); }
  bool IsComma() const { return Matches(","); }
  bool IsNewline() const { return Matches("\\n"); }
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
  bool IsStartSimpleValue() const { return IsSpaceOrTab() || isUnquotedText(); }
  bool isValue() const;
  bool IsInclude();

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
  Result<Token> PullQuotedKey();
  Token PullUnquotedKey();
  Result<Token> PullQuotedText();
  Token PullTripleQuotedText();
  Token pullUnquotedText();
  Token PullSpaceOrTab();
  Result<Token> PullSimpleValue();
  Token pullSubstitution();
  Result<Token> PullInclude();
  std::string PullRestOfLine();
  void PullWhitespaceAndComments();
  Result<Token> PullValue();
  Result<Token> PullNext();

 private:
  Token pullOne(TokenType t);
  Token pullTwo(TokenType t);
  Result<std::string_view> pullQuoted();
  Result<void> appendEscapeSequence(std::string& out);
  void skipRestOfLine();
  bool commentAt(size_t i) const;

  // Quoted text with escapes, decoded; a token's value may point here.
  std::string decoded;
};

inline Tokenizer NewTokenizer(std::string_view text) { return Tokenizer(text); }
inline HoconTokenizer NewHoconTokenizer(std::string_view text) { return HoconTokenizer(text); }

}  // namespace hocon

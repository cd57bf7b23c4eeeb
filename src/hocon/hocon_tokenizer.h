// The HOCON-level reader: tests and readers of the language's tokens. The
// parser asks for the next token of the kind it expects; there is no separate
// lexing pass.
#pragma once

#include <string>
#include <string_view>

#include "hocon/token.h"
#include "hocon/tokenizer.h"

namespace hocon {

// Each Is test checks the text at the current position and leaves it in place. Each Pull method
// takes the token from that position. The parser tests for the kind it expects before pulling it.
class HoconTokenizer : public Tokenizer {
 public:
  explicit HoconTokenizer(std::string_view text) : Tokenizer(text) {}

  // A dot counts only while text remains, so reaching the end is never read as a dot.
  bool IsDot() const { return Peek() == '.' && !Eof(); }
  bool IsObjectStart() const { return Matches("{"); }
  bool IsEndOfObject() const { return Matches("}"); }
  bool IsArrayStart() const { return Matches("["); }
  bool IsArrayEnd() const { return Matches("]"); }
  bool IsComma() const { return Matches(","); }
  bool IsNewline() const { return Matches("\\n"); }
  // Both '=' and ':' assign, and both are taken by the same one-character pull.
  bool IsAssignment() const { return Matches("=") || Matches(":"); }
  bool IsPlusAssignment() const { return Matches("+="); }
  bool IsStartOfQuotedText() const { return Matches("\""); }
  // Text starting with three quotes also passes IsStartOfQuotedText, so a caller must test for
  // triple quotes first.
  bool IsStartOfTripleQuotedText() const { return Matches("\"\"\""); }
  bool IsStartOfComment() const { return Matches("#") || Matches("//"); }
  bool IsSubstitutionStart() const { return Matches("${"); }
  bool IsSpaceOrTab() const { return Matches(" ") || Matches("\t"); }
  bool IsWhitespace() const;
  bool IsWhitespaceOrComment() const { return IsWhitespace() || IsStartOfComment(); }
  bool IsUnquotedKeyStart() const;
  bool IsUnquotedKey() const;
  bool isUnquotedText() const;
  // A simple value may open with spaces or tabs, which the parser keeps as literal pieces that
  // join values.
  bool IsStartSimpleValue() const { return IsSpaceOrTab() || isUnquotedText(); }
  bool isValue() const;
  bool IsInclude();

  // One-character markers are taken with pullOne. The two-character ones, "+=" and the newline
  // marker, are taken with pullTwo.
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
  Token PullQuotedKey();
  Token PullUnquotedKey();
  Token PullQuotedText();
  Token PullTripleQuotedText();
  Token pullUnquotedText();
  Token PullSpaceOrTab();
  Token PullSimpleValue();
  Token pullSubstitution();
  Token PullInclude();
  std::string PullRestOfLine();
  void PullWhitespaceAndComments();
  Token PullValue();
  Token PullNext();

 private:
  Token pullOne(TokenType t);
  Token pullTwo(TokenType t);
  std::string_view pullQuoted();
  void appendEscapeSequence(std::string& out);
  void skipRestOfLine();
  bool commentAt(size_t i) const;

  // Quoted text with escapes, decoded; a token's value may point here.
  std::string decoded;
};

inline HoconTokenizer NewHoconTokenizer(std::string_view text) { return HoconTokenizer(text); }

}  // namespace hocon

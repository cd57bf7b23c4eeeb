// Tokens handed from the tokenizer to the parser.
#pragma once

#include <string_view>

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
  std::string_view value;  // key, literal text, substitution path or include name
  bool isOptional = false;  // only for "${?"
};

}  // namespace hocon

// Tokens handed from the tokenizer to the parser.
#pragma once

#include <string>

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

struct Token {
  TokenType tokenType = TokenTypeNone;
  std::string value;  // key, literal text, substitution path or include name
  bool isOptional = false;  // only for "${?"
};

Token NewToken(TokenType tokenType);
Token NewToken(std::string value);
Token Key(std::string key);
Token LiteralValue(std::string value);
Token Include(std::string path);
Token Substitution(std::string path, bool isOptional);

}  // namespace hocon

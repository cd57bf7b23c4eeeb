/*
 * Builds the tokens the tokenizer hands to the parser. Only Substitution can set isOptional, and
 * NewToken(TokenType) leaves the value empty.
 */
#include "configuration/hocon/token.h"

#include <utility>

namespace hocon {

Token NewToken(TokenType tokenType) { return Token{tokenType, {}, false}; }
Token NewToken(std::string value) { return Token{TokenTypeLiteralValue, std::move(value), false}; }
Token Key(std::string key) { return Token{TokenTypeKey, std::move(key), false}; }
Token LiteralValue(std::string value) { return Token{TokenTypeLiteralValue, std::move(value), false}; }
Token Include(std::string path) { return Token{TokenTypeInclude, std::move(path), false}; }
Token Substitution(std::string path, bool isOptional) {
  return Token{TokenTypeSubstitute, std::move(path), isOptional};
}

}  // namespace hocon

/*
 * Builds tokens from a type, a value and the optional flag; only Substitution can set the flag,
 * and NewToken with text makes the same literal token as LiteralValue.
 */
#include "hocon/token.h"

namespace hocon {

Token NewToken(TokenType tokenType) { return Token{tokenType, {}, false}; }
Token NewToken(std::string_view value) { return Token{TokenTypeLiteralValue, value, false}; }
Token Key(std::string_view key) { return Token{TokenTypeKey, key, false}; }
Token LiteralValue(std::string_view value) { return Token{TokenTypeLiteralValue, value, false}; }
Token Include(std::string_view path) { return Token{TokenTypeInclude, path, false}; }
Token Substitution(std::string_view path, bool isOptional) {
  return Token{TokenTypeSubstitute, path, isOptional};
}

}  // namespace hocon

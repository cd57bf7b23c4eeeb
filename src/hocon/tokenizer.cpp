#include "hocon/tokenizer.h"

#include "hocon/text.h"

namespace hocon {

bool Tokenizer::MatchesMore(std::initializer_list<std::string_view> patterns) const {
  for (auto p : patterns) {
    if (Matches(p)) return true;
  }
  return false;
}

std::string_view Tokenizer::Take(size_t length) {
  if (index > text.size() || text.size() - index < length) return {};
  const std::string_view out = text.substr(index, length);
  index += length;
  return out;
}

void Tokenizer::PullWhitespace() {
  while (size_t n = WhitespaceLength(text, index)) index += n;
}

}  // namespace hocon

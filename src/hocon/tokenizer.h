// The character-level reader of one document.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "hocon/stack.h"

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
  void Push() { indexStack.Push(index); }
  void Pop() { index = indexStack.Pop(); }
  void PullWhitespace();

  size_t Index() const { return index; }
  std::string_view Text() const { return text; }

 protected:
  std::string_view text;
  size_t index = 0;
  Stack indexStack;
};

inline Tokenizer NewTokenizer(std::string_view text) { return Tokenizer(text); }

}  // namespace hocon

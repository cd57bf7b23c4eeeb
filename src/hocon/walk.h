// A read that walks a tree (a rendering, a merge of fallbacks). It goes as
// deep as the reads it stands for went when the tree was made, and meets the
// same bounds: nesting, a node met again on its own way down (a cycle), and
// the substitutions read in one walk.
#pragma once

#include <string_view>
#include <unordered_set>

#include "hocon/draft.h"

namespace hocon {

class Walk {
 public:
  // One level more, for node; meeting it again further down is a cycle
  // named by path.
  Result<void> Enter(const void* node, std::string_view path);
  void Leave(const void* node) {
    active_.erase(node);
    --depth_;
  }
  // Whether a reading can be read at this level: its failure, or nesting
  // when its reads would go too deep from here. A text or list read before
  // in the same walk is read again at no depth, as the walk remembers it.
  template <class T>
  Result<void> Check(const Known<T>& k, bool remembered = true) {
    const bool again = remembered && seen_.count(&k) > 0;
    if (depth_ + (again ? 0 : k.height) > kMaxNesting) return NestingError();
    if (k.error) return Error{*k.error};
    steps += again ? 0 : k.steps;
    if (remembered) seen_.insert(&k);
    return {};
  }
  // A value's path named by a cycle met while walking it: its first
  // substitution's.
  static std::string_view PathOf(const HoconValue& v);

  long steps = 0;  // substitutions read by the walk's object readings

 private:
  int depth_ = 0;
  std::unordered_set<const void*> active_, seen_;
};

}  // namespace hocon

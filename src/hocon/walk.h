// A read that walks a tree (a rendering, a merge of fallbacks). It goes as
// deep as the reads it stands for went when the tree was made, and meets the
// same bounds: nesting, a node met again on its own way down (a cycle), and
// the substitutions read in one walk.
#pragma once

#include <string_view>
#include <unordered_set>

#include "hocon/draft.h"
#include "hocon/tree.h"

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
  // Whether v's answer to op can be read here: its failure, or nesting when
  // its reads would go too deep from this level. A text or list read before
  // in the same walk is read again at no cost.
  Result<void> Check(const HoconValue& v, Op op);

  long steps = 0;  // substitutions read by the walk's object readings

 private:
  int depth_ = 0;
  std::unordered_set<const void*> active_;
  std::unordered_set<const void*> seen_;
};

}  // namespace hocon

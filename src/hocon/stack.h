// The tokenizer's stack of saved positions.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace hocon {

class Stack {
 public:
  void Push(size_t v);
  // Throws hocon::Error "Empty Stack" when nothing is saved.
  size_t Pop();

 private:
  std::mutex lock;
  std::vector<size_t> values;
};

}  // namespace hocon

/*
 * Every push and pop holds the one mutex, so the emptiness check and the removal in Pop happen
 * together.
 */
#include "hocon/stack.h"

#include "hocon/error.h"

namespace hocon {

void Stack::Push(size_t v) {
  std::lock_guard<std::mutex> guard(lock);
  values.push_back(v);
}

size_t Stack::Pop() {
  std::lock_guard<std::mutex> guard(lock);
  if (values.empty()) throw Error("Empty Stack");
  const size_t v = values.back();
  values.pop_back();
  return v;
}

}  // namespace hocon

// Helpers of the reader's tests: a result's value (a failure fails the test)
// or its failure's message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hocon/hocon.h"

namespace hocon {

template <class T>
T ok(Result<T> r) {
  if (!r) {
    ADD_FAILURE() << "failed: " << r.error().message;
    return T{};
  }
  return std::move(*r);
}

template <class T>
std::string failure(const Result<T>& r) {
  return r ? "(no error)" : r.error().message;
}

inline Config parse(const std::string& text, IncludeHandler handler = {}) {
  auto c = ParseString(text, std::move(handler));
  if (!c) ADD_FAILURE() << text << ": " << c.error().message;
  return c ? *c : Config();
}

// The node at path (nullptr when not found or failing).
inline const HoconValue* at(const Config& c, const std::string& path) {
  auto node = c.GetNode(path);
  return node ? *node : nullptr;
}

inline std::vector<std::string> keysOf(const HoconObject* object) {
  if (!object) return {};
  return {object->GetKeys().begin(), object->GetKeys().end()};
}

}  // namespace hocon

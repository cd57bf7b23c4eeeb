// The result type and its failure constructor, spelled once for the project.
// Code names `errs::Expected`, `errs::Unexpected` and `errs::Fail`, never the
// standard names: g++ 12 gives std::expected, while clang 14 with libstdc++ 12
// (the fuzz build) has no usable <expected>, so there Debian's header-only
// tl::expected stands in with the same interface for what the project uses.
#pragma once

#include <type_traits>
#include <utility>
#include <version>

#if defined(__cpp_lib_expected)
#include <expected>
#else
#include <tl/expected.hpp>
#endif

namespace errs {

#if defined(__cpp_lib_expected)
template <class T, class E>
using Expected = std::expected<T, E>;
template <class E>
using Unexpected = std::unexpected<E>;
#else
template <class T, class E>
using Expected = tl::expected<T, E>;
template <class E>
using Unexpected = tl::unexpected<E>;
#endif

// The failure a function returns: `return errs::Fail(error);`.
template <class E>
Unexpected<std::decay_t<E>> Fail(E&& e) {
  return Unexpected<std::decay_t<E>>(std::forward<E>(e));
}

}  // namespace errs

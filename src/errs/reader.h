// The one place where the configuration reader's results become the
// project's: a failure becomes an error of the given kind whose text is the
// reader's reason. A reason is read as a C string (one holding a NUL byte
// ends there), as the reader's messages always reached the logs.
#pragma once

#include <type_traits>
#include <utility>

#include "errs/errs.h"
#include "hocon/result.h"

namespace errs {

template <class T>
Result<T> FromReader(hocon::Result<T> r, Kind kind = Kind::Error) {
  if (!r) return Fail(Error{r.error().message.c_str(), kind});
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace errs

// The one place where the configuration reader's failures become errors. The
// reader throws hocon::Error inside itself; code that calls it runs the call
// through Reading and gets an errs::Result whose error text is the reader's
// own reason, to compose into its message.
#pragma once

#include <type_traits>

#include "errs/errs.h"
#include "hocon/error.h"

namespace settings {

template <class F>
auto Reading(F read) -> errs::Result<std::invoke_result_t<F>> {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      read();
      return {};
    } else {
      return read();
    }
  } catch (const hocon::Error& e) {
    return errs::Fail(errs::Plain(e.what()));
  }
}

}  // namespace settings

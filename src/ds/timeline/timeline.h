// The timeline count: asset sequences plus sessions of the window.
#pragma once

#include <cstdint>

#include "ds/bson.h"
#include "ds/context.h"
#include "errs/errs.h"

namespace ds::timeline {

struct Results {
  int64_t Count = 0;
};

// The window's sessions, and how many the window's collections hold.
Doc GetSessionFilter(const scope::Window& window);
errs::Result<int64_t> GetSessionCount(Context& ctx);

// Its failures end the run as plain standard-error lines (errs::PlainFatal).
errs::Result<Results> Load(Context& ctx);

}  // namespace ds::timeline

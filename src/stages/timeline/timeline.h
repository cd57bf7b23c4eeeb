// The timeline stage: how many sessions and asset sequences the window's
// collections hold. Its failures are plain standard-error lines.
#pragma once

#include <cstdint>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"

namespace stages::timeline {

struct Results {
  int64_t Count = 0;
};

// The window's sessions, and how many the window's collections hold.
db::Doc GetSessionFilter(const scope::Window& window);
errs::Result<int64_t> GetSessionCount(db::Context& ctx);

// Its failures end the run as plain standard-error lines (errs::PlainFatal).
errs::Result<Results> Load(db::Context& ctx);

}  // namespace stages::timeline

// The timeline count: asset sequences plus sessions of the window.
#pragma once

#include <cstdint>
#include <optional>

#include "ds/bson.h"
#include "ds/context.h"
#include "errs/errs.h"

namespace ds::timeline {

struct Results {
  int64_t Count = 0;
};

Doc GetSessionFilter(const scope::Window& window, std::optional<int64_t> minRiskScore);
errs::Result<int64_t> GetSessionCount(Context& ctx, std::optional<int64_t> minRiskScore);

// Fatal failures come back with plainStderr set.
errs::StageResult<Results> Load(Context& ctx);

}  // namespace ds::timeline

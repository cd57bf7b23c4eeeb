// Reading watchlists, each kind at most once per run.
#pragma once

#include <vector>

#include "ds/context.h"
#include "ds/watchlists/watchlist.h"
#include "errs/errs.h"

namespace ds::watchlists {

// Public watchlists only, or all; cached in ctx.state.
errs::Result<std::vector<Watchlist>> GetWatchlists(Context& ctx, bool filterByPublic);

}  // namespace ds::watchlists

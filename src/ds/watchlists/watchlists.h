// Reading watchlists, each kind at most once per run.
#pragma once

#include <vector>

#include "ds/bson.h"
#include "ds/context.h"
#include "ds/watchlists/watchlist.h"
#include "errs/errs.h"

namespace ds::watchlists {

// Public watchlists only, or all; cached in ctx.state.
errs::Result<std::vector<Watchlist>> GetWatchlists(Context& ctx, bool filterByPublic);

// One stored watchlist document ("category", "title", "criteria", "items"
// with each item's "item_id").
errs::Result<Watchlist> DecodeWatchlist(const View& doc);

}  // namespace ds::watchlists

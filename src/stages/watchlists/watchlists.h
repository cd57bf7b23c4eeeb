// Watchlists as the run reads them: public ones or all, each kind at most
// once per run, kept in a cache its reader owns.
#pragma once

#include <optional>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/watchlists/watchlist.h"

namespace stages::watchlists {

// The watchlists a run has read, each kind kept after its first successful
// read.
struct Cache {
  std::optional<std::vector<Watchlist>> all;
  std::optional<std::vector<Watchlist>> publicOnly;
};

// Public watchlists only, or all: from `cache`, or read once and kept there.
// A failed read keeps nothing, so a later call reads again.
errs::Result<std::vector<Watchlist>> GetWatchlists(db::Context& ctx, Cache& cache,
                                                   bool filterByPublic);

// One stored watchlist document ("category", "title", "criteria", "items"
// with each item's "item_id").
errs::Result<Watchlist> DecodeWatchlist(const db::View& doc);

}  // namespace stages::watchlists

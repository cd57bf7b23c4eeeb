// Watchlists as the run reads them: public ones or all, each kind at most
// once per run, and one by its title, kept in a cache its reader owns. The
// run reads watchlist_db only through here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/watchlists/watchlist.h"

namespace stages::watchlists {

// The watchlists a run has read, each kind kept after its first successful
// read, and each watchlist looked up by its title.
struct Cache {
  std::optional<std::vector<Watchlist>> all;
  std::optional<std::vector<Watchlist>> publicOnly;
  std::map<std::string, Watchlist> byTitle;
};

// Public watchlists only, or all: from `cache`, or read once and kept there.
// A failed read keeps nothing, so a later call reads again.
errs::Result<std::vector<Watchlist>> GetWatchlists(db::Context& ctx, Cache& cache,
                                                   bool filterByPublic);

// The first stored watchlist with this title: from the whole list when it
// has been read, else from an earlier look-up of the title, else one query,
// kept. None is the plain failure "no documents in result"; a failed query
// (or a document that does not decode) keeps nothing, and the error is the
// driver's or the decoder's plain text, for the caller to compose.
errs::Result<Watchlist> FindWatchlist(db::Context& ctx, Cache& cache, const std::string& title);

// One stored watchlist document ("category", "title", "criteria", "items"
// with each item's "item_id").
errs::Result<Watchlist> DecodeWatchlist(const db::View& doc);

}  // namespace stages::watchlists

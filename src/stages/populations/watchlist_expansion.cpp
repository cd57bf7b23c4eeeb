// One population per watchlist, for a configured "all" or "public" population.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "stages/populations/labels.h"
#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

errs::Error loadFailed(const errs::Error& cause) {
  return errs::Fatal(errs::GetError(labels::kLoad, "", cause));
}

// An asset watchlist names its members by label (its first criterion) or, without
// criteria, by its items. Nothing found is no population, not a failure.
errs::Result<std::optional<Names>> assetMembers(Walk& walk, const watchlists::Watchlist& wl) {
  if (!wl.Criteria.empty()) {
    auto found = walk.lookups.assetsWithLabel(walk.ctx, wl.Criteria.front());
    if (!found) return errs::Fail(loadFailed(found.error()));
    return std::optional<Names>(std::move(*found));
  }
  auto found = walk.lookups.assetsFromWatchlistItems(wl.Items);
  if (!found) {
    walk.ctx.log.Info(found.error().text);
    return std::optional<Names>();
  }
  return std::optional<Names>(std::move(*found));
}

errs::Result<void> addWatchlist(Walk& walk, const watchlists::Watchlist& wl) {
  walk.ctx.log.Infof("Processing watchlist {}, category: {}, criteria: [{}]", wl.Title,
                     wl.Category, fmt::join(wl.Criteria, " "));
  if (wl.Category.starts_with("Asset")) {
    auto members = assetMembers(walk, wl);
    if (!members) return errs::Fail(members.error());
    if (!*members) return {};
    addPopulationOfInterest(walk, wl.Title, "watchlist", "entities", **members);
    return {};
  }
  auto members = walk.lookups.usersOfWatchlist(walk.ctx, wl);
  if (!members) return errs::Fail(loadFailed(members.error()));
  addPopulationOfInterest(walk, wl.Title, "watchlist", "users", *members);
  return {};
}

}  // namespace

errs::Result<void> expandWatchlists(Walk& walk, bool filterByPublic) {
  auto found = walk.lookups.watchlists(walk.ctx, filterByPublic);
  if (!found) return errs::Fail(loadFailed(found.error()));
  for (const watchlists::Watchlist& wl : *found) {
    if (auto added = addWatchlist(walk, wl); !added) return added;
  }
  return {};
}

}  // namespace stages::populations

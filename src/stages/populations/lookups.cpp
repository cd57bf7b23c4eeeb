// The stage's lookups as the other modules provide them.
#include <memory>

#include "stages/assets/assets.h"
#include "stages/hosts/hosts.h"
#include "stages/notables/notables.h"
#include "stages/populations/steps.h"
#include "stages/users/users.h"
#include "stages/watchlists/watchlists.h"

namespace stages::populations {

Lookups RealLookups(const Kept& kept) {
  Lookups l;
  l.usersWithLabel = users::GetUsersWithLabel;
  l.usersWithPeerGroup = users::GetUsersWithPeerGroup;
  l.usersWithDepartment = users::GetUsersWithDepartment;
  l.ipsFromZoneName = hosts::GetIPsFromZoneName;
  l.ipsFromZoneRegex = hosts::GetIPsFromZoneRegex;
  l.assetsWithLabel = assets::GetAssetsWithLabel;
  l.ipsFromHostList = hosts::GetIPsFromHostList;
  l.hostAddresses = hosts::GetHostAddresses;
  l.sessionCollections = [](db::Context& ctx) { return ctx.deployment.Sessions(); };
  l.assetSequenceCollections = [](db::Context& ctx) { return ctx.deployment.AssetSequences(); };
  // The tables come from what the passes kept: the collections, listed
  // for the tables as ever, are read no more.
  l.monitoredUsers = [&kept](db::Context&, const Names&, const Names& names) -> errs::Result<Names> {
    return kept.sessionUsers->Among(names);
  };
  l.monitoredAssets = [&kept](db::Context&, const Names&, const Names& names) -> errs::Result<Names> {
    return kept.assetHosts->Among(names);
  };
  l.assetsFromWatchlistItems = assets::GetAssetsFromWatchlistItems;
  // Each kind of watchlist is read once per walk, that is once per run, and
  // a watchlist named by its title comes from what was read.
  auto cache = std::make_shared<watchlists::Cache>();
  l.watchlists = [cache](db::Context& ctx, bool filterByPublic) {
    return watchlists::GetWatchlists(ctx, *cache, filterByPublic);
  };
  l.usersFromWatchlist = [cache](db::Context& ctx, const std::string& title) {
    return users::GetUsersFromWatchlist(ctx, *cache, title);
  };
  l.usersOfWatchlist = users::GetUsersOfWatchlist;
  l.observedByUsers = [&kept](db::Context& ctx, const Names&, const Names& names,
                              const activities::MemberSums& row) -> errs::Result<void> {
    kept.activitiesByUser->Replay(ctx, names, row);
    return {};
  };
  l.observedByHosts = [&kept](db::Context& ctx, const Names&, const Names& names,
                              const activities::MemberSums& row) -> errs::Result<void> {
    kept.activitiesByHost->Replay(ctx, names, row);
    return {};
  };
  l.countByUsers = [&kept](db::Context&, const Names&, const Names& names,
                           const notables::MemberCount& row) -> errs::Result<void> {
    kept.notablesByUser->Replay(names, row);
    return {};
  };
  l.countByIPs = [&kept](db::Context&, const Names&, const Names& names,
                         const notables::MemberCount& row) -> errs::Result<void> {
    kept.notablesByAddress->Replay(names, row);
    return {};
  };
  return l;
}

}  // namespace stages::populations

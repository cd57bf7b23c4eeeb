// The stage's lookups as the other modules provide them.
#include "ds/assets/assets.h"
#include "ds/hosts/hosts.h"
#include "ds/notables/notables.h"
#include "ds/poi/steps.h"
#include "ds/users/users.h"
#include "ds/watchlists/watchlists.h"

namespace ds::poi {

// Each Lookups slot is bound to a module function here, and measure.cpp calls only through
// walk.lookups, so changing a slot changes what is measured without touching measure.cpp.
Lookups RealLookups() {
  Lookups l;
  l.usersWithLabel = users::GetUsersWithLabel;
  l.usersWithPeerGroup = users::GetUsersWithPeerGroup;
  l.usersWithDepartment = users::GetUsersWithDepartment;
  l.usersFromWatchlist = users::GetUsersFromWatchlist;
  l.ipsFromZoneName = hosts::GetIPsFromZoneName;
  l.ipsFromZoneRegex = hosts::GetIPsFromZoneRegex;
  l.assetsWithLabel = assets::GetAssetsWithLabel;
  l.ipsFromHostList = hosts::GetIPsFromHostList;
  l.hostAddresses = hosts::GetHostAddresses;
  // The collection listers are lambdas that ask ctx.deployment at the time of the call.
  l.sessionCollections = [](Context& ctx) { return ctx.deployment.Sessions(); };
  l.assetSequenceCollections = [](Context& ctx) { return ctx.deployment.AssetSequences(); };
  // The monitored lookups are bound to the functions that take collection lists, not to the
  // GetMonitored* functions with their empty-list and host-limit checks.
  l.monitoredUsers = users::GetMonitoredUsersAmong;
  l.monitoredAssets = assets::GetMonitoredAssetsAmong;
  l.assetsFromWatchlistItems = assets::GetAssetsFromWatchlistItems;
  l.watchlists = watchlists::GetWatchlists;
  l.observedByUsers = activities::GetObservedTableByUsers;
  l.observedByHosts = activities::GetObservedTableByHosts;
  // The count slots take the per-collection table functions that report each row through a
  // callback.
  l.countByUsers = notables::GetCountTableByUsers;
  l.countByIPs = notables::GetCountTableByIPs;
  return l;
}

}  // namespace ds::poi

// The users stage: directory users, the active ones among them and those
// with a session in the window (monitored), and the distinct users of the
// leading applications; and the user look-ups the populations use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/context.h"
#include "document/document.h"
#include "errs/errs.h"
#include "stages/watchlists/watchlists.h"

namespace stages::users {

// A row of the report.
using document::AppUsers;

struct Results {
  std::vector<std::string> ADUsers;
  std::vector<std::string> ActiveUsers;
  std::vector<std::string> MonitoredUsers;
  std::vector<AppUsers> ApplicationUsers;
};

errs::Result<Results> Load(db::Context& ctx);

// Lookups used by the populations of interest; a failure comes back as the
// composed error, never as an empty list.
errs::Result<std::vector<std::string>> GetUsersWithLabel(db::Context& ctx, const std::string& label);
errs::Result<std::vector<std::string>> GetUsersWithPeerGroup(db::Context& ctx, const std::string& peerGroup);
errs::Result<std::vector<std::string>> GetUsersWithDepartment(db::Context& ctx, const std::string& department);
// A watchlist's users: those of its label or peer group (its first criterion)
// or the items it lists. The watchlist comes through the cache that the
// watchlists' reader owns, by its title or already read.
errs::Result<std::vector<std::string>> GetUsersFromWatchlist(db::Context& ctx, watchlists::Cache& cache,
                                                             const std::string& watchlistName);
errs::Result<std::vector<std::string>> GetUsersOfWatchlist(db::Context& ctx, const watchlists::Watchlist& watchlist);
// Aborts the run (errs::Abort) when the window's container collections cannot be listed.
errs::Result<std::vector<std::string>> GetMonitoredUsers(db::Context& ctx, const std::vector<std::string>& userList);
// The same without the log line, for a table over many populations' members.
// `collections`: the window's dated collections of container_db.
errs::Result<std::vector<std::string>> GetMonitoredUsersAmong(db::Context& ctx,
                                                              const std::vector<std::string>& collections,
                                                              const std::vector<std::string>& userList);

}  // namespace stages::users

// The users stage: directory users, the active ones among them and those
// with a session in the window (monitored), and the distinct users of the
// leading applications; and the user look-ups the populations use. The
// window's sessions and events are read by the passes over them
// (stages/pass): the monitored users are those a pass saw
// (members::Seen), the applications' users come from the (application,
// user) groups of a pass over the newest event collections (questions.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "db/rows.h"
#include "document/document.h"
#include "errs/errs.h"
#include "stages/members/members.h"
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

// The (application, user) groups of the window's event collections, as the
// passes read them: `Collections` lists the window's event collections
// (newest first; a failure is the listing's); `Of(i)` gives the groups of the
// i-th, {"app": ..., "user": ...} each, read when first asked, with `rule`,
// unless a pass read them already, and whether they are of the directory's
// users only (else the stage keeps those of its users itself).
class ApplicationGroups {
 public:
  struct Groups {
    const std::vector<db::Doc>* rows;
    bool directoryOnly;
  };
  virtual ~ApplicationGroups() = default;
  virtual errs::Result<std::vector<std::string>> Collections(db::Context& ctx) = 0;
  virtual errs::Result<Groups> Of(db::Context& ctx, size_t i, const std::vector<std::string>& adUsers,
                                  const db::RowRule& rule) = 0;
};

// `sessionUsers`: the user names of the window's sessions.
errs::Result<Results> Load(db::Context& ctx, const members::Seen& sessionUsers, ApplicationGroups& applications);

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
// The names of `userList` the window's sessions name (`seen`), sorted, each
// once. Aborts the run (errs::Abort) when the window's container collections
// cannot be listed.
errs::Result<std::vector<std::string>> GetMonitoredUsers(db::Context& ctx, const members::Seen& seen,
                                                         const std::vector<std::string>& userList);

}  // namespace stages::users

// Users by context (label, peer group, department) and by watchlist.
#include "db/db.h"
#include "stages/members/members.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"
#include "stages/watchlists/watchlists.h"

namespace stages::users {
namespace {

using Names = errs::Result<std::vector<std::string>>;

}  // namespace

// Returns the members whose value in the given context collection equals criteria, as
// members::ContextKeys returns their keys. Errors carry the criteria label.
Names GetUsersWithCriteria(db::Context& ctx, const std::string& collectionName, const std::string& criteria) {
  return members::ContextKeys(ctx, collectionName, db::Doc().Append("value", criteria),
                     labels::kGetUsersWithCriteria);
}

// This and the next two functions only choose the context collection and add their own label to an
// error.
Names GetUsersWithLabel(db::Context& ctx, const std::string& label) {
  return errs::Wrapped(GetUsersWithCriteria(ctx, "user_label_ctx_collection", label),
                 labels::kGetUsersWithLabel);
}

Names GetUsersWithPeerGroup(db::Context& ctx, const std::string& peerGroup) {
  return errs::Wrapped(GetUsersWithCriteria(ctx, "peers_ctx_collection", peerGroup),
                 labels::kGetUsersWithPeerGroup);
}

Names GetUsersWithDepartment(db::Context& ctx, const std::string& department) {
  return errs::Wrapped(GetUsersWithCriteria(ctx, "user_department_ctx_collection", department),
                 labels::kGetUsersWithDepartment);
}

Names GetUsersFromWatchlist(db::Context& ctx, watchlists::Cache& cache, const std::string& watchlistName) {
  // A failed watchlist lookup is reported as a database query error under the watchlist label.
  auto w = watchlists::FindWatchlist(ctx, cache, watchlistName);
  if (!w) return errs::Fail(errs::GetDBQueryError(labels::kGetUsersFromWatchlist, w.error()));
  return GetUsersOfWatchlist(ctx, *w);
}

// Label and peer-group watchlists select by their first criterion only; user
// watchlists list their members as items.
Names GetUsersOfWatchlist(db::Context& ctx, const watchlists::Watchlist& w) {
  // Category is compared exactly. A label or peer-group watchlist with no criteria falls through
  // and, not being "Users", yields an empty list.
  if (w.Category == "UserLabels" && !w.Criteria.empty()) {
    return errs::Wrapped(GetUsersWithLabel(ctx, w.Criteria.front()), labels::kGetUsersFromWatchlist);
  }
  if (w.Category == "PeerGroups" && !w.Criteria.empty()) {
    return errs::Wrapped(GetUsersWithPeerGroup(ctx, w.Criteria.front()), labels::kGetUsersFromWatchlist);
  }
  std::vector<std::string> users;
  if (w.Category == "Users") {
    // Items are taken by ID in order, with repeats kept.
    for (const auto& item : w.Items) users.push_back(item.ID);
  }
  // Any other category gives an empty list, not an error.
  return users;
}

}  // namespace stages::users

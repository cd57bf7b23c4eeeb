// Watchlists as the run reads them: public ones or all, each kind once.
#include "stages/watchlists/watchlists.h"

#include "db/rows.h"
#include "stages/watchlists/labels.h"

namespace stages::watchlists {
namespace {


errs::Result<std::vector<Watchlist>> readWatchlists(db::Context& ctx, bool filterByPublic) {
  db::Doc filter;
  if (filterByPublic) filter.Append("access_control", "public");
  std::vector<Watchlist> out;
  auto read = db::ReadRows(ctx, ctx.client.collection("watchlist_db", "watchlist_collection"),
                       db::Query::Find(std::move(filter)), db::RowRule::FailWithError(labels::kGetWatchlists),
                       [&](const db::View& doc) -> errs::Result<void> {
                         auto w = DecodeWatchlist(doc);
                         if (!w) return errs::Fail(w.error());
                         out.push_back(std::move(*w));
                         return {};
                       });
  if (!read) return errs::Fail(read.error());
  return out;
}

}  // namespace

errs::Result<std::vector<Watchlist>> GetWatchlists(db::Context& ctx, Cache& cache,
                                                   bool filterByPublic) {
  auto& kept = filterByPublic ? cache.publicOnly : cache.all;
  if (kept) return *kept;
  auto read = readWatchlists(ctx, filterByPublic);
  if (!read) return read;  // a failed read leaves the cache empty for a later try
  kept = *read;
  return read;
}

}  // namespace stages::watchlists

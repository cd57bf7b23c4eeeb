// Watchlists as the run reads them: public ones or all, each kind once.
#include "ds/watchlists/watchlists.h"

#include "ds/rows.h"
#include "ds/watchlists/labels.h"

namespace ds::watchlists {
namespace {


errs::Result<std::vector<Watchlist>> readWatchlists(Context& ctx, bool filterByPublic) {
  Doc filter;
  if (filterByPublic) filter.Append("access_control", "public");
  std::vector<Watchlist> out;
  auto read = ReadRows(ctx, ctx.client.collection("watchlist_db", "watchlist_collection"),
                       Query::Find(std::move(filter)), RowRule::FailWithError(labels::kGetWatchlists),
                       [&](const View& doc) -> errs::Result<void> {
                         auto w = DecodeWatchlist(doc);
                         if (!w) return errs::Fail(w.error());
                         out.push_back(std::move(*w));
                         return {};
                       });
  if (!read) return errs::Fail(read.error());
  return out;
}

}  // namespace

errs::Result<std::vector<Watchlist>> GetWatchlists(Context& ctx, bool filterByPublic) {
  auto& cache = filterByPublic ? ctx.state.publicWatchlists : ctx.state.allWatchlists;
  if (cache) return *cache;
  auto read = readWatchlists(ctx, filterByPublic);
  if (!read) return read;  // a failed read leaves the cache empty for a later try
  cache = *read;
  return read;
}

}  // namespace ds::watchlists

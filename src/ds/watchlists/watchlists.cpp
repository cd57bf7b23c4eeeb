// Watchlists as the run reads them: public ones or all, each kind once.
#include "ds/watchlists/watchlists.h"

namespace ds::watchlists {
namespace {

constexpr const char* kLabel = "watchlists.GetWatchlists";

errs::Result<std::vector<Watchlist>> readWatchlists(Context& ctx, bool filterByPublic) {
  Doc filter;
  if (filterByPublic) filter.Append("access_control", "public");
  auto cursor = ctx.client.collection("watchlist_db", "watchlist_collection").Find(filter);
  if (!cursor) return std::unexpected(errs::GetDBQueryError(kLabel, cursor.error()));
  std::vector<Watchlist> out;
  View doc(nullptr);
  while (cursor->Next(&doc)) {
    auto w = DecodeWatchlist(doc);
    if (!w) return std::unexpected(errs::GetDBQueryDecodeError(kLabel, w.error()));
    out.push_back(std::move(*w));
  }
  if (auto err = cursor->Error()) return std::unexpected(errs::GetDBCursorError(kLabel, *err));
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

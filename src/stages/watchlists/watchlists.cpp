// Watchlists as the run reads them: public ones or all, each kind once.
#include "stages/watchlists/watchlists.h"

#include "db/rows.h"
#include "stages/watchlists/labels.h"

namespace stages::watchlists {
namespace {

db::Collection watchlistCollection(db::Context& ctx) {
  return ctx.client.collection("watchlist_db", "watchlist_collection");
}

errs::Result<std::vector<Watchlist>> readWatchlists(db::Context& ctx, bool filterByPublic) {
  db::Doc filter;
  if (filterByPublic) filter.Append("access_control", "public");
  std::vector<Watchlist> out;
  auto read = db::ReadRows(ctx, watchlistCollection(ctx),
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

errs::Result<Watchlist> FindWatchlist(db::Context& ctx, Cache& cache, const std::string& title) {
  // Both answer with the first stored watchlist of that title, in the
  // collection's order.
  if (cache.all) {
    for (const Watchlist& w : *cache.all) {
      if (w.Title == title) return w;
    }
    return errs::Fail(errs::Plain("no documents in result"));
  }
  if (auto kept = cache.byTitle.find(title); kept != cache.byTitle.end()) return kept->second;
  auto doc = watchlistCollection(ctx).FindOne(db::Doc().Append("title", title));
  if (!doc) return errs::Fail(doc.error());
  auto w = DecodeWatchlist(db::View(doc->get()));
  if (w) cache.byTitle.emplace(title, *w);
  return w;
}

}  // namespace stages::watchlists

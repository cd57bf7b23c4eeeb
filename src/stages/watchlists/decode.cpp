// Decoding of stored watchlist documents.
#include <fmt/format.h>

#include "stages/watchlists/watchlists.h"

namespace stages::watchlists {
namespace {

// An absent "items" gives no items; every present element must be a document with a string
// "item_id", else the whole watchlist fails.
errs::Result<std::vector<WatchlistItem>> decodeItems(const db::View& doc) {
  auto items = doc.Sub("items");
  if (!items) return errs::Fail(items.error());
  std::vector<WatchlistItem> out;
  if (!*items) return out;
  for (const db::Element& e : **items) {
    if (!e.IsDocument()) {
      return errs::Fail(
          errs::Plain(fmt::format("field \"items\": element {} is not a document", e.Key())));
    }
    auto item = e.Sub();
    // A failed or null sub-document read is reported without the reader's own reason.
    if (!item || !item->get()) return errs::Fail(errs::Plain("corrupt item"));
    auto id = item->String("item_id");
    if (!id) return errs::Fail(id.error());
    out.push_back(WatchlistItem{std::move(*id)});
  }
  return out;
}

}  // namespace

// Fields are read in the order category, title, criteria, items; the first that fails gives the
// error, and no partial watchlist is returned.
errs::Result<Watchlist> DecodeWatchlist(const db::View& doc) {
  Watchlist w;
  auto category = doc.String("category");
  if (!category) return errs::Fail(category.error());
  auto title = doc.String("title");
  if (!title) return errs::Fail(title.error());
  auto criteria = doc.Strings("criteria");
  if (!criteria) return errs::Fail(criteria.error());
  auto items = decodeItems(doc);
  if (!items) return errs::Fail(items.error());
  return Watchlist{std::move(*category), std::move(*title), std::move(*criteria), std::move(*items)};
}

}  // namespace stages::watchlists

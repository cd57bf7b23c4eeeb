// Decoding of stored watchlist documents.
#include <fmt/format.h>

#include "ds/watchlists/watchlists.h"

namespace ds::watchlists {
namespace {

// A missing "items" field, or one the iterator cannot open, gives an empty list. An element that
// is not a document fails and names its array key, such as "2". Each item contributes only its
// "item_id", in array order.
errs::Result<std::vector<WatchlistItem>> decodeItems(const View& doc) {
  auto items = doc.Sub("items");
  if (!items) return std::unexpected(items.error());
  std::vector<WatchlistItem> out;
  bson_iter_t it;
  if (!*items || !bson_iter_init(&it, (*items)->get())) return out;
  while (bson_iter_next(&it)) {
    if (bson_iter_type(&it) != BSON_TYPE_DOCUMENT) {
      return std::unexpected(errs::Plain(
          fmt::format("field \"items\": element {} is not a document", bson_iter_key(&it))));
    }
    uint32_t len = 0;
    const uint8_t* data = nullptr;
    bson_iter_document(&it, &len, &data);
    bson_t item;
    // bson_init_static borrows the outer document's bytes without copying them, so item is only
    // valid while doc is.
    if (!bson_init_static(&item, data, len)) return std::unexpected(errs::Plain("corrupt item"));
    auto id = View(&item).String("item_id");
    if (!id) return std::unexpected(id.error());
    out.push_back(WatchlistItem{std::move(*id)});
  }
  return out;
}

}  // namespace

// Each failure returns at once, so the error comes from the first field that fails, in the order
// category, title, criteria, items.
errs::Result<Watchlist> DecodeWatchlist(const View& doc) {
  Watchlist w;
  auto category = doc.String("category");
  if (!category) return std::unexpected(category.error());
  auto title = doc.String("title");
  if (!title) return std::unexpected(title.error());
  auto criteria = doc.Strings("criteria");
  if (!criteria) return std::unexpected(criteria.error());
  auto items = decodeItems(doc);
  if (!items) return std::unexpected(items.error());
  return Watchlist{std::move(*category), std::move(*title), std::move(*criteria), std::move(*items)};
}

}  // namespace ds::watchlists

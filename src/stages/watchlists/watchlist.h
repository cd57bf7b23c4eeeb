// Watchlist records as stored in watchlist_db/watchlist_collection.
#pragma once

#include <string>
#include <vector>

namespace stages::watchlists {

struct WatchlistItem {
  std::string ID;  // "item_id"
};

struct Watchlist {
  std::string Category;               // "category"
  std::string Title;                  // "title"
  std::vector<std::string> Criteria;  // "criteria"
  std::vector<WatchlistItem> Items;   // "items"
};

}  // namespace stages::watchlists

// The steps of the populations-of-interest stage, declared for the stage and
// its tests. The lookups come in a table so that tests can check the walk's
// decisions without a database.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "ds/activities/activities.h"
#include "ds/context.h"
#include "ds/poi/poi.h"
#include "ds/watchlists/watchlist.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "records/catalogue.h"

namespace ds::poi {

using Names = std::vector<std::string>;
using Observed = std::map<std::string, activities::ObservedActivity>;
using NameLookup = std::function<errs::Result<Names>(Context&, const std::string&)>;
using ListLookup = std::function<errs::Result<Names>(Context&, const Names&)>;
using ObservedLookup =
    std::function<errs::Result<Observed>(Context&, const records::Catalogue&, const Names&)>;
using CountLookup = std::function<errs::Result<int64_t>(Context&, const Names&)>;

// Every query the stage forms and measures populations with.
struct Lookups {
  NameLookup usersWithLabel, usersWithPeerGroup, usersWithDepartment, usersFromWatchlist;
  NameLookup ipsFromZoneName, ipsFromZoneRegex, assetsWithLabel;
  ListLookup ipsFromHostList, monitoredUsers;
  std::function<errs::Result<Names>(Context&, const Names&)> monitoredAssets;
  std::function<errs::Result<Names>(const std::vector<watchlists::WatchlistItem>&)>
      assetsFromWatchlistItems;
  std::function<errs::Result<std::vector<watchlists::Watchlist>>(Context&, bool)> watchlists;
  ObservedLookup observedByUsers, observedByHosts;
  CountLookup countByUsers, countByIPs;
};

// The lookups of the inventory, activity and notable modules.
Lookups RealLookups();

// What one walk over the configured populations carries along.
struct Walk {
  Context& ctx;
  const records::Catalogue& risk;
  const Lookups& lookups;
  // poiTypeToItemGetter: lower-case type to the lookup of its first search term.
  std::map<std::string, NameLookup> getters;
  Results results;
  bool processedAllWatchlists = false;
};

Walk newWalk(Context& ctx, const records::Catalogue& risk, const Lookups& lookups);

// The stage's walk over the configured populations, in configuration order.
errs::StageResult<Results> load(Walk& walk);

// Whether the population at position `i` (from 0) is to be processed.
bool validateConfigPopulation(logging::Logger& log, size_t i, const std::string& popType,
                              const std::string& popDisplayName, bool processedAllWatchlists);
bool hasSearchTerms(logging::Logger& log, const config::PopulationOfInterest& population);
bool hasItems(logging::Logger& log, const config::PopulationOfInterest& population);

// The members of a configured population and their category.
struct PopulationItems {
  Names items;
  std::string category;  // "users" or "entities"
};
errs::Result<PopulationItems> getPopulationItems(Walk& walk, const std::string& popType,
                                                 const config::PopulationOfInterest& population);
// The failure for a lower-case type whose members the stage cannot look up
// (`configuredType` as written); nullopt for the types it knows.
std::optional<errs::Error> unsupportedType(const std::string& popType,
                                           const std::string& configuredType);

// Expands a configured "all" or "public" watchlist population.
std::optional<errs::Fatal> expandWatchlists(Walk& walk, bool filterByPublic);

// Measures one population and stores its row under `id`; a failed measure
// ends the run.
std::optional<errs::Fatal> addPopulationOfInterest(Walk& walk, const std::string& id,
                                                   const std::string& popType,
                                                   const std::string& poiCategory,
                                                   const Names& itemList);

int64_t countItems(const Names& itemList);
// The share of use cases that the coverage rows show with an activity found.
double coverageShare(const std::vector<activities::Coverage>& rows, logging::Logger& log);
double getCoverage(const records::Catalogue& risk, const Observed& observed,
                   logging::Logger& log);

// Helpers on names.
std::string lowerCase(const std::string& text);
bool isIPAddress(const std::string& text);
Names firstOccurrences(const Names& items);

}  // namespace ds::poi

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

#include "catalogue/catalogue.h"
#include "db/context.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "settings/settings.h"
#include "stages/activities/activities.h"
#include "stages/hosts/hosts.h"
#include "stages/notables/notables.h"
#include "stages/populations/populations.h"
#include "stages/watchlists/watchlist.h"

namespace stages::populations {

using Names = std::vector<std::string>;
using Observed = std::map<std::string, activities::ObservedActivity>;
using NameLookup = std::function<errs::Result<Names>(db::Context&, const std::string&)>;
using ListLookup = std::function<errs::Result<Names>(db::Context&, const Names&)>;
// Table lookups: each reads the window's documents of the given members once
// (a query over all of them where they fit one "$in", else every document,
// the caller dropping non-members) and hands each document to the row sink.
// The first list is of the window's dated collections to read.
using ObservedTable = std::function<errs::Result<void>(db::Context&, const Names&, const Names&,
                                                       const activities::MemberSums&)>;
using CountTable =
    std::function<errs::Result<void>(db::Context&, const Names&, const Names&, const notables::MemberCount&)>;
using MonitoredTable = std::function<errs::Result<Names>(db::Context&, const Names&, const Names&)>;
using HostAddress = hosts::HostAddress;
using HostAddressTable = std::function<errs::Result<std::vector<HostAddress>>(db::Context&, const Names&)>;

// Every query the stage forms and measures populations with.
struct Lookups {
  NameLookup usersWithLabel, usersWithPeerGroup, usersWithDepartment, usersFromWatchlist;
  NameLookup ipsFromZoneName, ipsFromZoneRegex, assetsWithLabel;
  std::function<errs::Result<Names>(const std::vector<watchlists::WatchlistItem>&)>
      assetsFromWatchlistItems;
  std::function<errs::Result<std::vector<watchlists::Watchlist>>(db::Context&, bool)> watchlists;
  // The users of a watchlist already read (by `watchlists`).
  std::function<errs::Result<Names>(db::Context&, const watchlists::Watchlist&)> usersOfWatchlist;
  ListLookup ipsFromHostList;
  // The window's dated collections the tables read: of sessions and of
  // asset sequences. The run aborts when they cannot be listed.
  std::function<errs::Result<Names>(db::Context&)> sessionCollections, assetSequenceCollections;
  // The tables: the members among the names that are monitored, each once.
  MonitoredTable monitoredUsers, monitoredAssets;
  HostAddressTable hostAddresses;
  ObservedTable observedByUsers, observedByHosts;
  CountTable countByUsers, countByIPs;
};

// The lookups of the inventory, activity and notable modules, the tables
// read from what the passes kept.
Lookups RealLookups(const Kept& kept);

// A population formed by the walk, measured once every population is formed.
struct Formed {
  std::string id, popType, category;
  Names names;  // each once, in first-occurrence order
};

// What one walk over the configured populations carries along.
struct Walk {
  db::Context& ctx;
  const catalogue::Catalogue& catalogue;
  const Lookups& lookups;
  // poiTypeToItemGetter: lower-case type to the lookup of its first search term.
  std::map<std::string, NameLookup> getters;
  Results results;
  bool processedAllWatchlists = false;
  std::vector<Formed> formed;
};

Walk newWalk(db::Context& ctx, const catalogue::Catalogue& catalogue, const Lookups& lookups);

// The stage's walk over the configured populations, in configuration order.
errs::Result<Results> load(Walk& walk);

// Whether the population at position `i` (from 0) is to be processed.
bool validateConfigPopulation(logging::Logger& log, size_t i, const std::string& popType,
                              const std::string& popDisplayName, bool processedAllWatchlists);
bool hasSearchTerms(logging::Logger& log, const settings::PopulationOfInterest& population);
bool hasItems(logging::Logger& log, const settings::PopulationOfInterest& population);

// The members of a configured population and their category.
struct PopulationItems {
  Names items;
  std::string category;  // "users" or "entities"
};
errs::Result<PopulationItems> getPopulationItems(Walk& walk, const std::string& popType,
                                                 const settings::PopulationOfInterest& population);
// The failure for a lower-case type whose members the stage cannot look up
// (`configuredType` as written); nullopt for the types it knows.
std::optional<errs::Error> unsupportedType(const std::string& popType,
                                           const std::string& configuredType);

// Expands a configured "all" or "public" watchlist population.
errs::Result<void> expandWatchlists(Walk& walk, bool filterByPublic);

// Takes one population in, to be measured with the others.
void addPopulationOfInterest(Walk& walk, const std::string& id, const std::string& popType,
                             const std::string& poiCategory, const Names& itemList);

// Measures the formed populations in walk order from tables gathered once
// over all their members, each table when the first population needs it,
// and stores each row under its identifier. A table that cannot be had fails
// the first population needing it; no later row is stored.
errs::Result<void> measurePopulations(Walk& walk);

// The share of use cases that the coverage rows show with an activity found.
double coverageShare(const std::vector<activities::Coverage>& rows, logging::Logger& log);
double getCoverage(const catalogue::Catalogue& catalogue, const Observed& observed,
                   logging::Logger& log);

}  // namespace stages::populations

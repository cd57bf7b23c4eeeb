// The populations-of-interest stage: the walk over the configured populations.
#include "catalogue/names.h"
#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

// Both display names are compared after lower-casing, so "All" or "PUBLIC" also count; such a
// watchlist stands for a whole set of watchlists rather than one title.
bool isWatchlistExpansion(const std::string& popType, const std::string& popDisplayName) {
  return popType == "watchlist" && (popDisplayName == "all" || popDisplayName == "public");
}

// One configured population: expanded, measured, or skipped with a logged line.
errs::Result<void> processPopulation(Walk& walk, size_t i,
                                     const settings::PopulationOfInterest& population) {
  logging::Logger& log = walk.ctx.log;
  // Populations are numbered from 1 in the log, while validateConfigPopulation receives the index
  // from 0.
  log.Infof("Processing Population of Interest: {}, {}", i + 1, population.DisplayName);
  std::string popType = catalogue::LowerCase(population.Type);
  std::string popDisplayName = catalogue::LowerCase(population.DisplayName);
  // A population that fails validation is skipped without an error; the flag passed in tells the
  // check whether an expansion of all watchlists has already run.
  if (!validateConfigPopulation(log, i, popType, popDisplayName, walk.processedAllWatchlists)) {
    return {};
  }
  if (isWatchlistExpansion(popType, popDisplayName)) {
    auto expanded = expandWatchlists(walk, popDisplayName == "public");
    // The flag is set even when the expansion fails, and that failure is returned, so load stops
    // walking at this population.
    walk.processedAllWatchlists = true;
    return expanded;
  }
  auto items = getPopulationItems(walk, popType, population);
  // A population whose items cannot be found is logged at Info and skipped; the walk goes on with
  // the next one.
  if (!items) {
    log.Info(items.error().text);
    return {};
  }
  // The category, "users" or "entities", decides later whether measureUsers or measureEntities
  // measures this population.
  addPopulationOfInterest(walk, popDisplayName, popType, items->category, items->items);
  return {};
}

}  // namespace

Walk newWalk(db::Context& ctx, const catalogue::Catalogue& catalogue, const Lookups& lookups) {
  Walk walk{ctx, catalogue, lookups, {}, {}, false, {}};
  // The keys are the lower-cased types fromGetter looks up; list and hostlist need no entry, being
  // handled without a getter.
  walk.getters = {
      {"watchlist", lookups.usersFromWatchlist}, {"department", lookups.usersWithDepartment},
      {"group", lookups.usersWithPeerGroup},     {"userlabel", lookups.usersWithLabel},
      {"zone", lookups.ipsFromZoneName},         {"regex", lookups.ipsFromZoneRegex},
  };
  return walk;
}

errs::Result<Results> load(Walk& walk) {
  const auto& populations = walk.ctx.conf.Customer.PopulationsOfInterest;
  // A population that fails while formed ends the walk there; those formed
  // before it are still measured, and a failing measure among them comes
  // first, as it would in walk order.
  errs::Result<void> walked;
  // The loop stops at the first population that fails, since `walked` then tests false.
  for (size_t i = 0; i < populations.size() && walked; ++i) {
    walked = processPopulation(walk, i, populations[i]);
  }
  if (auto measured = measurePopulations(walk); !measured) return errs::Fail(measured.error());
  // A failed walk returns its error and drops the results, even when measuring what was formed
  // succeeded.
  if (!walked) return errs::Fail(walked.error());
  return std::move(walk.results);
}

// The same validation as the walk, run without any lookup, with its own watchlist flag mirroring
// walk.processedAllWatchlists; before(i) runs ahead of each population's checks.
void CheckPopulations(const settings::Settings& conf, logging::Logger& log,
                      const std::function<void(size_t)>& before) {
  const auto& populations = conf.Customer.PopulationsOfInterest;
  bool processedAllWatchlists = false;
  for (size_t i = 0; i < populations.size(); ++i) {
    before(i);
    const settings::PopulationOfInterest& population = populations[i];
    std::string popType = catalogue::LowerCase(population.Type);
    std::string popDisplayName = catalogue::LowerCase(population.DisplayName);
    if (!validateConfigPopulation(log, i, popType, popDisplayName, processedAllWatchlists)) continue;
    if (isWatchlistExpansion(popType, popDisplayName)) {
      processedAllWatchlists = true;
    } else if (auto why = unsupportedType(popType, population.Type)) {
      // Here an unsupported type is a warning, whereas the walk logs the same text at Info when it
      // skips the population.
      log.Warn(why->text);
    } else if (popType == "list") {
      // The check's result is ignored here; nothing later in this loop depends on it.
      hasItems(log, population);
    } else {
      hasSearchTerms(log, population);
    }
  }
}

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue, const Kept& kept) {
  // The lookups RealLookups builds capture `kept` by reference, so the passes' tables must outlive
  // this call.
  const Lookups lookups = RealLookups(kept);
  Walk walk = newWalk(ctx, catalogue, lookups);
  return load(walk);
}

}  // namespace stages::populations

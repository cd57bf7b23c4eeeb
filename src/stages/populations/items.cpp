// The members of a configured population, by its lower-case type.
#include <fmt/format.h>

#include <set>

#include "stages/populations/labels.h"
#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

// Every failure built through fail carries this label; processPopulation only logs such a
// failure's text and skips the population, so none of them ends the walk.
constexpr const char* kGetItems = labels::kGetItems;

errs::Result<PopulationItems> fail(const std::string& text) {
  return errs::Fail(errs::GetError(kGetItems, text));
}

// A lookup's failure, wrapped once for this stage.
errs::Result<PopulationItems> fromLookup(errs::Result<Names> found, const char* category) {
  // The lookup's error becomes the cause under an empty text with the kGetPopulationItems label; a
  // found list is kept whole with the category the caller chose.
  if (!found) return errs::Fail(errs::GetError(labels::kGetPopulationItems, "", found.error()));
  return PopulationItems{std::move(*found), category};
}

// Only the first search term names the group, label, department or zone.
errs::Result<PopulationItems> fromGetter(Walk& walk, const std::string& popType,
                                         const settings::PopulationOfInterest& population,
                                         const char* category) {
  // newWalk registers a getter for each of group, userlabel, department, zone and regex, the types
  // routed here; front() is only reached after hasSearchTerms has passed, so at least one term
  // exists.
  const NameLookup& getter = walk.getters.at(popType);
  return fromLookup(getter(walk.ctx, population.SearchTerms.front()), category);
}

}  // namespace

errs::Result<PopulationItems> getPopulationItems(Walk& walk, const std::string& popType,
                                                 const settings::PopulationOfInterest& population) {
  logging::Logger& log = walk.ctx.log;
  // A list population needs no lookup: its configured items are taken as the users themselves.
  if (popType == "list") {
    if (!hasItems(log, population)) return fail("poiTypeList has no items");
    return PopulationItems{population.Items, "users"};
  }
  if (popType == "watchlist") {
    if (!hasSearchTerms(log, population)) {
      // This message is built with errs::Plain and its own prefix rather than through fail, so it
      // carries no "Error: <label>" form.
      return errs::Fail(errs::Plain("poi.getItems: poiTypeWatchlist has no search terms"));
    }
    return PopulationItems{population.SearchTerms, "users"};
  }
  if (popType == "group" || popType == "userlabel" || popType == "department") {
    if (!hasSearchTerms(log, population)) {
      return fail("poiTypeUserLabel/poiTypeGroup/poiTypeDepartment has no search terms");
    }
    // Only the first term is looked up, so extra search terms of these types are ignored.
    return fromGetter(walk, popType, population, "users");
  }
  if (popType == "zone" || popType == "regex") {
    if (!hasSearchTerms(log, population)) {
      return fail("poiTypeZone/poiTypeZoneRegex has no search terms");
    }
    return fromGetter(walk, popType, population, "entities");
  }
  // Unlike the types above, a host list hands all of its search terms to the lookup at once.
  if (popType == "hostlist") {
    if (!hasSearchTerms(log, population)) return fail("poiTypeHostlist has no search terms");
    return fromLookup(walk.lookups.ipsFromHostList(walk.ctx, population.SearchTerms), "entities");
  }
  // Every type handled above is one of kSupported's, so any type reaching here makes
  // unsupportedType return an error for value() to take.
  return errs::Fail(unsupportedType(popType, population.Type).value());
}

std::optional<errs::Error> unsupportedType(const std::string& popType,
                                           const std::string& configuredType) {
  static const std::set<std::string> kSupported{"list",       "watchlist", "group", "userlabel",
                                                "department", "zone",      "regex", "hostlist"};
  // CheckPopulations calls this too, so a type it warns of before the run is the same one the walk
  // later skips, with the same text.
  if (kSupported.contains(popType)) return std::nullopt;
  if (popType == "iplist") return errs::GetError(kGetItems, "POI type IPList is not supported");
  if (popType == "iprange") return errs::GetError(kGetItems, "POI type IPRange is not supported");
  // The message names the type as configured rather than lower-cased, e.g. a configured "IpSet"
  // gives "Unsupported population of interest type, IpSet, so skipping it".
  return errs::GetError(
      kGetItems,
      fmt::format("Unsupported population of interest type, {}, so skipping it", configuredType));
}

}  // namespace stages::populations

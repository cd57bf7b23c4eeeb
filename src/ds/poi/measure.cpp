// Measuring one population: members, monitored members, notables, coverage.
#include <fmt/format.h>

#include "ds/poi/steps.h"
#include "records/coverage.h"

namespace ds::poi {
namespace {

// This label prefixes every failure this file composes.
constexpr const char* kLabel = "poi.addPopulationOfInterest";

// The Fatal's text reads "Could not get <what> for population of interest <popType>", followed by
// the cause.
errs::Fatal measureFailed(const std::string& what, const std::string& popType,
                          const errs::Error& cause) {
  return errs::Fatal{
      errs::GetError(kLabel, fmt::format("Could not get {} for population of interest {}", what,
                                         popType),
                     cause)
          .text};
}

// The row collects the counts, and the observed table is kept apart for the coverage calculation
// made after measuring.
struct Measures {
  PopulationOfInterest row;
  Observed observed;
};

// A name repeated across the chunks the lookups cut the list into would have
// its sessions and notables counted once per chunk, so each name goes once.
errs::StageResult<Measures> measureUsers(Walk& walk, const std::string& popType,
                                         const Names& names) {
  Measures m;
  // Observed activities, monitored users and the notable count run in that order; the first
  // failure returns, and the lookups after it are not run.
  auto observed = walk.lookups.observedByUsers(walk.ctx, walk.risk, names);
  if (!observed) return std::unexpected(measureFailed("observed activities", popType, observed.error()));
  m.observed = std::move(*observed);
  m.row.Active = countItems(names);
  auto monitored = walk.lookups.monitoredUsers(walk.ctx, names);
  if (!monitored) return std::unexpected(measureFailed("monitored users", popType, monitored.error()));
  // Monitored is the number of names the lookup returns.
  m.row.Monitored = int64_t(monitored->size());
  auto count = walk.lookups.countByUsers(walk.ctx, names);
  if (!count) {
    return std::unexpected(measureFailed("notables count by users", popType, count.error()));
  }
  m.row.Count = *count;
  return m;
}

// The addresses whose notables concern the members: members that are
// addresses already count as they are; host names count through the
// addresses mapped to them.
errs::StageResult<Names> memberAddresses(Walk& walk, const std::string& popType,
                                         const Names& names) {
  Names addresses;
  Names hostNames;
  // Members are split by isIPAddress, and the host-to-IP lookup runs only when at least one host
  // name is present.
  for (const std::string& name : names) (isIPAddress(name) ? addresses : hostNames).push_back(name);
  if (!hostNames.empty()) {
    auto mapped = walk.lookups.ipsFromHostList(walk.ctx, hostNames);
    if (!mapped) {
      return std::unexpected(measureFailed("IP list from Host List", popType, mapped.error()));
    }
    addresses.insert(addresses.end(), mapped->begin(), mapped->end());
  }
  // firstOccurrences drops repeats and keeps the first one, so an address that is both a member
  // and mapped from a member host is counted once.
  return firstOccurrences(addresses);
}

errs::StageResult<Measures> measureEntities(Walk& walk, const std::string& popType,
                                            const Names& names) {
  Measures m;
  // Active is the size of the list, which addPopulationOfInterest has already reduced to one
  // occurrence per name.
  m.row.Active = int64_t(names.size());
  auto observed = walk.lookups.observedByHosts(walk.ctx, walk.risk, names);
  if (!observed) return std::unexpected(measureFailed("observed activities", popType, observed.error()));
  m.observed = std::move(*observed);
  auto monitored = walk.lookups.monitoredAssets(walk.ctx, names);
  if (!monitored) return std::unexpected(measureFailed("monitored assets", popType, monitored.error()));
  m.row.Monitored = int64_t(monitored->size());
  auto addresses = memberAddresses(walk, popType, names);
  if (!addresses) return std::unexpected(addresses.error());
  // With no addresses the IP count is skipped, and Count keeps the value the row was constructed
  // with.
  if (addresses->empty()) return m;
  auto count = walk.lookups.countByIPs(walk.ctx, *addresses);
  if (!count) return std::unexpected(measureFailed("notables count by IPs", popType, count.error()));
  m.row.Count = *count;
  return m;
}

}  // namespace

std::optional<errs::Fatal> addPopulationOfInterest(Walk& walk, const std::string& id,
                                                   const std::string& popType,
                                                   const std::string& poiCategory,
                                                   const Names& itemList) {
  walk.ctx.log.Debugf("Adding POI with item list of size {}", itemList.size());
  // Names are reduced to their first occurrences before either measure function sees them.
  Names names = firstOccurrences(itemList);
  // Any category other than "users" is measured as entities.
  auto measured = poiCategory == "users" ? measureUsers(walk, popType, names)
                                         : measureEntities(walk, popType, names);
  if (!measured) return measured.error();
  PopulationOfInterest row = measured->row;
  row.Type = poiCategory;
  row.Name = id;
  // Coverage is computed from the run's risk catalogue and this population's observed activities.
  row.Coverage = getCoverage(walk.risk, measured->observed, walk.ctx.log);
  // A later population with the same identifier replaces the earlier one.
  walk.results.PopulationsOfInterest[id] = row;
  return std::nullopt;
}

double coverageShare(const std::vector<activities::Coverage>& rows, logging::Logger& log) {
  int64_t found = 0;
  // A coverage row counts as found when its ActivitiesFound is not empty; for example, 3 such rows
  // out of 4 call Calculate(3, 4, log).
  for (const activities::Coverage& row : rows) found += row.ActivitiesFound.empty() ? 0 : 1;
  return records::coverage::Calculate(found, int64_t(rows.size()), log);
}

double getCoverage(const records::Catalogue& risk, const Observed& observed,
                   logging::Logger& log) {
  // The coverage rows come from activities::GetCoverageStats, and coverageShare reduces them to
  // one share.
  return coverageShare(activities::GetCoverageStats(risk, observed), log);
}

}  // namespace ds::poi

// Measuring the populations: members, monitored members, notables, coverage,
// each read from tables gathered once over every population's members.
#include <fmt/format.h>

#include <algorithm>

#include "catalogue/coverage.h"
#include "catalogue/names.h"
#include "stages/assets/assets.h"
#include "stages/members/members.h"
#include "stages/populations/labels.h"
#include "stages/populations/steps.h"
#include "stages/populations/tables.h"

namespace stages::populations {
namespace {


// Every measuring failure is fatal and ends the run; e.g. what "monitored users" with popType
// "group" gives "Could not get monitored users for population of interest group", with the
// lookup's error as cause.
errs::Error measureFailed(const std::string& what, const std::string& popType,
                          const errs::Error& cause) {
  return errs::Fatal(
      errs::GetError(labels::kAddPopulationOfInterest, fmt::format("Could not get {} for population of interest {}", what,
                                         popType),
                     cause));
}

// Names in first-occurrence order over several lists.
Names unionOf(const std::vector<const Names*>& lists) {
  // Lists are concatenated, then duplicates dropped, e.g. {a, b} and {b, c} give {a, b, c}.
  Names all;
  for (const Names* list : lists) all.insert(all.end(), list->begin(), list->end());
  return catalogue::UniqueInOrder(all);
}

// The tables, each gathered when the first population needs it, over the
// union of the members of every population that needs it.
class Tables {
 public:
  // Every member is interned before any table is read, so that each
  // table keeps the rows of every population's members.
  explicit Tables(Walk& walk) : walk_(walk), attribution_(walk.catalogue) {
    // ids is filled in walk.formed's order, so measurePopulations reads tables.ids[i] for
    // walk.formed[i].
    for (const Formed& p : walk.formed) {
      ids.push_back(members.InternAll(p.names));
      // Any category other than "users" is treated as entities.
      bool users = p.category == "users";
      (users ? userLists_ : entityLists_).push_back(&p.names);
      if (!users) {
        // A list with too many hosts stays out of the monitored-assets lookup; measureEntities
        // fails such a population before it would read that table.
        if (!assets::TooManyHosts(p.names.size())) assetLists_.push_back(&p.names);
        Names hosts;
        // One list per entity population, possibly empty, holding only the members that are not
        // addresses, the host names whose addresses Hosts looks up.
        for (const std::string& name : p.names) if (!members::IsIPAddress(name)) hosts.push_back(name);
        hostLists_.push_back(std::move(hosts));
      }
    }
  }

  // Shared by every table for interning; measurePopulations moves it into the results at the end,
  // so no table may be read after that.
  Members members;
  std::vector<MemberIds> ids;  // per formed population, as its names

  // sessions() runs before observed checks its cache, but listed keeps the listing, so the
  // collections are listed once; a failed listing is not kept and is tried again at the next call.
  errs::Result<const ObservedCounts*> ObservedUsers() {
    return observed(observedUsers_, walk_.lookups.observedByUsers, sessions(), userLists_);
  }
  errs::Result<const ObservedCounts*> ObservedHosts() {
    return observed(observedHosts_, walk_.lookups.observedByHosts, assetSequences(), entityLists_);
  }
  errs::Result<const MemberSet*> MonitoredUsers() {
    return monitored(monitoredUsers_, walk_.lookups.monitoredUsers, sessions(), userLists_);
  }
  errs::Result<const MemberSet*> MonitoredAssets() {
    return monitored(monitoredAssets_, walk_.lookups.monitoredAssets, assetSequences(), assetLists_);
  }
  errs::Result<const NotableCounts*> UserNotables() {
    return counts(userNotables_, walk_.lookups.countByUsers, unionOf(userLists_));
  }

  // A failure is kept: every population holding host names fails with it.
  errs::Result<const HostAddresses*> Hosts() {
    // hostsDone_ is set before the lookup, so a failed lookup is never repeated: its error stays
    // in hostsFailure_ for every later call.
    if (!hostsDone_) {
      hostsDone_ = true;
      std::vector<const Names*> lists;
      for (const Names& h : hostLists_) lists.push_back(&h);
      auto rows = walk_.lookups.hostAddresses(walk_.ctx, unionOf(lists));
      if (!rows) {
        hostsFailure_ = rows.error();
      } else {
        for (const HostAddress& row : *rows) {
          // A host is interned even when its address failed, so the failure can be recorded
          // against its id.
          MemberId host = members.Intern(row.host);
          if (!row.address) {
            // A failure for one host fails only the populations that hold that host, through
            // AddressesOf, not the whole table.
            hosts_.Fail(host, row.address.error());
            continue;
          }
          hosts_.Add(host, members.Intern(*row.address));
          // Addresses are collected in row order and may repeat; AddressNotables removes repeats
          // before counting.
          hostAddresses_.push_back(*row.address);
        }
      }
    }
    if (hostsFailure_) return errs::Fail(*hostsFailure_);
    return &hosts_;
  }

  // Over every address an entity population can need: its members that are
  // addresses and the addresses of every host name (gathered first when
  // some population holds host names).
  errs::Result<const NotableCounts*> AddressNotables() {
    // Only a successful table is cached; a failed count is read again when another population
    // asks.
    if (addressNotables_) return &*addressNotables_;
    Names addresses;
    for (const Names* list : entityLists_) {
      for (const std::string& name : *list) if (members::IsIPAddress(name)) addresses.push_back(name);
    }
    bool anyHosts = std::any_of(hostLists_.begin(), hostLists_.end(),
                                [](const Names& h) { return !h.empty(); });
    // If Hosts fails, host addresses are just left out here: any population holding host names has
    // already failed on Hosts in measureEntities, so only address-only populations reach this
    // count.
    if (anyHosts && Hosts()) addresses.insert(addresses.end(), hostAddresses_.begin(), hostAddresses_.end());
    return counts(addressNotables_, walk_.lookups.countByIPs, catalogue::UniqueInOrder(addresses));
  }

 private:
  // Listed once, when a table first reads them.
  using Listed = errs::Result<const Names*>;
  Listed sessions() { return listed(sessions_, walk_.lookups.sessionCollections); }
  Listed assetSequences() { return listed(assetSequences_, walk_.lookups.assetSequenceCollections); }
  // Lists the collections on first use and keeps them; later calls return the kept list without
  // listing again.
  Listed listed(std::optional<Names>& kept, const std::function<errs::Result<Names>(db::Context&)>& list) {
    if (!kept) {
      auto names = list(walk_.ctx);
      if (!names) return errs::Fail(names.error());
      kept = std::move(*names);
    }
    return &*kept;
  }

  errs::Result<const ObservedCounts*> observed(std::optional<ObservedCounts>& table,
                                               const ObservedTable& lookup, const Listed& collections,
                                               const std::vector<const Names*>& lists) {
    // A table is built once over the union of the lists, so one lookup serves every population
    // that needs it.
    if (table) return &*table;
    if (!collections) return errs::Fail(collections.error());
    ObservedCounts t(attribution_);
    auto ok = lookup(walk_.ctx, **collections, unionOf(lists),
                     [&](const Names& values, const auto& sums) {
                       // Each document's member values are mapped to interned ids before their
                       // sums are added to the table.
                       t.AddSums(DocumentMembers(members, values), sums);
                     });
    if (!ok) return errs::Fail(ok.error());
    table = std::move(t);
    return &*table;
  }

  errs::Result<const MemberSet*> monitored(std::optional<MemberSet>& table,
                                           const MonitoredTable& lookup, const Listed& collections,
                                           const std::vector<const Names*>& lists) {
    if (table) return &*table;
    if (!collections) return errs::Fail(collections.error());
    auto names = lookup(walk_.ctx, **collections, unionOf(lists));
    if (!names) return errs::Fail(names.error());
    MemberSet t;
    for (const std::string& name : *names) {
      // Find rather than Intern: a name the lookup returns that belongs to no population is
      // dropped, so the set holds only member ids.
      if (auto id = members.Find(name)) t.Add(*id);
    }
    table = std::move(t);
    return &*table;
  }

  errs::Result<const NotableCounts*> counts(std::optional<NotableCounts>& table,
                                            const CountTable& lookup, const Names& names) {
    if (table) return &*table;
    // Notables are always counted over the session collections, for users and addresses alike.
    auto collections = sessions();
    if (!collections) return errs::Fail(collections.error());
    NotableCounts t;
    auto ok = lookup(walk_.ctx, **collections, names, [&](const Names& values, int64_t n) {
      t.Add(DocumentMembers(members, values), n);
    });
    if (!ok) return errs::Fail(ok.error());
    table = std::move(t);
    return &*table;
  }

  Walk& walk_;
  activities::Attribution attribution_;
  std::vector<const Names*> userLists_, entityLists_, assetLists_;
  std::vector<Names> hostLists_;
  std::optional<ObservedCounts> observedUsers_, observedHosts_;
  std::optional<MemberSet> monitoredUsers_, monitoredAssets_;
  std::optional<NotableCounts> userNotables_, addressNotables_;
  bool hostsDone_ = false;
  HostAddresses hosts_;
  Names hostAddresses_;
  std::optional<errs::Error> hostsFailure_;
  std::optional<Names> sessions_, assetSequences_;
};

// Measures one population; measurePopulations adds its type, name and coverage to row.
struct Measures {
  PopulationOfInterest row;
  Observed observed;
  std::vector<bool> monitored;  // beside the population's member ids
};

// Which of the population's members (`ids`, each once) the set holds.
std::vector<bool> flags(const MemberSet& set, const MemberIds& ids) {
  // out[i] tells whether ids[i] is monitored, aligned with the population's member ids.
  std::vector<bool> out(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) out[i] = set.Holds(ids[i]);
  return out;
}

errs::Result<Measures> measureUsers(Walk& walk, Tables& tables, const Formed& p,
                                         const MemberIds& ids) {
  Measures m;
  Population members(ids);
  m.monitored.resize(ids.size());
  // An empty population returns before any table is read, with monitored of size zero.
  if (p.names.empty()) return m;
  auto observed = tables.ObservedUsers();
  if (!observed) return errs::Fail(measureFailed("observed activities", p.popType, observed.error()));
  m.observed = (*observed)->For(members);
  m.row.Active = int64_t(p.names.size());  // each name once
  walk.ctx.log.Info("Getting monitored users");
  auto monitored = tables.MonitoredUsers();
  if (!monitored) return errs::Fail(measureFailed("monitored users", p.popType, monitored.error()));
  m.row.Monitored = (*monitored)->CountIn(members);
  // Kept per member beside the count, for the results' member rows.
  m.monitored = flags(**monitored, ids);
  auto count = tables.UserNotables();
  if (!count) return errs::Fail(measureFailed("notables count by users", p.popType, count.error()));
  m.row.Count = (*count)->For(members);
  return m;
}

errs::Result<Measures> measureEntities(Walk& walk, Tables& tables, const Formed& p,
                                            const MemberIds& ids) {
  Measures m;
  m.row.Active = int64_t(p.names.size());
  m.monitored.resize(ids.size());
  if (p.names.empty()) return m;
  Population members(ids);
  auto observed = tables.ObservedHosts();
  if (!observed) return errs::Fail(measureFailed("observed activities", p.popType, observed.error()));
  m.observed = (*observed)->For(members);
  // Checked after the observed counts are read, yet a population with too many hosts still fails
  // the whole run here.
  if (auto tooMany = assets::TooManyHosts(p.names.size())) {
    return errs::Fail(measureFailed("monitored assets", p.popType, *tooMany));
  }
  walk.ctx.log.Info("Getting monitored assets");
  auto monitored = tables.MonitoredAssets();
  if (!monitored) return errs::Fail(measureFailed("monitored assets", p.popType, monitored.error()));
  m.row.Monitored = (*monitored)->CountIn(members);
  m.monitored = flags(**monitored, ids);
  // Members that are addresses count as they are; host names count through
  // the addresses mapped to them.
  MemberIds addressMembers, hostMembers;
  // p.names[i] and ids[i] are aligned, so the split keeps each member's id; order within each part
  // follows the names.
  for (size_t i = 0; i < p.names.size(); ++i) {
    (members::IsIPAddress(p.names[i]) ? addressMembers : hostMembers).push_back(ids[i]);
  }
  MemberIds addresses = addressMembers;
  if (!hostMembers.empty()) {
    auto hosts = tables.Hosts();
    if (!hosts) return errs::Fail(measureFailed("IP list from Host List", p.popType, hosts.error()));
    // Address members are kept as they are and host members add their mapped addresses; a failure
    // here is reported like a failed host lookup.
    auto mapped = (*hosts)->AddressesOf(addressMembers, hostMembers);
    if (!mapped) return errs::Fail(measureFailed("IP list from Host List", p.popType, mapped.error()));
    addresses = std::move(*mapped);
  }
  // With no address to count, the count keeps its default and the address table is not read.
  if (addresses.empty()) return m;
  auto count = tables.AddressNotables();
  if (!count) return errs::Fail(measureFailed("notables count by IPs", p.popType, count.error()));
  m.row.Count = (*count)->For(Population(std::move(addresses)));
  return m;
}

}  // namespace

void addPopulationOfInterest(Walk& walk, const std::string& id, const std::string& popType,
                             const std::string& poiCategory, const Names& itemList) {
  walk.ctx.log.Debugf("Adding POI with item list of size {}", itemList.size());
  walk.formed.push_back({id, popType, poiCategory, catalogue::UniqueInOrder(itemList)});
}

errs::Result<void> measurePopulations(Walk& walk) {
  // Built only now, after every population has been formed, so the interning covers every member
  // before any table is read.
  Tables tables(walk);
  for (size_t i = 0; i < walk.formed.size(); ++i) {
    const Formed& p = walk.formed[i];
    auto measured = p.category == "users" ? measureUsers(walk, tables, p, tables.ids[i])
                                          : measureEntities(walk, tables, p, tables.ids[i]);
    if (!measured) return errs::Fail(measured.error());
    PopulationOfInterest row = measured->row;
    row.Type = p.category;
    row.Name = p.id;
    // An empty population reaches this point with default observed counts.
    row.Coverage = getCoverage(walk.catalogue, measured->observed, walk.ctx.log);
    // A later population with the same identifier replaces the earlier one.
    walk.results.PopulationsOfInterest[p.id] = row;
    // tables.ids[i] is moved out here, after its last use for this population; a repeated
    // identifier also replaces the earlier member rows.
    walk.results.CountedMembers[p.id] = RowMembers{std::move(tables.ids[i]), std::move(measured->monitored)};
  }
  // The interned names move only after the loop, since every table above still uses them.
  walk.results.MemberNames = std::move(tables.members);
  return {};
}

double coverageShare(const std::vector<activities::Coverage>& rows, logging::Logger& log) {
  int64_t found = 0;
  // A row counts once when it found at least one activity, e.g. three of four rows with activities
  // give Calculate(3, 4).
  for (const activities::Coverage& row : rows) found += row.ActivitiesFound.empty() ? 0 : 1;
  return catalogue::Calculate(found, int64_t(rows.size()), log);
}

double getCoverage(const catalogue::Catalogue& catalogue, const Observed& observed,
                   logging::Logger& log) {
  return coverageShare(activities::GetCoverageStats(catalogue, observed), log);
}

}  // namespace stages::populations

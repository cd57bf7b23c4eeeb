// An in-memory deployment behind the stage's lookups, recording every call,
// so that the walk's decisions can be checked without a database.
#pragma once

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/names.h"
#include "db/client.h"
#include "stages/populations/steps.h"

namespace stages::populations::testing {

// Each lookup built by Make answers from these tables. First, record notes the call as
// "name(args)" in calls. It fails with "boom" when that name is in failing.
struct Fake {
  std::map<std::string, Names> peerGroups, labels, departments, watchlistUsers;
  std::map<std::string, Names> zones, zoneRegexes, assetLabels, hostIPs;
  // This one set answers both monitoredUsers and monitoredAssets.
  std::set<std::string> monitored;          // users and assets alike
  // These are documents whose member field is a single name, keyed by that name, with their count.
  std::map<std::string, int64_t> notables;  // by user name or address
  // Notable documents whose member field is an array.
  std::vector<std::pair<Names, int64_t>> arrayNotables;
  // Sequences of users and assets alike: member field and counters.
  std::vector<std::pair<Names, std::vector<std::pair<std::string, int64_t>>>> sequences;
  // A host listed here adds an error pair to hostAddresses and is still looked up in hostIPs
  // afterwards.
  std::map<std::string, std::string> unreadableHosts;  // host: why its address cannot be read
  std::vector<watchlists::Watchlist> watchlists;
  std::set<std::string> failing;  // lookups that fail with "boom"
  // These are calls in the order they were made, with arguments joined by commas, e.g.
  // "peerGroup(sales)".
  std::vector<std::string> calls;

  // "name(a,b)": what was asked, in order.
  bool Called(const std::string& call) const {
    // This needs an exact match on the whole call text, arguments included.
    for (const auto& c : calls) if (c == call) return true;
    return false;
  }
  int CountCalls(const std::string& prefix) const {
    int n = 0;
    // The "(" stops one lookup name from matching a longer one, e.g. "zone" does not count
    // "zoneRegex(dmz)".
    for (const auto& c : calls) n += c.starts_with(prefix + "(") ? 1 : 0;
    return n;
  }

  // `risk` attributes the sequences' counters as the pass does.
  Lookups Make(const catalogue::Catalogue& catalogue) {
    // Every lambda captures this, so the Fake must outlive the Lookups. FakeRun builds fresh
    // Lookups from its own member on each Run.
    Lookups l;
    l.usersWithPeerGroup = byName("peerGroup", peerGroups);
    l.usersWithLabel = byName("userLabel", labels);
    l.usersWithDepartment = byName("department", departments);
    l.usersFromWatchlist = byName("usersFromWatchlist", watchlistUsers);
    l.ipsFromZoneName = byName("zone", zones);
    l.ipsFromZoneRegex = byName("zoneRegex", zoneRegexes);
    l.assetsWithLabel = byName("assetLabel", assetLabels);
    // Addresses are gathered in host order, and catalogue::UniqueInOrder then drops the repeats.
    // Unknown hosts add nothing and are not an error.
    l.ipsFromHostList = [this](db::Context&, const Names& hosts) -> errs::Result<Names> {
      if (auto e = record("ipsFromHostList", hosts)) return std::unexpected(*e);
      Names ips;
      for (const auto& h : hosts) {
        auto it = hostIPs.find(h);
        if (it != hostIPs.end()) ips.insert(ips.end(), it->second.begin(), it->second.end());
      }
      return catalogue::UniqueInOrder(ips);
    };
    // The whole call fails only through failing. An unreadable host adds a pair carrying its
    // error, so only populations holding that host fail on it.
    l.hostAddresses = [this](db::Context&, const Names& hosts) -> errs::Result<std::vector<HostAddress>> {
      if (auto e = record("hostAddresses", hosts)) return std::unexpected(*e);
      std::vector<HostAddress> pairs;
      for (const auto& h : hosts) {
        if (auto bad = unreadableHosts.find(h); bad != unreadableHosts.end()) {
          pairs.push_back({h, std::unexpected(errs::Plain(bad->second))});
        }
        auto it = hostIPs.find(h);
        if (it == hostIPs.end()) continue;
        for (const auto& ip : it->second) pairs.push_back({h, ip});
      }
      return pairs;
    };
    // The collection lists are fixed and are not recorded, so they never show up in calls.
    l.sessionCollections = [](db::Context&) -> errs::Result<Names> { return Names{"sessions"}; };
    l.assetSequenceCollections = [](db::Context&) -> errs::Result<Names> { return Names{"asset sequences"}; };
    // The collection names are ignored, and the names given are recorded with their repeats.
    l.monitoredUsers = [this](db::Context&, const Names&, const Names& names) {
      return pickMonitored("monitoredUsers", names);
    };
    l.monitoredAssets = [this](db::Context&, const Names&, const Names& names) {
      return pickMonitored("monitoredAssets", names);
    };
    // The IDs of the items are recorded and returned as they are. Putting this lookup in failing
    // makes every item-based asset watchlist unreadable.
    l.assetsFromWatchlistItems = [this](const std::vector<watchlists::WatchlistItem>& items)
        -> errs::Result<Names> {
      Names ids;
      for (const auto& item : items) ids.push_back(item.ID);
      if (auto e = record("assetsFromWatchlistItems", ids)) return std::unexpected(*e);
      return ids;
    };
    // A user watchlist is answered by its title from watchlistUsers, and recorded as
    // "usersOfWatchlist(title)".
    l.usersOfWatchlist = [this](db::Context& ctx, const watchlists::Watchlist& wl) {
      return byName("usersOfWatchlist", watchlistUsers)(ctx, wl.Title);
    };
    l.watchlists = [this](db::Context&, bool filterByPublic)
        -> errs::Result<std::vector<watchlists::Watchlist>> {
      // The flag only changes the recorded argument, "public" or "all". Every stored watchlist is
      // returned either way.
      if (auto e = record("watchlists", {filterByPublic ? "public" : "all"})) return std::unexpected(*e);
      return watchlists;
    };
    l.observedByUsers = observed("observedByUsers", catalogue);
    l.observedByHosts = observed("observedByHosts", catalogue);
    l.countByUsers = count("countByUsers");
    l.countByIPs = count("countByIPs");
    return l;
  }

 private:
  // The call is appended before the failure check, so a failing lookup still appears in calls.
  std::optional<errs::Error> record(const std::string& name, const Names& args) {
    calls.push_back(fmt::format("{}({})", name, fmt::join(args, ",")));
    if (failing.count(name)) return errs::Plain("boom");
    return std::nullopt;
  }

  NameLookup byName(const std::string& name, const std::map<std::string, Names>& table) {
    // The table is captured by reference to the member, so changes made before Run are seen. A
    // missing key gives empty Names, not an error.
    return [this, name, &table](db::Context&, const std::string& key) -> errs::Result<Names> {
      if (auto e = record(name, {key})) return std::unexpected(*e);
      auto it = table.find(key);
      return it == table.end() ? Names{} : it->second;
    };
  }

  errs::Result<Names> pickMonitored(const std::string& name, const Names& names) {
    if (auto e = record(name, names)) return std::unexpected(*e);
    Names out;
    // Repeats are dropped before the filter, so each monitored name comes back once, in
    // first-occurrence order.
    for (const auto& n : catalogue::UniqueInOrder(names)) if (monitored.count(n)) out.push_back(n);
    return out;
  }

  // Every sequence goes to the table, members or not, its counters summed
  // per activity, as the table a pass kept gives it.
  ObservedTable observed(const std::string& name, const catalogue::Catalogue& catalogue) {
    // The asked names are recorded but do not limit the rows: row gets every sequence. Counter
    // types the attribution marks kFiltered are dropped before summing.
    return [this, name, &catalogue](db::Context&, const Names&, const Names& names,
                               const activities::MemberSums& row) -> errs::Result<void> {
      if (auto e = record(name, names)) return std::unexpected(*e);
      const activities::Attribution attribution(catalogue);
      for (const auto& [field, counters] : sequences) {
        activities::ActivitySums sums;
        for (const auto& [type, n] : counters) {
          const int activity = attribution.Of(type);
          if (activity != activities::Attribution::kFiltered) activities::AddToActivity(sums, activity, n);
        }
        row(field, sums);
      }
      return {};
    };
  }

  // Single-member notables are reported as one-element fields, and array notables are reported as
  // stored. It is up to the stage which members each document counts for.
  CountTable count(const std::string& name) {
    return [this, name](db::Context&, const Names&, const Names& names, const notables::MemberCount& row)
               -> errs::Result<void> {
      if (auto e = record(name, names)) return std::unexpected(*e);
      // The asked names do not filter the rows, as in observed.
      for (const auto& [member, n] : notables) row({member}, n);
      for (const auto& [field, n] : arrayNotables) row(field, n);
      return {};
    };
  }
};

// A run context whose client is never used, the fake's lookups and the
// configured populations.
struct FakeRun {
  settings::Settings conf;
  scope::Window window;
  logging::Logger log;
  std::string logText;
  std::unique_ptr<db::Client> client;
  std::unique_ptr<db::Deployment> deployment;
  catalogue::Catalogue catalogue;
  Fake fake;

  FakeRun() {
    log.SetOutputs({});
    log.CaptureTo(&logText);
    log.SetLevel(logging::Level::Debug);
    // Context and Deployment need a client, but the lookups never touch it, so nothing has to
    // answer at this address.
    client = std::move(*db::Client::Make("mongodb://127.0.0.1:1/"));
    deployment = std::make_unique<db::Deployment>(*client, window, log);
  }
  // The log writes into logText by its address, so a copy would keep logging into the original's
  // text.
  FakeRun(const FakeRun&) = delete;

  void Add(std::string type, std::string displayName, Names searchTerms = {}, Names items = {}) {
    conf.Customer.PopulationsOfInterest.push_back(
        {std::move(type), std::move(displayName), std::move(searchTerms), std::move(items)});
  }

  // Each Run builds new Lookups from the fake and a new walk over the current configuration.
  errs::Result<Results> Run() {
    db::Context ctx{conf, window, *client, log, *deployment};
    Lookups lookups = fake.Make(catalogue);
    Walk walk = newWalk(ctx, catalogue, lookups);
    auto r = load(walk);
    // The rows are copied even when load fails, so tests can see which populations were stored
    // before a fatal error.
    stored.PopulationsOfInterest = walk.results.PopulationsOfInterest;
    return r;
  }

  // The rows the walk had stored when it failed.
  Results stored;

  // Whether a line at that level ("INFO", "WARN", "DEBU") carries the text.
  bool Logged(const std::string& level, const std::string& text) const {
    // The level and the text must make up a whole line, so a text that is only the start of a line
    // does not match.
    return logText.find("[" + level + "] " + text + "\n") != std::string::npos;
  }
};

}  // namespace stages::populations::testing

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

#include "ds/client.h"
#include "ds/poi/steps.h"

namespace ds::poi::testing {

// Each lookup first records "name(args)" in calls and then answers from the table keyed by its
// argument. A name listed in failing makes that lookup return "boom" after recording, so a test
// can still see that it was asked.
struct Fake {
  std::map<std::string, Names> peerGroups, labels, departments, watchlistUsers;
  std::map<std::string, Names> zones, zoneRegexes, assetLabels, hostIPs;
  std::set<std::string> monitored;          // users and assets alike
  std::map<std::string, int64_t> notables;  // by user name or address
  std::vector<watchlists::Watchlist> watchlists;
  std::set<std::string> failing;  // lookups that fail with "boom"
  std::vector<std::string> calls;

  // "name(a,b)": what was asked, in order.
  bool Called(const std::string& call) const {
    for (const auto& c : calls) if (c == call) return true;
    return false;
  }
  // The match includes "(", so CountCalls("zone") does not count the zoneRegex calls.
  int CountCalls(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.starts_with(prefix + "(") ? 1 : 0;
    return n;
  }

  // The lambdas capture this, and byName captures the table by reference. The Fake must therefore
  // outlive the Lookups, and changes made to its tables after Make are still seen.
  Lookups Make() {
    Lookups l;
    l.usersWithPeerGroup = byName("peerGroup", peerGroups);
    l.usersWithLabel = byName("userLabel", labels);
    l.usersWithDepartment = byName("department", departments);
    l.usersFromWatchlist = byName("usersFromWatchlist", watchlistUsers);
    l.ipsFromZoneName = byName("zone", zones);
    l.ipsFromZoneRegex = byName("zoneRegex", zoneRegexes);
    l.assetsWithLabel = byName("assetLabel", assetLabels);
    // Unknown hosts add no addresses. The addresses of all known hosts are joined in order and
    // passed through firstOccurrences.
    l.ipsFromHostList = [this](Context&, const Names& hosts) -> errs::Result<Names> {
      if (auto e = record("ipsFromHostList", hosts)) return std::unexpected(*e);
      Names ips;
      for (const auto& h : hosts) {
        auto it = hostIPs.find(h);
        if (it != hostIPs.end()) ips.insert(ips.end(), it->second.begin(), it->second.end());
      }
      return firstOccurrences(ips);
    };
    l.monitoredUsers = [this](Context&, const Names& names) { return pickMonitored("monitoredUsers", names); };
    l.monitoredAssets = [this](Context&, const Names& names) {
      return pickMonitored("monitoredAssets", names);
    };
    // This lookup takes no Context; it records the item IDs and returns them unchanged.
    l.assetsFromWatchlistItems = [this](const std::vector<watchlists::WatchlistItem>& items)
        -> errs::Result<Names> {
      Names ids;
      for (const auto& item : items) ids.push_back(item.ID);
      if (auto e = record("assetsFromWatchlistItems", ids)) return std::unexpected(*e);
      return ids;
    };
    l.watchlists = [this](Context&, bool filterByPublic)
        -> errs::Result<std::vector<watchlists::Watchlist>> {
      // The flag is recorded as "public" or "all", e.g. "watchlists(public)".
      if (auto e = record("watchlists", {filterByPublic ? "public" : "all"})) return std::unexpected(*e);
      return watchlists;
    };
    l.observedByUsers = observed("observedByUsers");
    l.observedByHosts = observed("observedByHosts");
    l.countByUsers = count("countByUsers");
    l.countByIPs = count("countByIPs");
    return l;
  }

 private:
  std::optional<errs::Error> record(const std::string& name, const Names& args) {
    calls.push_back(fmt::format("{}({})", name, fmt::join(args, ",")));
    if (failing.count(name)) return errs::Plain("boom");
    return std::nullopt;
  }

  NameLookup byName(const std::string& name, const std::map<std::string, Names>& table) {
    return [this, name, &table](Context&, const std::string& key) -> errs::Result<Names> {
      if (auto e = record(name, {key})) return std::unexpected(*e);
      auto it = table.find(key);
      return it == table.end() ? Names{} : it->second;
    };
  }

  // The names are recorded as given, repeats included. Only names present in monitored are
  // returned, after firstOccurrences.
  errs::Result<Names> pickMonitored(const std::string& name, const Names& names) {
    if (auto e = record(name, names)) return std::unexpected(*e);
    Names out;
    for (const auto& n : firstOccurrences(names)) if (monitored.count(n)) out.push_back(n);
    return out;
  }

  // Only the call is recorded; the answer is always an empty Observed.
  ObservedLookup observed(const std::string& name) {
    return [this, name](Context&, const records::Catalogue&, const Names& names)
               -> errs::Result<Observed> {
      if (auto e = record(name, names)) return std::unexpected(*e);
      return Observed{};
    };
  }

  // Sums per name given, as a query cut into chunks would when a name repeats.
  CountLookup count(const std::string& name) {
    return [this, name](Context&, const Names& names) -> errs::Result<int64_t> {
      if (auto e = record(name, names)) return std::unexpected(*e);
      int64_t total = 0;
      // A repeated name adds its count again, and an unknown name adds 0.
      for (const auto& n : names) {
        auto it = notables.find(n);
        total += it == notables.end() ? 0 : it->second;
      }
      return total;
    };
  }
};

// A run context whose client is never used, the fake's lookups and the
// configured populations.
struct FakeRun {
  config::config conf;
  scope::Window window;
  logging::Logger log;
  std::string logText;
  std::unique_ptr<Client> client;
  std::unique_ptr<Deployment> deployment;
  State state;
  records::Catalogue risk;
  Fake fake;

  // Every level down to Debug is captured into logText, so that Logged can search it.
  FakeRun() {
    log.SetOutputs({});
    log.CaptureTo(&logText);
    log.SetLevel(logging::Level::Debug);
    client = std::move(*Client::Make("mongodb://127.0.0.1:1/"));
    deployment = std::make_unique<Deployment>(*client, window, log);
  }
  // The log holds &logText and the lookups hold &fake, so a copy would keep writing into the
  // original.
  FakeRun(const FakeRun&) = delete;

  // Each call adds one population of interest to the configuration that the walk reads.
  void Add(std::string type, std::string displayName, Names searchTerms = {}, Names items = {}) {
    conf.Customer.PopulationsOfInterest.push_back(
        {std::move(type), std::move(displayName), std::move(searchTerms), std::move(items)});
  }

  // Each run builds a fresh Context and fresh Lookups, then the walk is created from them and
  // loaded. The calls and state of earlier runs stay in fake and state.
  errs::StageResult<Results> Run() {
    Context ctx{conf, window, *client, log, state, *deployment};
    Lookups lookups = fake.Make();
    Walk walk = newWalk(ctx, risk, lookups);
    return load(walk);
  }

  // Whether a line at that level ("INFO", "WARN", "DEBU") carries the text.
  bool Logged(const std::string& level, const std::string& text) const {
    return logText.find("[" + level + "] " + text + "\n") != std::string::npos;
  }
};

}  // namespace ds::poi::testing

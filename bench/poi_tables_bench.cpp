// deps: stages_populations
// The populations' tables at production size: 1,000,000 distinct members
// over 40 populations (user groups, a /16 zone of 65,536 addresses, asset
// lists of host names and addresses, populations overlapping as configured
// ones do), each table filled as the table queries would fill it, then every
// population's row read from them. Against interning the members alone, the
// least any way of holding them costs; the peak resident set is the figure
// that matters.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "ratio_reporter.h"
#include "stages/populations/tables.h"

namespace {

using stages::populations::MemberIds;
using Names = std::vector<std::string>;

constexpr size_t kUsers = 600000, kHosts = 200000, kZone = 65536;
constexpr size_t kOtherAddresses = 1000000 - kUsers - kHosts - kZone;

struct Deployment {
  std::vector<Names> users, entities;  // populations
  size_t distinct = 0;
};

std::string address(size_t i) { return fmt::format("10.{}.{}.{}", 100 + i / 65536, i / 256 % 256, i % 256); }

// Users in 20 groups of 30,000 and 5 overlapping department populations of
// 120,000; the zone; 10 asset lists of 20,000 hosts and 4 of the other
// addresses, one of them listing the zone's first 1,000 again.
const Deployment& deployment() {
  static const Deployment d = [] {
    Deployment out;
    for (size_t g = 0; g < 20; ++g) {
      Names p;
      for (size_t i = g * 30000; i < (g + 1) * 30000; ++i) p.push_back(fmt::format("user{:07}", i));
      out.users.push_back(std::move(p));
    }
    for (size_t g = 0; g < 5; ++g) {
      Names p;
      for (size_t i = g * 120000; i < (g + 1) * 120000; ++i) p.push_back(fmt::format("user{:07}", i));
      out.users.push_back(std::move(p));
    }
    Names zone;
    for (size_t i = 0; i < kZone; ++i) zone.push_back(fmt::format("172.16.{}.{}", i / 256, i % 256));
    out.entities.push_back(zone);
    for (size_t g = 0; g < 10; ++g) {
      Names p;
      for (size_t i = g * 20000; i < (g + 1) * 20000; ++i) p.push_back(fmt::format("host-{:07}.corp.example", i));
      out.entities.push_back(std::move(p));
    }
    for (size_t g = 0; g < 4; ++g) {
      Names p;
      for (size_t i = g * kOtherAddresses / 4; i < (g + 1) * kOtherAddresses / 4; ++i) p.push_back(address(i));
      if (g == 0) p.insert(p.end(), zone.begin(), zone.begin() + 1000);
      out.entities.push_back(std::move(p));
    }
    out.distinct = kUsers + kHosts + kZone + kOtherAddresses;
    return out;
  }();
  return d;
}

catalogue::Catalogue catalogue() { return bench::Catalogue(0); }

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_TablesAndRows(benchmark::State& state) {
  const Deployment& d = deployment();
  const catalogue::Catalogue built = catalogue();
  const stages::activities::Attribution attribution(built);
  const std::vector<std::pair<std::string_view, int64_t>> counters{
      {"event-type-1-0", 3}, {"event-type-4-2", 1}, {"unlisted", 2}};
  resetPeak();
  for (auto _ : state) {
    stages::populations::Members members;
    std::vector<MemberIds> users, entities;
    for (const Names& p : d.users) users.push_back(members.InternAll(p));
    for (const Names& p : d.entities) entities.push_back(members.InternAll(p));
    stages::populations::MemberSet monitored;
    stages::populations::NotableCounts notables;
    stages::populations::ObservedCounts observed(attribution);
    stages::populations::HostAddresses hosts;
    // One row per member, as a table read without "$in" gives them.
    for (stages::populations::MemberId id = 0; id < members.size(); ++id) {
      if (id % 2) monitored.Add(id);
      notables.Add({id}, 1);
      observed.Add({id}, counters);
    }
    for (size_t h = 0; h < kHosts; ++h) {
      auto host = members.Find(fmt::format("host-{:07}.corp.example", h));
      hosts.Add(*host, members.Intern(address(h % kOtherAddresses)));
    }
    int64_t sum = 0;
    for (const MemberIds& p : users) {
      stages::populations::Population pop(p);
      sum += monitored.CountIn(pop) + notables.For(pop) + int64_t(observed.For(pop).size());
    }
    for (const MemberIds& p : entities) {
      stages::populations::Population pop(p);
      auto addresses = hosts.AddressesOf(p, {});
      sum += monitored.CountIn(pop) + int64_t(observed.For(pop).size()) +
             notables.For(stages::populations::Population(std::move(*addresses)));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["members"] = double(d.distinct);
}

void BM_InternOnly(benchmark::State& state) {
  const Deployment& d = deployment();
  for (auto _ : state) {
    stages::populations::Members members;
    for (const Names& p : d.users) benchmark::DoNotOptimize(members.InternAll(p));
    for (const Names& p : d.entities) benchmark::DoNotOptimize(members.InternAll(p));
  }
}

BENCHMARK(BM_TablesAndRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Deployment& d = deployment();
  double namesMiB = 0;
  for (const auto* list : {&d.users, &d.entities})
    for (const Names& p : *list)
      for (const std::string& n : p) namesMiB += double(sizeof(std::string) + (n.size() > 15 ? n.size() + 1 : 0));
  bench::RatioReporter reporter(
      fmt::format("{} populations, {} distinct members; the populations' name lists alone: {:.1f} MiB",
                  d.users.size() + d.entities.size(), d.distinct, namesMiB / 1048576.0),
      "BM_TablesAndRows", {"BM_InternOnly"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

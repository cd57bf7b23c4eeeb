// deps: report
// The members file at production size: 1,000,000 distinct population
// members (20 user groups of 30,000, 5 overlapping departments of 120,000,
// 10 host lists of 20,000, 4 address lists of 50,000) and a deployment of
// 600,000 active users and 200,000 active assets. What the populations stage
// keeps for the file (the interned names, each population's member ids and
// monitored flags) against what writing the file allocates on top of it,
// counted by the allocator, and the time of both.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "heap.h"
#include "ratio_reporter.h"
#include "report/report.h"

namespace {

using bench::heap::live;
using bench::heap::peak;
using bench::heap::ResetPeak;
using Names = std::vector<std::string>;

std::string User(size_t i) { return fmt::format("user{:07}", i); }
std::string Host(size_t i) { return fmt::format("host-{:07}.corp.example", i); }
std::string Address(size_t i) { return fmt::format("10.{}.{}.{}", 100 + i / 65536, i / 256 % 256, i % 256); }

// The stage results the file is written from.
struct Run {
  stages::users::Results users;
  stages::assets::Results assets;
  stages::populations::Results poi;
};

void AddPopulation(Run& r, const std::string& id, const char* type, const Names& names) {
  stages::populations::RowMembers c;
  for (size_t i = 0; i < names.size(); ++i) {
    c.ids.push_back(r.poi.MemberNames.Intern(names[i]));
    c.monitored.push_back(i % 3 != 0);
  }
  r.poi.PopulationsOfInterest[id] = {type, id, int64_t(names.size()), 0, 0, 0};
  r.poi.CountedMembers[id] = std::move(c);
}

Names Range(std::string (*name)(size_t), size_t from, size_t to) {
  Names out;
  for (size_t i = from; i < to; ++i) out.push_back(name(i));
  return out;
}

// The populations' part (what the file adds to the stage's results) apart
// from the deployment's lists, which the users and assets stages keep anyway.
long long populationBytes = 0;

Run& TheRun() {
  static Run* run = [] {
    auto* r = new Run;
    r->users.ActiveUsers = Range(User, 0, 600000);
    for (size_t i = 0; i < 600000; i += 2) r->users.MonitoredUsers.push_back(User(i));
    r->assets.ActiveAssets = Range(Host, 0, 200000);
    for (size_t i = 0; i < 200000; i += 3) r->assets.MonitoredAssets.push_back(Host(i));
    const long long before = live.load();
    for (size_t g = 0; g < 20; ++g) AddPopulation(*r, fmt::format("group {}", g), "users", Range(User, g * 30000, (g + 1) * 30000));
    for (size_t g = 0; g < 5; ++g)
      AddPopulation(*r, fmt::format("department {}", g), "users", Range(User, g * 120000, (g + 1) * 120000));
    for (size_t g = 0; g < 10; ++g)
      AddPopulation(*r, fmt::format("hosts {}", g), "entities", Range(Host, g * 20000, (g + 1) * 20000));
    for (size_t g = 0; g < 4; ++g)
      AddPopulation(*r, fmt::format("addresses {}", g), "entities", Range(Address, g * 50000, (g + 1) * 50000));
    populationBytes = live.load() - before;
    return r;
  }();
  return *run;
}

long long fileBytes = 0, rows = 0;

void BM_WriteMembersFile(benchmark::State& state) {
  const Run& r = TheRun();
  for (auto _ : state) {
    ResetPeak();
    const long long base = live.load();
    long long bytes = 0;
    rows = 0;
    report::WriteMembers(r.users, r.assets, r.poi, [&](std::string_view piece) {
      bytes += (long long)piece.size();
      ++rows;
    });
    fileBytes = peak.load() - base;
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WriteMembersFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: interning the populations' members again, as the stage does.
void BM_InternMembers(benchmark::State& state) {
  const Run& r = TheRun();
  for (auto _ : state) {
    stages::populations::Members members;
    for (const auto& [id, c] : r.poi.CountedMembers)
      for (auto m : c.ids) members.Intern(r.poi.MemberNames.Name(m));
    benchmark::DoNotOptimize(members.size());
  }
}
BENCHMARK(BM_InternMembers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheRun();
  bench::RatioReporter reporter(
      fmt::format("{} distinct population members in {} populations, 600,000 users, 200,000 assets",
                  TheRun().poi.MemberNames.size(), TheRun().poi.CountedMembers.size()),
      "BM_WriteMembersFile/iterations:3", {"BM_InternMembers/iterations:3"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("rows of the members file: %lld\n", rows - 1);
  std::printf("the populations' members as the stage keeps them (names, ids, flags): %.1f MiB\n",
              double(populationBytes) / (1 << 20));
  std::printf("allocated on top while writing the file (peak): %.1f MiB, %.2fx the populations' part\n",
              double(fileBytes) / (1 << 20), double(fileBytes) / double(populationBytes));
  return 0;
}

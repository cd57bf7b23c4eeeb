// deps: view
// brevant-view --history on ten years of weekly reports (520 files of the
// demo's size: 14 use cases, 14 populations, 12 applications, 10
// activities, in brevant's layout) in a temporary folder: the whole page
// (gathering the folder, reading and checking each report, ordering,
// drawing) and the text, against nlohmann-json alone parsing the same texts
// from memory. Times are per report.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "ratio_reporter.h"
#include "view/folder.h"
#include "view/history.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Ten years of weekly reports; Gathered aborts unless exactly this many are found, and the
// per-report counter divides by it.
constexpr int kReports = 520;

// Gives a month abbreviation, a two-digit day and the year, e.g. day 7 of the third month becomes
// "Mar 07, " followed by the year.
std::string DateText(std::chrono::sys_days day) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day d{day};
  return fmt::format("{} {:02}, {}", kMonths[unsigned(d.month()) - 1], unsigned(d.day()), int(d.year()));
}

// Gives year, month and day as eight digits with no separators, for the file names.
std::string DateDigits(std::chrono::sys_days day) {
  const std::chrono::year_month_day d{day};
  return fmt::format("{}{:02}{:02}", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// Derives every value from the week, so no two report texts are identical. Use case u has 3 + u %
// 4 activities, and one is unchecked when (week + u + e) % 5 == 0. In week 0, use case 0 leaves
// activity 0 unchecked, so its coverage is 2 / 3.
json Report(int week, std::chrono::sys_days end) {
  json uses = json::array();
  for (int u = 0; u < 14; ++u) {
    json events = json::array();
    int observed = 0;
    for (int e = 0; e < 3 + u % 4; ++e) {
      const bool on = (week + u + e) % 5 != 0;
      observed += on;
      events.push_back({{"id", fmt::format("activity-{}-{}", u, e)},
                        {"display", fmt::format("Activity {} of use case {}", e, u)},
                        {"checked", on}});
    }
    uses.push_back({{"id", fmt::format("uc-{}", u)},
                    {"display", fmt::format("Use case number {}", u)},
                    {"coverage", double(observed) / double(events.size())},
                    {"count", (week * 7 + u) % 40},
                    {"events", events}});
  }
  json pops = json::array();
  for (int p = 0; p < 14; ++p) {
    // monitored subtracts (week + p) % 6, so it stays between active - 5 and active.
    const int active = 20 + p * 5 + week % 7;
    pops.push_back({{"popType", p % 2 ? "users" : "entities"},
                    {"name", fmt::format("Population {}", p)},
                    {"active", active},
                    {"monitored", active - (week + p) % 6},
                    {"count", (week + p) % 9},
                    {"coverage", 0.5 + 0.03 * (p % 10)}});
  }
  json apps = json::array(), acts = json::array();
  for (int a = 0; a < 12; ++a) apps.push_back({{"name", fmt::format("Application {}", a)}, {"count", 300 - a * 20}});
  for (int a = 0; a < 10; ++a)
    acts.push_back({{"id", fmt::format("act-{}", a)}, {"count", 10000 + week * 13 + a}, {"name", fmt::format("Activity {}", a)}});
  // Stays within 120000 to 124999; totalVolume is derived from it.
  const int events = 120000 + (week * 37) % 5000;
  return {{"generalStatistics",
           {{"totalEvents", events},
            {"totalUsers", 288},
            {"monitoredUsers", 260 + week % 20},
            {"timelineCount", 4000 + week % 100},
            {"notables", 150 + week % 50},
            {"totalEntities", 195},
            {"monitoredEntities", 170 + week % 25},
            {"totalVolume", {{"unit", "MB"}, {"value", events * 0.000133}}}}},
          {"metadata",
           {{"timeRange", {DateText(end - std::chrono::days(7)), DateText(end)}},
            {"customerName", "Example Corp"}}},
          {"populationsOfInterest", pops},
          {"applicationUserCounts", apps},
          {"activityUseCaseMetrics", acts},
          {"riskStatistics", uses}};
}

// Keeps each text in memory as well as writing it to disk, so BM_NlohmannParseOnly parses the same
// bytes without any file reads. Bytes is their total, used for the average size in the heading.
struct Folder {
  fs::path Root;
  std::vector<std::string> Texts;
  size_t Bytes = 0;

  Folder() {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array; without the
    // folder nothing can be measured, hence the abort.
    char dir[] = "/tmp/history_bench.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    Root = dir;
    const std::chrono::sys_days first = std::chrono::sys_days(std::chrono::year(2017) / 1 / 7);
    for (int w = 0; w < kReports; ++w) {
      // Report w covers the seven days ending here.
      const auto end = first + std::chrono::days(7 * w);
      // brevant's layout: a line per member, no indentation.
      Texts.push_back(Report(w, end).dump(0));
      Bytes += Texts.back().size();
      // The file name holds the start and end dates, then the week in five hex digits, e.g. week
      // 26 gives "0001a".
      std::ofstream(Root / fmt::format("brevant-{}-{}-{:05x}.json", DateDigits(end - std::chrono::days(7)),
                                       DateDigits(end), w))
          << Texts.back();
    }
  }
  // Runs at process exit because TheFolder holds the object as a static.
  ~Folder() { fs::remove_all(Root); }
};

// Builds the folder on the first call only, so every benchmark and main share a single folder.
const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

// kIsIterationInvariantRate multiplies kReports by the iterations and divides by the elapsed time;
// kInvert turns that rate into seconds per report.
void PerReport(benchmark::State& state) {
  state.counters["per_report"] = benchmark::Counter(
      kReports, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NlohmannParseOnly(benchmark::State& state) {
  const Folder& f = TheFolder();
  for (auto _ : state)
    for (const std::string& text : f.Texts) benchmark::DoNotOptimize(json::parse(text));
  PerReport(state);
}
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);

// Reads the folder again on every call, so the page and text benchmarks include the gathering.
// Aborting on failure or a short count keeps partial work out of the timings.
view::History Gathered() {
  auto series = view::Gather({TheFolder().Root.string()});
  if (!series || series->Reports.size() != size_t(kReports)) std::abort();
  return view::MakeHistory(std::move(*series));
}

void BM_GatherFolder(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Gathered());
  PerReport(state);
}
BENCHMARK(BM_GatherFolder)->Unit(benchmark::kMillisecond);

void BM_HistoryPage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(view::HistoryPage(Gathered()));
  PerReport(state);
}
BENCHMARK(BM_HistoryPage)->Unit(benchmark::kMillisecond);

void BM_HistoryText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(view::HistoryText(Gathered()));
  PerReport(state);
}
BENCHMARK(BM_HistoryText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Folder& f = TheFolder();
  // Builds the page once before the runs, only to print its size in the heading.
  const std::string page = view::HistoryPage(Gathered());
  // The heading first, then the benchmark whose time is compared, then the ones it is compared
  // against.
  bench::RatioReporter reporter(
      fmt::format("{} reports, {:.1f} KiB each on average; the page is {:.0f} KiB",
                  kReports, double(f.Bytes) / kReports / 1024, double(page.size()) / 1024),
      "BM_HistoryPage", {"BM_NlohmannParseOnly", "BM_GatherFolder"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

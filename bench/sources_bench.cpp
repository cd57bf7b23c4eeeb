// deps: sources document
// The log sources' states at the sizes brevant-view meets: (a) one run
// record of 300 event types over a year (365 days and the end day's event
// collection), read from its text and assessed; (b) a folder of 520 weekly
// run records (ten years) of the same 300 event types, each file read and
// then one assessment over all of them. Time by steady clock per step;
// memory is the peak of the heap above what was live before the step,
// counted by a replaced operator new (heap.h), and what the parsed records
// and the assessment hold afterwards.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/run_record.h"
#include "heap.h"
#include "sources/sources.h"

namespace {

constexpr int kTypes = 300;
constexpr int kRules = 400;

std::string TypeName(int t) { return fmt::format("event-type-{:03}", t); }

std::string DayName(std::chrono::sys_days d) {
  const std::chrono::year_month_day ymd{d};
  return fmt::format("{:04}-{:02}-{:02}", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

// Every 50 event types: one that went silent 5 days before the end of all
// the days, one never seen, one at 30 % for the last 10 days; every 25th
// sends every fourth day. The rest send about the same every day, less at
// weekends.
int64_t Count(int t, int day, int lastDay) {
  const int64_t base = 10 * (1 + (int64_t(t) * 7919) % 5000);
  const int weekday = day % 7;  // day 0 is a Monday
  int64_t n = weekday >= 5 ? base * 3 / 10 : base;
  if (t % 50 == 0 && day > lastDay - 5) return 0;
  if (t % 50 == 1) return 0;
  if (t % 50 == 2 && day > lastDay - 10) n = n * 3 / 10;
  if (t % 25 == 3 && day % 4 != 0) return 0;
  return n;
}

// The mappings: six event types an activity (every tenth of none), two use
// cases an activity, five event types a parser (every 37th unknown, every
// 11th also built by a second parser), 400 rules of two event types in 15
// categories (every tenth of unknown event types).
void Map(document::RunRecord& r) {
  for (int t = 0; t < kTypes; ++t) {
    r.Types.push_back(TypeName(t));
    document::EventTypeInfo& info = r.EventTypes.emplace_back();
    info.EventType = TypeName(t);
    if (t % 37 != 0) {
      info.Parsers = std::vector<std::string>{fmt::format("parser-{:02}", t / 5)};
      if (t % 11 == 0) info.Parsers->push_back(fmt::format("parser-{:02}", (t / 5 + 13) % 60));
    }
    if (t % 10 != 9) {
      const int a = t / 6;
      info.Activity = fmt::format("Activity {:02}", a);
      info.UseCases = {fmt::format("Use case {:02}", a % 20), fmt::format("Use case {:02}", (a + 7) % 20)};
    }
  }
  for (int i = 0; i < kRules; ++i) {
    document::RuleInfo& rule = r.Rules.emplace_back();
    rule.Name = fmt::format("Rule {:03}", i);
    rule.Category = fmt::format("Category {:02}", i % 15);
    if (i % 10 == 9) continue;
    const int a = i * 13 % kTypes, b = i * 29 % kTypes;
    rule.EventTypes = std::vector<std::string>{TypeName(a), TypeName(b)};
    r.EventTypes[size_t(a)].Rules.push_back(rule.Name);
    if (b != a) r.EventTypes[size_t(b)].Rules.push_back(rule.Name);
  }
}

// The days [first, first + days) of all the days from Monday 2015-01-05 (the
// last of them `lastDay`), and the end day's event collection. Every 97th
// day has no collection at all, every 31st no sessions.
document::RunRecord MakeRecord(int first, int days, int lastDay) {
  using namespace std::chrono;
  const sys_days start = sys_days(year{2015} / January / 5);
  document::RunRecord r;
  Map(r);
  r.From = DayName(start + std::chrono::days{first}) + "T00:00:00Z";
  r.To = DayName(start + std::chrono::days{first + days}) + "T00:00:00Z";
  for (int d = first; d <= first + days; ++d) {
    document::RunDay& day = r.Days.emplace_back();
    day.Day = DayName(start + std::chrono::days{d});
    day.Complete = d < first + days;
    const bool collectionOnly = !day.Complete;
    day.Counts.assign(kTypes, 0);
    for (document::Source s : document::kSources) day.Of(s).Counts.assign(kTypes, 0);
    if (d % 97 == 0) {
      for (document::Source s : document::kSources) day.Of(s) = {document::SourceDay::Status::Missing, {}};
      day.Counts.clear();
      continue;
    }
    for (int t = 0; t < kTypes; ++t) {
      const int64_t n = Count(t, d, lastDay);
      const int64_t sessions = collectionOnly || d % 31 == 0 ? 0 : n * 6 / 10;
      const int64_t assets = collectionOnly ? 0 : n * 3 / 10;
      const int64_t events = n - n * 6 / 10 - n * 3 / 10;
      day.Sessions.Counts[size_t(t)] = sessions;
      day.AssetSequences.Counts[size_t(t)] = assets;
      day.Events.Counts[size_t(t)] = events;
      day.Counts[size_t(t)] = sessions + assets + events;
    }
    if (d % 31 == 0) day.Sessions = {document::SourceDay::Status::Missing, {}};
  }
  return r;
}

std::string Text(const document::RunRecord& r) {
  std::string text;
  document::WriteRunRecord(r, [&text](std::string_view line) { text += line; });
  return text;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double MiB(long long bytes) { return double(bytes) / (1 << 20); }

using Records = errs::Expected<std::vector<document::RunRecord>, std::string>;

// Times `read` (the records from their texts) and one assessment of all it
// reads, and counts the heap of both: each step's peak above what was live
// before it, the whole's peak, and what the records and the assessment hold.
template <class Read>
void Measure(benchmark::State& state, const Read& read, long long textBytes) {
  namespace heap = bench::heap;
  double parseMs = 0, assessMs = 0;
  long long peak = 0, parsePeak = 0, assessPeak = 0, held = 0, assessed = 0;
  for (auto _ : state) {
    heap::ResetPeak();
    const long long before = heap::Live();
    const auto t0 = std::chrono::steady_clock::now();
    const Records records = read();
    const auto t1 = std::chrono::steady_clock::now();
    if (!records) {
      state.SkipWithError(records.error().c_str());
      return;
    }
    held = heap::Live() - before;
    parsePeak = heap::Peak() - before;
    heap::ResetPeak();
    std::vector<const document::RunRecord*> all;
    for (const document::RunRecord& r : *records) all.push_back(&r);
    const sources::Assessment a = sources::Assess(all);
    const auto t2 = std::chrono::steady_clock::now();
    assessed = heap::Live() - before - held;
    assessPeak = heap::Peak() - before - held;
    peak = std::max(parsePeak, held + assessPeak);
    parseMs += Ms(t1 - t0);
    assessMs += Ms(t2 - t1);
    benchmark::DoNotOptimize(a.EventTypes.data());
  }
  using C = benchmark::Counter;
  state.counters["parse_ms"] = C(parseMs, C::kAvgIterations);
  state.counters["assess_ms"] = C(assessMs, C::kAvgIterations);
  state.counters["peak_MiB"] = MiB(peak);
  state.counters["parse_peak_MiB"] = MiB(parsePeak);
  state.counters["assess_peak_MiB"] = MiB(assessPeak);
  state.counters["records_MiB"] = MiB(held);
  state.counters["assessment_MiB"] = MiB(assessed);
  state.counters["text_MiB"] = MiB(textBytes);
}

void BM_YearRecord(benchmark::State& state) {
  static const std::string text = Text(MakeRecord(0, 365, 364));
  Measure(state, [] {
    auto record = document::ParseRunRecord(text);
    if (!record) return Records(errs::Fail(record.error()));
    std::vector<document::RunRecord> one;
    one.push_back(std::move(*record));
    return Records(std::move(one));
  }, (long long)text.size());
}
BENCHMARK(BM_YearRecord)->Unit(benchmark::kMillisecond)->Iterations(5);

// The folder of weekly records, written once into a temporary directory
// that goes when the program ends.
struct Folder {
  std::filesystem::path Dir;
  std::vector<std::string> Files;
  long long Bytes = 0;

  Folder() {
    char name[] = "/tmp/sources_bench.XXXXXX";
    Dir = mkdtemp(name);
    constexpr int kWeeks = 520;
    for (int w = 0; w < kWeeks; ++w) {
      const std::string text = Text(MakeRecord(w * 7, 7, kWeeks * 7 - 1));
      Files.push_back((Dir / fmt::format("brevant-week-{:03}.run.jsonl", w)).string());
      std::ofstream(Files.back()) << text;
      Bytes += (long long)text.size();
    }
  }
  ~Folder() { std::filesystem::remove_all(Dir); }
};

void BM_WeeklyFolder(benchmark::State& state) {
  static const Folder folder;
  Measure(state, [] {
    std::vector<document::RunRecord> records;
    records.reserve(folder.Files.size());
    for (const std::string& file : folder.Files) {
      auto record = document::ReadRunRecord(file);
      if (!record) return Records(errs::Fail(record.error()));
      records.push_back(std::move(*record));
    }
    return Records(std::move(records));
  }, folder.Bytes);
}
BENCHMARK(BM_WeeklyFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

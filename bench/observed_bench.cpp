// deps: stages_activities
// The client's own cost per session row of the observed activities: decoding
// the counters, attributing each event type to its activity and filling the
// per-activity maps, against a bare libbson walk of the same rows that only
// sums the counters, and against the same processing with the row loop's
// corruption check before each row, and against the same processing without
// the counts by day that the run record lists. Rows are what the cursor hands
// over after the pipeline's projection: {"login_time": ms, "event_types_with_
// counters": {five counters}}, their logins spread over 30 days in runs of a
// day, as a window's collections give them.
#include <benchmark/benchmark.h>
#include <bson/bson.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bson_rows.h"
#include "catalogue.h"
#include "ratio_reporter.h"
#include "stages/activities/tally.h"

namespace {

constexpr size_t kRows = 1000000;
constexpr int kCountersPerRow = 5;

// 12 activities of 4 event types, 4 filtered types and 8 that no activity
// holds ("Other"): 60 event types in all.
catalogue::Catalogue catalogue() { return bench::Catalogue(4); }

const bench::Rows& rows() {
  static const bench::Rows r = [] {
    bench::Rows out;
    const std::vector<std::string> types = bench::Vocabulary(catalogue());
    bench::Random next;
    out.offsets.reserve(kRows);
    for (size_t i = 0; i < kRows; ++i) {
      bson_t row = BSON_INITIALIZER;
      const int64_t day = int64_t(i * 30 / kRows) + 19700;
      bson_append_int64(&row, "login_time", -1, day * 86400000 + int64_t(next() % 86400000));
      bench::AppendCounters(&row, types, next, kCountersPerRow);
      out.Add(&row);
      bson_destroy(&row);
    }
    return out;
  }();
  return r;
}



// Making the rows needs more memory than holding them; the peak is reset
// once they are made, so that it shows what the processing adds.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double rowsMiB() { return double(rows().bytes.size() + rows().offsets.size() * 4) / 1048576.0; }

// The stage's work per row: counters decoded, attributed and counted by day.
void BM_ObservedProcessing(benchmark::State& state) {
  const bench::Rows& r = rows();
  const catalogue::Catalogue built = catalogue();
  resetPeak();
  for (auto _ : state) {
    stages::activities::Tally tally(built);
    tally.CountDaysBy("login_time");
    bench::EachRow(r, [&](const bson_t* row) { benchmark::DoNotOptimize(tally.AddSessionAsset(db::View(row))); });
    auto observed = tally.Observed();
    auto byDay = tally.ByDay();
    benchmark::DoNotOptimize(observed);
    benchmark::DoNotOptimize(byDay);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
  state.counters["peak_MiB_above_rows"] = double(bench::StatusKiB("VmHWM:")) / 1024.0 - rowsMiB();
}

// The same without the counts by day (what the stage did before the run
// record).
void BM_WithoutDays(benchmark::State& state) {
  const bench::Rows& r = rows();
  const catalogue::Catalogue built = catalogue();
  for (auto _ : state) {
    stages::activities::Tally tally(built);
    bench::EachRow(r, [&](const bson_t* row) { benchmark::DoNotOptimize(tally.AddSessionAsset(db::View(row))); });
    auto observed = tally.Observed();
    benchmark::DoNotOptimize(observed);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

// The same with the check the row loop makes before a row is decoded: a
// corrupt row never reaches the decoder.
void BM_CheckedProcessing(benchmark::State& state) {
  const bench::Rows& r = rows();
  const catalogue::Catalogue built = catalogue();
  for (auto _ : state) {
    stages::activities::Tally tally(built);
    tally.CountDaysBy("login_time");
    bench::EachRow(r, [&](const bson_t* row) {
      const db::View view(row);
      if (view.Corruption()) return;
      benchmark::DoNotOptimize(tally.AddSessionAsset(view));
    });
    auto observed = tally.Observed();
    benchmark::DoNotOptimize(observed);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

void BM_BareWalk(benchmark::State& state) {
  const bench::Rows& r = rows();
  for (auto _ : state) {
    int64_t sum = 0;
    bench::EachRow(r, [&](const bson_t* row) {
      bson_iter_t it, counter;
      if (bson_iter_init_find(&it, row, "event_types_with_counters") &&
          bson_iter_recurse(&it, &counter)) {
        while (bson_iter_next(&counter)) sum += bson_iter_int32(&counter);
      }
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

BENCHMARK(BM_ObservedProcessing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WithoutDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedProcessing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter(
      bench::Describe(rows()), "BM_ObservedProcessing", {"BM_BareWalk", "BM_WithoutDays", "BM_CheckedProcessing"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

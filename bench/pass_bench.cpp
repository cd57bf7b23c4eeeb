// deps: stages_pass
// The client's time per session document of the pass over the window's
// sessions, against a bare libbson walk of the same documents, and the memory
// the pass keeps for the questions asked later in the run. Rows are what the
// cursor hands over after the pass's projection: a session's sequence type,
// log-in time (30 days, in runs of a day, as a window's collections give
// them), user, risk score and five counters, and for one row in fifty (a
// notable score) its id, total score, type, two rules and source address.
// The pass is the run's: every question of the sessions' pass (the
// activities' counts with the per-user sums the populations read, the
// notables, the users seen, the notables per user and per address, the
// timeline's count), each row walked once (db::FieldRow) and handed to each.
#include <benchmark/benchmark.h>
#include <bson/bson.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bson_rows.h"
#include "catalogue.h"
#include "heap.h"
#include "ratio_reporter.h"
#include "stages/pass/pass.h"

namespace {

constexpr size_t kRows = 1000000;
constexpr int kCountersPerRow = 5;
const scope::Window kWindow{scope::Instant{int64_t(19700) * 86400000}, scope::Instant{int64_t(19730) * 86400000}};

catalogue::Catalogue catalogue() { return bench::Catalogue(4); }

// `rows` sessions of `users` users.
bench::Rows makeRows(size_t rows, size_t users) {
  bench::Rows out;
  const std::vector<std::string> types = bench::Vocabulary(catalogue());
  const char* const kinds[] = {"session", "session", "session", "web", "endpoint", "file"};
  bench::Random next;
  out.offsets.reserve(rows);
  for (size_t i = 0; i < rows; ++i) {
    bson_t row = BSON_INITIALIZER, rules;
    const int64_t day = int64_t(i * 30 / rows) + 19700;
    const bool notable = next() % 50 == 0;
    bson_append_utf8(&row, "sequence_type", -1, kinds[next() % 6], -1);
    bson_append_int64(&row, "login_time", -1, day * 86400000 + int64_t(next() % 86400000));
    const std::string user = fmt::format("user-{:06}", next() % users);
    bson_append_utf8(&row, "user", -1, user.c_str(), int(user.size()));
    bson_append_int32(&row, "risk_score", -1, notable ? 90 + int32_t(next() % 10) : int32_t(next() % 90));
    bench::AppendCounters(&row, types, next, kCountersPerRow);
    if (notable) {
      const std::string id = fmt::format("s-{:08}", i), ip = fmt::format("10.0.{}.{}", next() % 4, next() % 250);
      bson_append_utf8(&row, stages::pass::kNotableId, -1, id.c_str(), int(id.size()));
      bson_append_int32(&row, "totalScore", -1, 120);
      bson_append_utf8(&row, "type", -1, "session", -1);
      bson_append_array_begin(&row, "rules", -1, &rules);
      bson_append_utf8(&rules, "0", 1, "DX-1", -1);
      bson_append_utf8(&rules, "1", 1, "LM-2", -1);
      bson_append_array_end(&row, &rules);
      bson_append_utf8(&row, "src_ip", -1, ip.c_str(), int(ip.size()));
    }
    out.Add(&row);
    bson_destroy(&row);
  }
  return out;
}

const bench::Rows& rows() {
  static const bench::Rows r = makeRows(kRows, 10000);
  return r;
}

// The pass's loop over one collection's rows.
void pass(const bench::Rows& r, stages::pass::SessionQuestions& q) {
  const std::vector<stages::rows::Question*> questions = q.All();
  db::FieldSet fields;
  for (auto* question : questions) question->Ask(fields);
  db::FieldRow fieldRow(fields);
  stages::rows::Row row(fieldRow, q.names);
  for (auto* question : questions) question->Begin("container_20231201_collection");
  bench::EachRow(r, [&](const bson_t* doc) {
    if (fieldRow.Read(db::View(doc))) return;
    row.Next();
    for (auto* question : questions) question->Take(row);
  });
}

void BM_SessionPass(benchmark::State& state) {
  const bench::Rows& r = rows();
  const catalogue::Catalogue built = catalogue();
  logging::Logger log;
  log.SetOutputs({});
  for (auto _ : state) {
    stages::pass::SessionQuestions q(built, kWindow, log, true);
    pass(r, q);
    benchmark::DoNotOptimize(q.observed.Result());
    benchmark::DoNotOptimize(q.timeline.count());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

// Every element at every depth, each value read: what reading the same
// documents with libbson costs at the least.
int64_t walk(bson_iter_t* it) {
  int64_t sum = 0;
  while (bson_iter_next(it)) {
    switch (bson_iter_type(it)) {
      case BSON_TYPE_INT32: sum += bson_iter_int32(it); break;
      case BSON_TYPE_INT64: sum += bson_iter_int64(it); break;
      case BSON_TYPE_UTF8: {
        uint32_t len = 0;
        bson_iter_utf8(it, &len);
        sum += len;
        break;
      }
      case BSON_TYPE_DOCUMENT:
      case BSON_TYPE_ARRAY: {
        bson_iter_t sub;
        if (bson_iter_recurse(it, &sub)) sum += walk(&sub);
        break;
      }
      default: break;
    }
  }
  return sum;
}

void BM_BareWalk(benchmark::State& state) {
  const bench::Rows& r = rows();
  for (auto _ : state) {
    int64_t sum = 0;
    bench::EachRow(r, [&](const bson_t* row) {
      bson_iter_t it;
      if (bson_iter_init(&it, row)) sum += walk(&it);
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

// Repeated, the quickest of each compared (RatioReporter).
BENCHMARK(BM_SessionPass)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond)->Repetitions(7);

// What the pass keeps once its rows are read: the heap its questions hold
// (bench/heap.h counts every allocation by its usable size).
struct Kept {
  size_t rows, users;
  double bytes;
  size_t names, notables;
};

Kept kept(const bench::Rows& r, size_t rows, size_t users) {
  const catalogue::Catalogue built = catalogue();
  logging::Logger log;
  log.SetOutputs({});
  const long long before = bench::heap::Live();
  auto q = std::make_unique<stages::pass::SessionQuestions>(built, kWindow, log, true);
  pass(r, *q);
  return {rows, users, double(bench::heap::Live() - before), q->names.size(), q->notables.found().notables.size()};
}

// The memory kept grows with the names the rows hold (users, addresses)
// and the notables, not with the sessions: three runs give the share of
// each.
void printKept() {
  std::printf("memory the pass keeps for the later stages (the heap its questions hold):\n");
  std::vector<Kept> k;
  k.push_back(kept(rows(), kRows, 10000));
  k.push_back(kept(makeRows(kRows / 10, 10000), kRows / 10, 10000));
  k.push_back(kept(makeRows(kRows, 100000), kRows, 100000));
  for (const Kept& c : k) {
    std::printf("  %7zu sessions of %6zu users: %6.2f MiB kept (%zu names, %zu notables)\n", c.rows, c.users,
                c.bytes / 1048576.0, c.names, c.notables);
  }
  const double perName = (k[2].bytes - k[0].bytes) / double(k[2].names - k[0].names);
  const double perNotable =
      (k[0].bytes - k[1].bytes - perName * (double(k[0].names) - double(k[1].names))) /
      double(k[0].notables - k[1].notables);
  std::printf("  about %.0f bytes per name and %.0f per notable; 1,000,000 / 100,000 sessions of the same\n"
              "  users and notables in proportion: %.2fx the memory kept\n",
              perName, perNotable, k[0].bytes / k[1].bytes);
}

// The two again, taking turns, so that both meet the same moments of a
// machine others share; the quickest run of each compared.
void printInterleaved() {
  const bench::Rows& r = rows();
  const catalogue::Catalogue built = catalogue();
  logging::Logger log;
  log.SetOutputs({});
  using Clock = std::chrono::steady_clock;
  double pass1 = 1e300, bare = 1e300;
  for (int turn = 0; turn < 7; ++turn) {
    auto t0 = Clock::now();
    int64_t sum = 0;
    bench::EachRow(r, [&](const bson_t* row) {
      bson_iter_t it;
      if (bson_iter_init(&it, row)) sum += walk(&it);
    });
    benchmark::DoNotOptimize(sum);
    auto t1 = Clock::now();
    stages::pass::SessionQuestions q(built, kWindow, log, true);
    pass(r, q);
    benchmark::DoNotOptimize(q.timeline.count());
    auto t2 = Clock::now();
    bare = std::min(bare, std::chrono::duration<double>(t1 - t0).count());
    pass1 = std::min(pass1, std::chrono::duration<double>(t2 - t1).count());
  }
  std::printf("taking turns, quickest of 7 each: the pass %.0f ns, the bare walk %.0f ns per session: %.2fx\n",
              pass1 * 1e9 / double(kRows), bare * 1e9 / double(kRows), pass1 / bare);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter(bench::Describe(rows()), "BM_SessionPass", {"BM_BareWalk"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printInterleaved();
  printKept();
}

// deps: db
// The client's own cost per one-string row, as Paginate decodes the user and
// host names ({"_id": name}) of the grouped queries: the decode function and
// the row kept in the result list, against a bare libbson walk of the same
// rows that only reads each name in place.
#include <benchmark/benchmark.h>
#include <bson/bson.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bson_rows.h"
#include "db/db.h"
#include "db/paginate.h"
#include "ratio_reporter.h"

namespace {

constexpr size_t kRows = 1000000;

// Names of ordinary lengths: short user names (kept inside a std::string)
// and fully qualified host names (which need a heap block).
std::string nameOf(size_t i) {
  switch (i % 3) {
    case 0: return "jsmith" + std::to_string(i);
    case 1: return "firstname.lastname" + std::to_string(i);
    default: return "host-" + std::to_string(i) + ".corp.example.com";
  }
}

const bench::Rows& rows() {
  static const bench::Rows r = [] {
    bench::Rows out;
    out.offsets.reserve(kRows);
    for (size_t i = 0; i < kRows; ++i) {
      bson_t row = BSON_INITIALIZER;
      const std::string name = nameOf(i);
      bson_append_utf8(&row, "_id", 3, name.data(), int(name.size()));
      out.Add(&row);
      bson_destroy(&row);
    }
    return out;
  }();
  return r;
}



// The decoder of the user and host rows.
errs::Result<std::string> decodeName(const db::View& row) {
  auto id = row.String("_id");
  if (!id) return std::unexpected(errs::GetDBQueryDecodeError("users.decodeUser", id.error()));
  return id;
}

void BM_DecodeRows(benchmark::State& state) {
  const bench::Rows& r = rows();
  const db::DecodeFunc<std::string> decode = decodeName;
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak from here on
  for (auto _ : state) {
    std::vector<std::string> out;  // what Paginate returns
    bench::EachRow(r, [&](const bson_t* row) {
      auto value = decode(db::View(row));
      if (value) out.push_back(std::move(*value));
    });
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
  state.counters["peak_MiB_above_rows"] =
      double(bench::StatusKiB("VmHWM:")) / 1024.0 - double(r.bytes.size() + r.offsets.size() * 4) / 1048576.0;
}

void BM_BareWalk(benchmark::State& state) {
  const bench::Rows& r = rows();
  for (auto _ : state) {
    size_t total = 0;
    bench::EachRow(r, [&](const bson_t* row) {
      bson_iter_t it;
      uint32_t len = 0;
      if (bson_iter_init_find(&it, row, "_id") && BSON_ITER_HOLDS_UTF8(&it)) {
        bson_iter_utf8(&it, &len);
        total += len;
      }
    });
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

// A reference, not product code: the bare walk that also keeps every name,
// packed into one buffer. It shows how much of the decode's cost is keeping
// a million separate strings rather than reading the rows.
void BM_BareWalkKeepingNames(benchmark::State& state) {
  const bench::Rows& r = rows();
  for (auto _ : state) {
    std::string pool;
    std::vector<uint32_t> ends;
    bench::EachRow(r, [&](const bson_t* row) {
      bson_iter_t it;
      uint32_t len = 0;
      if (bson_iter_init_find(&it, row, "_id") && BSON_ITER_HOLDS_UTF8(&it)) {
        const char* s = bson_iter_utf8(&it, &len);
        pool.append(s, len);
        ends.push_back(uint32_t(pool.size()));
      }
    });
    benchmark::DoNotOptimize(pool);
    benchmark::DoNotOptimize(ends);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kRows));
}

BENCHMARK(BM_DecodeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkKeepingNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter(
      bench::Describe(rows()), "BM_DecodeRows", {"BM_BareWalk", "BM_BareWalkKeepingNames"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

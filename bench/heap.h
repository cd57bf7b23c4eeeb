// The heap as the benchmarks count it: every allocation of the program by
// its usable size, so that a benchmark can say how much a step allocated at
// its peak. Replaces the global operator new and delete: include it in one
// file of a benchmark program only.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench::heap {

inline std::atomic<long long> live{0}, peak{0};

inline void Count(void* p) {
  if (!p) return;
  const long long now = live += (long long)malloc_usable_size(p);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

// The bytes live now.
inline long long Live() { return live.load(); }
// From now on, Peak() is the highest Live() since.
inline void ResetPeak() { peak = live.load(); }
inline long long Peak() { return peak.load(); }

}  // namespace bench::heap

// (g++ takes the replaced pair for a mismatched one once it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  bench::heap::Count(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) bench::heap::live -= (long long)malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

#include "hocon/pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace hocon {

namespace {

size_t mappedSize(size_t bytes) {
  return (bytes + PageSource::kLargeBlock - 1) / PageSource::kLargeBlock * PageSource::kLargeBlock;
}

}  // namespace

PageSource* PageSource::Instance() {
  static PageSource source;
  return &source;
}

void* PageSource::do_allocate(size_t bytes, size_t alignment) {
  if (bytes < kLargeBlock) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  // Mappings are page aligned, which is all a pool's blocks ask for.
  void* p = ::mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Only a hint: without huge pages the block is ordinary memory.
  ::madvise(p, mappedSize(bytes), MADV_HUGEPAGE);
  return p;
}

void PageSource::do_deallocate(void* p, size_t bytes, size_t alignment) {
  if (bytes < kLargeBlock) {
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    return;
  }
  ::munmap(p, mappedSize(bytes));
}

std::string_view CopyText(std::pmr::memory_resource& pool, std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(pool.allocate(text.size(), 1));
  std::copy(text.begin(), text.end(), copy);
  return {copy, text.size()};
}

#ifdef HOCON_POOL_PER_BLOCK

Pool::~Pool() {
  for (const Block& b : blocks_) std::pmr::new_delete_resource()->deallocate(b.p, b.bytes, b.alignment);
}

void* Pool::do_allocate(size_t bytes, size_t alignment) {
  // Room first, so that recording cannot fail after allocating.
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 64);
  void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
  blocks_.push_back({p, bytes, alignment});
  return p;
}

#endif

}  // namespace hocon

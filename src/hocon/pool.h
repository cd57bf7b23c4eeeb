// The memory a parse's nodes are made in. A pool hands out blocks that are
// given back only all at once, when the pool goes: nodes are many and small,
// and freeing them one by one would cost as much as making them.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HOCON_POOL_PER_BLOCK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOCON_POOL_PER_BLOCK 1
#endif
#endif

namespace hocon {

// Large blocks come straight from the system, asked to be backed by huge
// pages: a large document's tree is touched page by page as it is built, and
// with ordinary pages the faults cost as much as the parse. Smaller blocks
// come from the heap.
class PageSource : public std::pmr::memory_resource {
 public:
  // Blocks of at least this size are mapped directly.
  static constexpr size_t kLargeBlock = size_t{2} << 20;

  static PageSource* Instance();

 private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

#ifdef HOCON_POOL_PER_BLOCK

// Under AddressSanitizer every block is an allocation of its own, so that
// overruns between nodes are caught; all are freed with the pool.
class Pool : public std::pmr::memory_resource {
 public:
  Pool() = default;
  ~Pool() override;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

 private:
  struct Block {
    void* p;
    size_t bytes;
    size_t alignment;
  };

  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void*, size_t, size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<Block> blocks_;
};

#else

class Pool : public std::pmr::monotonic_buffer_resource {
 public:
  Pool() : std::pmr::monotonic_buffer_resource(PageSource::Instance()) {}
};

#endif

// A copy of text in pool, which keeps it as long as the pool lives.
std::string_view CopyText(std::pmr::memory_resource& pool, std::string_view text);

}  // namespace hocon

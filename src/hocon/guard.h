// Bounds on recursion over documents shaped by whoever wrote them: nesting
// depth, re-entry of a node that is already being read further up the stack
// (a cycle), and the total work of one outermost read. The node operations
// have fixed signatures, so the bookkeeping lives per thread; concurrent
// readers of one tree stay independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hocon {
class HoconValue;
}

namespace hocon {

inline constexpr int kMaxNesting = 1000;
// Substitution reads within one outermost read; repeated substitutions can
// make the work grow exponentially.
inline constexpr long kMaxSteps = 2'000'000;
inline constexpr size_t kMaxTextBytes = 1u << 20;
inline constexpr size_t kMaxListElements = 1u << 16;
inline constexpr size_t kMaxRenderBytes = 128u << 20;

enum class ReadOp : uintptr_t { IsString, GetString, Array, Object, Render, Merge, Other };

// One more level of nesting; throws past kMaxNesting.
class NestingGuard {
 public:
  NestingGuard();
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Marks (node, op) as being read; meeting it again before this guard ends is
// a cycle, reported as "cycle reference in path of <path>".
class ActiveGuard {
 public:
  ActiveGuard(const void* node, ReadOp op, std::string_view path);
  ~ActiveGuard();
  ActiveGuard(const ActiveGuard&) = delete;
  ActiveGuard& operator=(const ActiveGuard&) = delete;

 private:
  NestingGuard nesting_;
  uintptr_t key_;
};

// Whether a value is text, its text and its list are worked out once and
// remembered: values that repeat substitutions of each other would otherwise
// cost time exponential in their number. What is remembered holds until a
// tree changes: trees change only while they are parsed, and values are made
// only in arenas, so making an arena and ending a parse call TreesChanged,
// and the next outermost read starts afresh. Reads within one outermost read
// always share what they learn.
void TreesChanged();
// Memory the remembered texts and lists may keep between outermost reads.
inline constexpr size_t kMaxRememberedBytes = size_t{64} << 20;

const bool* MemoIsString(const void* value);
void RememberIsString(const void* value, bool isString);
const std::optional<std::string>* MemoText(const void* value);  // nullopt: not text
void RememberText(const void* value, std::optional<std::string_view> text);
const std::vector<HoconValue*>* MemoArray(const void* value);
void RememberArray(const void* value, const std::vector<HoconValue*>& elements);

// True while (node, op) is being read further up this thread's stack.
bool IsActive(const void* node, ReadOp op);

[[noreturn]] void ThrowCycle(std::string_view path);
// A value's text longer than kMaxTextBytes: remembered, so that reading it
// again fails at once.
[[noreturn]] void ThrowTextTooLong(const void* value);
bool MemoTooLong(const void* value);
void CheckListSize(size_t size);
void CheckRenderSize(size_t size);

}  // namespace hocon

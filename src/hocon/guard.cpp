/*
 * Keeps per-thread bounds and memos for reads of a tree. NestingGuard counts levels of nesting.
 * ActiveGuard marks a node as being read under one op, so meeting the same node and op again
 * within that read is a cycle. The outermost ActiveGuard resets the step count and drops the memos
 * when the trees have changed or too many bytes are remembered. The Memo and Remember functions
 * answer and record IsString, text and array readings only while an ActiveGuard is alive; outside
 * a read they report nothing and store nothing.
 */
#include "hocon/guard.h"

#include <atomic>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>

#include "hocon/error.h"

namespace hocon {

namespace {

// TreesChanged bumps this, and each thread trusts its memos only for the generation they were
// learnt on; threads start at 0, so a thread's first outermost read always adopts the current
// generation.
std::atomic<uint64_t> treeGeneration{1};

struct ThreadState {
  // The sets and maps below gain and lose an entry at every link a read
  // follows; their nodes are recycled here rather than allocated each time.
  std::pmr::unsynchronized_pool_resource nodes;

  int depth = 0;
  int readDepth = 0;  // ActiveGuards only: one outermost read spans 0 -> 1 -> 0
  long steps = 0;
  std::pmr::unordered_set<uintptr_t> active{&nodes};
  uint64_t generation = 0;  // of the trees the memos below were learnt on
  size_t rememberedBytes = 0;
  std::pmr::unordered_map<const void*, bool> isStringMemo{&nodes};
  std::pmr::unordered_map<const void*, std::optional<std::string>> textMemo{&nodes};
  std::pmr::unordered_map<const void*, std::vector<HoconValue*>> arrayMemo{&nodes};
  std::pmr::unordered_set<const void*> tooLong{&nodes};

  void forget() {
    isStringMemo.clear();
    textMemo.clear();
    arrayMemo.clear();
    tooLong.clear();
    rememberedBytes = 0;
  }
};

// One state per thread, so reads on different threads never share depth, cycles or memos.
ThreadState& state() {
  thread_local ThreadState s;
  return s;
}

// The same node read under two ops yields two keys, so each op is guarded on its own.
uintptr_t keyOf(const void* node, ReadOp op) {
  // Nodes are aligned to at least 8 bytes, which leaves the low bits for op.
  return reinterpret_cast<uintptr_t>(node) | static_cast<uintptr_t>(op);
}

}  // namespace

NestingGuard::NestingGuard() {
  ThreadState& s = state();
  if (s.depth >= kMaxNesting) {
    throw Error("nesting deeper than " + std::to_string(kMaxNesting) +
                " levels (objects, arrays, substitutions or includes)");
  }
  ++s.depth;
}

NestingGuard::~NestingGuard() { --state().depth; }

ActiveGuard::ActiveGuard(const void* node, ReadOp op, std::string_view path) : key_(keyOf(node, op)) {
  ThreadState& s = state();
  // Only the outermost read resets the steps and decides whether earlier memos still hold.
  if (s.readDepth == 0) {
    s.steps = 0;
    const uint64_t generation = treeGeneration.load(std::memory_order_acquire);
    if (generation != s.generation || s.rememberedBytes > kMaxRememberedBytes) {
      s.forget();
      s.generation = generation;
    }
  }
  // Only ops ordered up to Object count toward kMaxSteps; the others are guarded against cycles
  // alone.
  const bool throughSubstitution = op <= ReadOp::Object;
  if (throughSubstitution && ++s.steps > kMaxSteps) {
    throw Error("reading expands beyond " + std::to_string(kMaxSteps) +
                " steps (substitutions repeat too much), in path of " + std::string(path));
  }
  // Both throws come before the key is held and before readDepth rises, so a failed guard, whose
  // destructor never runs, leaves nothing to undo.
  if (!s.active.insert(key_).second) ThrowCycle(path);
  ++s.readDepth;
}

ActiveGuard::~ActiveGuard() {
  ThreadState& s = state();
  s.active.erase(key_);
  --s.readDepth;
}

// Null means not known, while a pointer to an empty optional means known not to be text; entries
// stay in place for the read, since memos are only cleared as an outermost read begins.
const std::optional<std::string>* MemoText(const void* value) {
  ThreadState& s = state();
  if (s.readDepth == 0) return nullptr;
  auto it = s.textMemo.find(value);
  return it == s.textMemo.end() ? nullptr : &it->second;
}

void RememberText(const void* value, std::optional<std::string_view> text) {
  ThreadState& s = state();
  if (s.readDepth == 0) return;
  auto& known = s.textMemo[value];
  if (text) {
    known.emplace(*text);
    s.rememberedBytes += text->size();
  } else {
    known.reset();
  }
}

const std::vector<HoconValue*>* MemoArray(const void* value) {
  ThreadState& s = state();
  if (s.readDepth == 0) return nullptr;
  auto it = s.arrayMemo.find(value);
  return it == s.arrayMemo.end() ? nullptr : &it->second;
}

void RememberArray(const void* value, const std::vector<HoconValue*>& elements) {
  ThreadState& s = state();
  if (s.readDepth == 0) return;
  s.arrayMemo[value] = elements;
  s.rememberedBytes += elements.size() * sizeof(HoconValue*);
}

const bool* MemoIsString(const void* value) {
  ThreadState& s = state();
  if (s.readDepth == 0) return nullptr;
  auto it = s.isStringMemo.find(value);
  return it == s.isStringMemo.end() ? nullptr : &it->second;
}

void RememberIsString(const void* value, bool isString) {
  ThreadState& s = state();
  if (s.readDepth > 0) s.isStringMemo[value] = isString;
}

bool IsActive(const void* node, ReadOp op) { return state().active.count(keyOf(node, op)) > 0; }

void ThrowCycle(std::string_view path) { throw Error("cycle reference in path of " + std::string(path)); }

void TreesChanged() { treeGeneration.fetch_add(1, std::memory_order_acq_rel); }

// Recording the value lets MemoTooLong report it to later readings without the text being built
// again.
void ThrowTextTooLong(const void* value) {
  ThreadState& s = state();
  if (s.readDepth > 0) s.tooLong.insert(value);
  throw Error("value text longer than " + std::to_string(kMaxTextBytes) + " bytes");
}

bool MemoTooLong(const void* value) {
  const ThreadState& s = state();
  return s.readDepth > 0 && s.tooLong.count(value) > 0;
}

void CheckListSize(size_t size) {
  if (size > kMaxListElements) {
    throw Error("list longer than " + std::to_string(kMaxListElements) + " elements");
  }
}

void CheckRenderSize(size_t size) {
  if (size > kMaxRenderBytes) {
    throw Error("rendered text longer than " + std::to_string(kMaxRenderBytes) + " bytes");
  }
}

}  // namespace hocon

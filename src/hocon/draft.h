// The reads a document's values are made with: while it is parsed (merges,
// includes, the lookups of resolution read objects), and once when it has
// been parsed, to make every reading of every value, which the values keep.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "hocon/config.h"
#include "hocon/tree.h"

namespace hocon {

// Bounds on what a document can make the reader do. The steps bound the
// substitutions one read follows while a document is parsed (merges of
// objects that share each other grow exponentially).
inline constexpr int kMaxNesting = 1000;
inline constexpr long kMaxSteps = 2'000'000;
inline constexpr size_t kMaxTextBytes = size_t{1} << 20;
inline constexpr size_t kMaxListElements = size_t{1} << 16;
inline constexpr size_t kMaxRenderBytes = size_t{128} << 20;

Error NestingError();
Error CycleError(std::string_view path);
Error StepsError(std::string_view path);

// What a read asks, and what the rendering and merging walks guard.
enum class Op : uint8_t { IsString, GetString, Array, Object };

class Draft {
 public:
  explicit Draft(Document& doc) : doc_(doc) {}

  HoconValue* NewValue() { return &doc_.values.emplace_back(); }
  HoconObject* NewObject() { return &doc_.objects.emplace_back(); }
  List* NewList() { return &doc_.lists.emplace_back(); }
  Substitution* NewSub(std::string_view path, bool optional) {
    return &doc_.subs.emplace_back(Substitution{std::string(path), std::string(path), optional});
  }
  std::string_view Keep(std::string text) { return doc_.texts.emplace_back(std::move(text)); }

  // f() one level of nesting deeper (an object, an array, an include).
  template <class F>
  auto Nested(F f) -> decltype(f()) {
    if (auto ok = Nest(); !ok) return ok.error();
    auto r = f();
    --depth_;
    return r;
  }

  // The readings of a value within the bounds of a read: nesting, a
  // substitution met again on its own way down (a cycle), and the steps.
  Result<HoconObject*> ObjectOf(HoconValue* v);
  Result<bool> IsStringOf(HoconValue* v);
  Result<std::optional<std::string_view>> TextOf(HoconValue* v);
  Result<const List*> ListOf(HoconValue* v);
  // Merges other's fields into into: absent keys are added, objects present
  // in both are merged (the present value is asked first), the rest stays.
  Result<void> Merge(HoconObject* into, HoconObject* other);
  // The value at a dotted path from root, or nullptr.
  Result<HoconValue*> Lookup(HoconValue* root, std::string_view path);

  // Whether s's chain of resolved values (the first resolved substitution of
  // each) comes back on itself; settled for a parse's substitutions when its
  // resolution ends.
  static bool Loops(const Substitution* s);
  static void MarkCycles(const std::vector<Substitution*>& subs);

  // When the outermost parse has ended: makes every reading of every value
  // from the top, each once, innermost first.
  void Resolve();

  std::vector<std::string> includes;  // the files being included, outermost first

 private:
  // The deepest level a read reached, the lowest level of a guard it met
  // again (-1: it went too deep), and the substitutions it read.
  struct Track { int maxDepth = 0, lowestHit = INT_MAX, steps = 0; };

  static const HoconValue* nextOnChain(const HoconValue* v);
  Result<void> Nest();
  template <class T, class F>
  Result<T> readPiece(const Piece& p, HoconValue* holder, Op op, F f);
  template <class T, class F>
  Result<T> remember(HoconValue* v, Known<T>& k, bool perRead, F compute);
  template <class T>
  void ask(HoconValue* v, Known<T> HoconValue::*slot, Result<T> (Draft::*read)(HoconValue*));
  void prepare(HoconValue* v);

  Document& doc_;
  int depth_ = 0, readDepth_ = 0, order_ = 0;
  long steps_ = 0;
  bool settled_ = false;
  Track track_;
  uint32_t read_ = 1;  // the current read from the top
  // Tarjan's walk (a value and its next piece) and stack, kept for their room.
  std::vector<std::pair<HoconValue*, size_t>> walk_;
  std::vector<HoconValue*> stack_;
};

// A read that walks a tree (a rendering, a merge of fallbacks): as deep as
// the reads it stands for went, within the same bounds.
class Walk {
 public:
  // One level more, for node; met again further down, a cycle named by path.
  Result<void> Enter(const void* node, std::string_view path);
  void Leave(const void* node) {
    if (path_.size() > kShallow) deep_.erase(node);
    path_.pop_back();
  }
  // A reading's failure, or nesting when its reads would go too deep from
  // here; one read before in the walk costs no depth the second time.
  template <class T>
  Result<void> Check(const Known<T>& k, bool remembered = true) {
    const bool again = k.height > 0 && remembered && seen_.count(&k) > 0;
    if (static_cast<int>(path_.size()) + (again ? 0 : k.height) > kMaxNesting) return NestingError();
    if (k.error) return Error{*k.error};
    steps += again ? 0 : k.steps;
    if (k.height > 0 && remembered) seen_.insert(&k);
    return {};
  }
  // What names a cycle met at v: its first substitution's path.
  static std::string_view PathOf(const HoconValue& v);

  long steps = 0;  // substitutions read by the walk's object readings
 private:
  // The first levels are searched in order; deeper ones are also hashed.
  static constexpr size_t kShallow = 32;
  std::vector<const void*> path_;
  std::unordered_set<const void*> deep_, seen_;
};

// Parses text into a configuration of its own; without a handler includes fail.
Result<Config> ParseConfig(const std::string& text, const IncludeHandler& handler);

}  // namespace hocon

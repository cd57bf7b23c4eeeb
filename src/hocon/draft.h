// The reads a document's values are made with: while the document is parsed
// (the parser reads objects through it: merges, includes, the lookups of
// resolution), and once when it has been parsed, to make every reading of
// every value. It lives only that long; the document keeps what it made.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/tree.h"

namespace hocon {

// Bounds on what a document can make the reader do. The steps bound the
// substitutions one read follows while a document is parsed: merges of
// objects that share each other can grow exponentially.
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
  Substitution* NewSub(std::string_view path, bool optional);
  std::string_view Keep(std::string text) { return doc_.texts.emplace_back(std::move(text)); }

  // One more level of nesting (an object, an array, an include).
  Result<void> Nest();
  void Unnest() { --depth_; }

  // The readings of a value, within the bounds of every read: nesting, a
  // substitution met again further down its own read (a cycle), and while
  // the document is parsed, the steps of one read.
  Result<HoconObject*> ObjectOf(HoconValue* v);
  Result<bool> IsStringOf(HoconValue* v);
  Result<std::optional<std::string_view>> TextOf(HoconValue* v);
  Result<const List*> ListOf(HoconValue* v);
  // Merges other's fields into into: absent keys are added, objects present
  // in both are merged (the present value is asked first), the rest stays.
  Result<void> Merge(HoconObject* into, HoconObject* other);
  // The value at a dotted path from root, or nullptr.
  Result<HoconValue*> Lookup(HoconValue* root, std::string_view path);

  // Whether following s's chain of resolved values (the first resolved
  // substitution of each) comes back on itself; settled for the
  // substitutions of a parse when its resolution ends.
  static bool Loops(const Substitution* s);
  static void MarkCycles(const std::vector<Substitution*>& subs);

  // Called when the outermost parse has ended: makes every reading of every
  // value from the top, each once (innermost first), and keeps it.
  void Resolve();

  std::vector<std::string> includes;  // the files being included, outermost first

 private:
  struct Track {
    int maxDepth = 0;
    int lowestHit = INT_MAX;  // the lowest level of a guard met again; -1: too deep
    int steps = 0;
  };

  static const HoconValue* nextOnChain(const HoconValue* v);
  Result<void> enter(Substitution* s, Op op);
  void leave(Substitution* s, Op op);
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
};

}  // namespace hocon

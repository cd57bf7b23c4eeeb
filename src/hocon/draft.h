// A document as the parser builds it, before its substitutions are read
// through: a value is a concatenation of pieces, a key defined again keeps
// its earlier definition, a substitution points to what it resolved to. The
// parser reads objects through it while it goes on (merges, includes, the
// lookups of resolution); once the outermost parse ends nothing changes any
// more, and the tree is made from it (resolve.cpp). It lives only that long.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/fields.h"
#include "hocon/result.h"

namespace hocon {

class HoconValue;
class HoconObject;

// Bounds on what a document can make the reader do.
inline constexpr int kMaxNesting = 1000;
// Substitution reads within one outermost read while a document is parsed;
// merges of objects that share each other can grow exponentially.
inline constexpr long kMaxSteps = 2'000'000;
inline constexpr size_t kMaxTextBytes = size_t{1} << 20;
inline constexpr size_t kMaxListElements = size_t{1} << 16;
inline constexpr size_t kMaxRenderBytes = size_t{128} << 20;

Error NestingError();
Error CycleError(std::string_view path);
Error StepsError(std::string_view path);

struct RawValue;
struct RawObject;
struct RawSub;
using RawList = std::vector<RawValue*>;

struct Piece {
  enum Kind : uint8_t { Literal, Array, Object, Sub };
  Kind kind;
  std::string_view text;  // a literal's
  void* node = nullptr;   // the array's elements, the object or the substitution

  RawList* array() const { return static_cast<RawList*>(node); }
  RawObject* object() const { return static_cast<RawObject*>(node); }
  RawSub* sub() const { return static_cast<RawSub*>(node); }
};

// What a read of a value gave: the answer or the failure, how many levels
// deeper it went, and how many substitutions it read. Known: the same
// whatever reads it; fresh: read from the top (a read that went too deep
// depends on where it started).
template <class T>
struct Known {
  bool known = false;
  bool fresh = false;
  T value{};
  std::optional<std::string_view> error;
  int height = 0;
  long steps = 0;
  uint32_t readIn = 0;  // the read that last made or met it
};

struct RawValue {
  std::vector<Piece> pieces;
  RawValue* oldValue = nullptr;  // the definition this one replaced

  Known<bool> isString;
  Known<std::optional<std::string_view>> text;
  Known<const RawList*> list;  // nullptr: none (no pieces)
  Known<RawObject*> object;
  HoconValue* node = nullptr;  // in the tree

  // The order in which readings are made (see Draft::Prepare).
  int order = -1;
  int low = 0;
  bool onStack = false;
  bool cyclic = false;  // its readings may come back to it
};

struct RawObject {
  Fields<RawValue*> fields;
  HoconObject* node = nullptr;
  int merging = 0;  // the level of the merge of it running, 0: none
};

struct RawSub {
  std::string path;          // looked up from the root; an include prefixes it
  std::string originalPath;  // as written: the environment variable's name
  bool optional = false;
  RawValue* resolved = nullptr;
  enum Cycle : uint8_t { Unknown, Clean, Cyclic } cycle = Unknown;
  int active[4] = {};  // by Op: the level of a read of it running, 0: none
};

// What a read asks, and what the rendering and merging walks guard.
enum class Op : uintptr_t { IsString, GetString, Array, Object, Render, Merge };

class Draft {
 public:
  // Texts made while reading (decoded keys, joined texts, failures) go to texts.
  explicit Draft(std::deque<std::string>& texts) : texts_(texts) {}

  RawValue* NewValue() { return &values_.emplace_back(); }
  RawObject* NewObject() { return &objects_.emplace_back(); }
  RawList* NewList() { return &lists_.emplace_back(); }
  RawSub* NewSub(std::string_view path, bool optional);
  std::string_view Keep(std::string text) { return texts_.emplace_back(std::move(text)); }

  // One more level of nesting (an object, an array, an include).
  Result<void> Nest();
  void Unnest() { --depth_; }

  // The readings of a value, with the bounds of every read: nesting, a
  // substitution met again further up (a cycle), and while the document is
  // parsed, the steps of one outermost read.
  Result<RawObject*> ObjectOf(RawValue* v);
  Result<bool> IsStringOf(RawValue* v);
  Result<std::optional<std::string_view>> TextOf(RawValue* v);
  Result<const RawList*> ListOf(RawValue* v);
  // Merges other's fields into into: absent keys are added, objects present
  // in both are merged (the present value is asked first), the rest stays.
  Result<void> Merge(RawObject* into, RawObject* other);
  // The value at a dotted path from root, or nullptr.
  Result<RawValue*> Lookup(RawValue* root, std::string_view path);

  // Whether following s's chain of resolved values comes back on itself;
  // settled for the substitutions of a parse when its resolution ends.
  bool Loops(const RawSub* s) const;
  static void MarkCycles(const std::vector<RawSub*>& subs);

  // Called when the outermost parse has ended: from then on nothing changes,
  // so what reads learn is kept.
  void Settle() { settled_ = true; }
  // Makes every reading of v from the top, and first those of the values
  // its readings go through, innermost first: each is then made once.
  void Prepare(RawValue* v);

  std::vector<std::string> includes;  // the files being included, outermost first

 private:
  struct Elem;
  struct Track {
    int maxDepth = 0;
    int lowestHit = INT_MAX;  // the lowest level of a guard met again; -1: nesting
    long steps = 0;
  };

  Result<void> enter(RawSub* s, Op op);
  void leave(RawSub* s, Op op);
  template <class T>
  void ask(RawValue* v, Known<T> RawValue::*slot, Result<T> (Draft::*read)(RawValue*));
  template <class F>
  auto readPiece(const Piece& p, RawValue* holder, Op op, F f) -> decltype(f(std::declval<Elem>()));
  template <class T, class F>
  Result<T> remember(Known<T>& k, bool perRead, F compute);
  Result<bool> elemIsString(const Elem& e);
  Result<bool> elemAppendText(const Elem& e, std::vector<std::string_view>& parts, size_t& length);
  Result<const RawList*> elemList(const Elem& e);

  std::deque<std::string>& texts_;
  std::deque<RawValue> values_;
  std::deque<RawObject> objects_;
  std::deque<RawList> lists_;
  std::deque<RawSub> subs_;

  int depth_ = 0;
  int readDepth_ = 0;
  long steps_ = 0;
  bool settled_ = false;
  Track track_;
  uint32_t read_ = 1;  // the current read from the top
  int order_ = 0;
};

}  // namespace hocon

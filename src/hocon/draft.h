// The reads a document's values are made with: while the document is parsed
// (the parser reads objects through it: merges, includes, the lookups of
// resolution), and once when it has been parsed, to make every reading of
// every value. It lives only that long; the document keeps what it made.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "hocon/config.h"
#include "hocon/tokenizer.h"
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
  std::vector<std::pair<HoconValue*, size_t>> walk_;  // of prepare, kept for their room
  std::vector<HoconValue*> stack_;
};

// A read that walks a tree (a rendering, a merge of fallbacks). It goes as
// deep as the reads it stands for went when the tree was made, and meets the
// same bounds: nesting, a node met again on its own way down (a cycle), and
// the substitutions read in one walk.
class Walk {
 public:
  // One level more, for node; meeting it again further down is a cycle
  // named by path.
  Result<void> Enter(const void* node, std::string_view path);
  void Leave(const void* node) {
    if (path_.size() > kShallow) deep_.erase(node);
    path_.pop_back();
  }
  // Whether a reading can be read at this level: its failure, or nesting
  // when its reads would go too deep from here. A text or list read before
  // in the same walk is read again at no depth, as the walk remembers it.
  template <class T>
  Result<void> Check(const Known<T>& k, bool remembered = true) {
    const bool again = k.height > 0 && remembered && seen_.count(&k) > 0;
    if (static_cast<int>(path_.size()) + (again ? 0 : k.height) > kMaxNesting) return NestingError();
    if (k.error) return Error{*k.error};
    steps += again ? 0 : k.steps;
    if (k.height > 0 && remembered) seen_.insert(&k);
    return {};
  }
  // A value's path named by a cycle met while walking it: its first
  // substitution's.
  static std::string_view PathOf(const HoconValue& v);

  long steps = 0;  // substitutions read by the walk's object readings

 private:
  // The first levels are searched in order; deeper ones are also hashed.
  static constexpr size_t kShallow = 32;
  std::vector<const void*> path_;
  std::unordered_set<const void*> deep_, seen_;
};

// The parser: reads one document into values, records its substitutions and
// resolves them when the text is read; an included document is read by a
// parser of its own on the same draft.
// The dotted path of the key being read, as a chain of the keys above it;
// spelled out only when a directive needs it.
struct KeyPath {
  const KeyPath* parent = nullptr;
  std::string_view key;
};

class Parser {
 public:
  // text must live as long as the draft's document.
  Parser(Draft& draft, std::string_view text, const IncludeHandler& handler)
      : draft(draft), reader(text), handler(handler), root(draft.NewValue()) {}
  // The root value, with this document's substitutions resolved.
  Result<HoconValue*> parseText();

  std::vector<Substitution*> substitutions;

 private:
  Result<void> parseObject(HoconValue* owner, bool root, const KeyPath* currentPath);
  Result<void> parseKeyContent(HoconValue* value, const KeyPath* currentPath);
  Result<void> ParseValue(HoconValue* owner, bool isEqualPlus, const KeyPath* currentPath);
  Result<List*> ParseArray(const KeyPath* currentPath);
  Piece ParseSubstitution(std::string_view path, bool isOptional);
  Result<void> include(HoconObject* object, std::string_view name, const KeyPath* currentPath);
  Result<void> mergeEarlierDefinitions(HoconValue* owner);
  // A token's text, copied when it lives only until the next token.
  std::string_view stable(std::string_view text);

  Draft& draft;
  HoconTokenizer reader;
  const IncludeHandler& handler;
  HoconValue* root;
};

// Parses text, kept by doc, into a tree made in doc; gives its root value.
Result<const HoconValue*> Parse(Document& doc, std::string text, const IncludeHandler& handler);
// The same in a configuration of its own; an empty handler makes include
// directives fail.
Result<Config> ParseConfig(const std::string& text, const IncludeHandler& handler);

}  // namespace hocon

#include "hocon/draft.h"

#include <algorithm>
#include <unordered_map>

#include "hocon/text.h"
#include "hocon/tree.h"

namespace hocon {

namespace {

// The value read in place of a substitution: the earlier definition of the
// value it resolved to or, unresolved, of the value holding it; nullptr when
// the substitution itself is read.
RawValue* replacement(const RawSub* s, const RawValue* holder) {
  if (s->resolved) return s->resolved->oldValue;
  return holder->oldValue;
}

// The next value on a cycle-check chain: the resolved value of the first
// piece that is a resolved substitution.
const RawValue* nextOnChain(const RawValue* v) {
  for (const Piece& p : v->pieces) {
    if (p.kind == Piece::Sub && p.sub()->resolved) return p.sub()->resolved;
  }
  return nullptr;
}

const RawList kNoElements;

}  // namespace

Error NestingError() {
  return Error{"nesting deeper than " + std::to_string(kMaxNesting) +
               " levels (objects, arrays, substitutions or includes)"};
}

Error CycleError(std::string_view path) { return Error{"cycle reference in path of " + std::string(path)}; }

Error StepsError(std::string_view path) {
  return Error{"reading expands beyond " + std::to_string(kMaxSteps) +
               " steps (substitutions repeat too much), in path of " + std::string(path)};
}

// A piece as a read meets it: a literal, array or object piece, the value
// read in place of a substitution, or the substitution itself.
struct Draft::Elem {
  const Piece* piece = nullptr;
  RawValue* value = nullptr;
  RawSub* sub = nullptr;
};

RawSub* Draft::NewSub(std::string_view path, bool optional) {
  RawSub& s = subs_.emplace_back();
  s.path = s.originalPath = std::string(path);
  s.optional = optional;
  return &s;
}

Result<void> Draft::Nest() {
  if (depth_ >= kMaxNesting) {
    track_.lowestHit = -1;
    return NestingError();
  }
  track_.maxDepth = std::max(track_.maxDepth, ++depth_);
  return {};
}

Result<void> Draft::enter(RawSub* s, Op op) {
  if (auto ok = Nest(); !ok) return ok;
  if (readDepth_ == 0) steps_ = 0;
  ++track_.steps;
  // Once the document is parsed every reading is made once, so only the
  // reads made while it is parsed need the bound.
  if (!settled_ && ++steps_ > kMaxSteps) {
    --depth_;
    return StepsError(s->path);
  }
  int& mark = s->active[static_cast<int>(op)];
  if (mark != 0) {
    track_.lowestHit = std::min(track_.lowestHit, mark);
    --depth_;
    return CycleError(s->path);
  }
  mark = depth_;
  ++readDepth_;
  return {};
}

void Draft::leave(RawSub* s, Op op) {
  s->active[static_cast<int>(op)] = 0;
  --readDepth_;
  --depth_;
}

template <class F>
auto Draft::readPiece(const Piece& p, RawValue* holder, Op op, F f) -> decltype(f(std::declval<Elem>())) {
  if (p.kind != Piece::Sub) return f(Elem{&p});
  RawSub* s = p.sub();
  if (auto ok = enter(s, op); !ok) return ok.error();
  RawValue* instead = replacement(s, holder);
  auto r = f(instead ? Elem{nullptr, instead} : Elem{nullptr, nullptr, s});
  leave(s, op);
  return r;
}

// Once settled, a reading that did not depend on the reads around it (it met
// no guard of theirs and did not go too deep) is kept and given again,
// costing the levels it took. Within one read, a text, list or test of text
// already made inside a substitution is given again at no depth, as the
// reads around it would.
template <class T, class F>
Result<T> Draft::remember(Known<T>& k, bool perRead, F compute) {
  if (!settled_) return compute();
  if (k.known) {
    const bool again = perRead && k.readIn == read_;
    const int height = again ? 0 : k.height;
    if (depth_ + height > kMaxNesting) {
      track_.lowestHit = -1;
      return NestingError();
    }
    track_.maxDepth = std::max(track_.maxDepth, depth_ + height);
    if (!again) track_.steps += k.steps;
    if (k.error) return Error{std::string(*k.error)};
    if (perRead && readDepth_ > 0) k.readIn = read_;
    return k.value;
  }
  const int start = depth_;
  const Track outer = track_;
  track_ = Track{start, INT_MAX, 0};
  Result<T> r = compute();
  if (track_.lowestHit > start) {
    k.known = true;
    k.height = track_.maxDepth - start;
    k.steps = track_.steps;
    if (r) k.value = *r;
    else k.error = Keep(r.error().message);
    if (r && perRead && readDepth_ > 0) k.readIn = read_;
  }
  track_ = Track{std::max(outer.maxDepth, track_.maxDepth), std::min(outer.lowestHit, track_.lowestHit),
                 outer.steps + track_.steps};
  return r;
}

template <class T>
void Draft::ask(RawValue* v, Known<T> RawValue::*slot, Result<T> (Draft::*read)(RawValue*)) {
  ++read_;
  track_ = Track{};
  auto r = (this->*read)(v);
  Known<T>& k = v->*slot;
  if (k.known) return;
  // Only a read that went too deep depends on where it started; from the
  // top it fails at any start, and unless the value's readings can come
  // back to it, whatever reads it.
  k.known = !v->cyclic;
  k.fresh = true;
  k.error = Keep(r.error().message);
  k.height = kMaxNesting + 1;
}

void Draft::Prepare(RawValue* start) {
  if (start->order >= 0) return;
  // Tarjan's walk over the values readings go through (what substitutions
  // lead to): each group of values that lead to each other is complete
  // after every group it leads to, so readings are made innermost first.
  auto next = [](const Piece& p, const RawValue* holder) -> RawValue* {
    if (p.kind != Piece::Sub) return nullptr;
    RawValue* instead = replacement(p.sub(), holder);
    return instead ? instead : p.sub()->resolved;
  };
  struct Frame {
    RawValue* v;
    size_t piece;
  };
  std::vector<Frame> walk;
  std::vector<RawValue*> stack;
  auto visit = [&](RawValue* v) {
    v->order = v->low = order_++;
    v->onStack = true;
    stack.push_back(v);
    walk.push_back({v, 0});
  };
  visit(start);
  while (!walk.empty()) {
    RawValue* v = walk.back().v;
    if (walk.back().piece < v->pieces.size()) {
      RawValue* w = next(v->pieces[walk.back().piece++], v);
      if (!w) continue;
      if (w == v) v->cyclic = true;
      if (w->order < 0) visit(w);
      else if (w->onStack) v->low = std::min(v->low, w->order);
      continue;
    }
    walk.pop_back();
    if (!walk.empty()) walk.back().v->low = std::min(walk.back().v->low, v->low);
    if (v->low != v->order) continue;
    const size_t from = std::find(stack.begin(), stack.end(), v) - stack.begin();
    const bool cyclic = stack.size() - from > 1;
    for (size_t i = from; i < stack.size(); ++i) {
      stack[i]->onStack = false;
      stack[i]->cyclic = stack[i]->cyclic || cyclic;
    }
    for (size_t i = from; i < stack.size(); ++i) {
      ask(stack[i], &RawValue::isString, &Draft::IsStringOf);
      ask(stack[i], &RawValue::text, &Draft::TextOf);
      ask(stack[i], &RawValue::list, &Draft::ListOf);
      ask(stack[i], &RawValue::object, &Draft::ObjectOf);
    }
    stack.resize(from);
  }
}

Result<RawObject*> Draft::ObjectOf(RawValue* v) {
  return remember(v->object, false, [&]() -> Result<RawObject*> {
    if (v->pieces.empty()) return nullptr;
    const Piece& first = v->pieces.front();
    if (first.kind == Piece::Object) return first.object();
    return readPiece(first, v, Op::Object, [&](const Elem& e) -> Result<RawObject*> {
      if (e.value) return ObjectOf(e.value);
      if (!e.sub || !e.sub->resolved) return nullptr;
      if (Loops(e.sub)) return CycleError(e.sub->path);
      return ObjectOf(e.sub->resolved);
    });
  });
}

Result<bool> Draft::elemIsString(const Elem& e) {
  if (e.piece) return e.piece->kind == Piece::Literal;
  if (e.value) return IsStringOf(e.value);
  if (!e.sub->resolved) return false;
  if (Loops(e.sub)) return CycleError(e.sub->path);
  return IsStringOf(e.sub->resolved);
}

Result<bool> Draft::IsStringOf(RawValue* v) {
  return remember(v->isString, true, [&]() -> Result<bool> {
    // Every piece is asked, as each may fail on its own (a cycle).
    bool all = !v->pieces.empty();
    for (const Piece& p : v->pieces) {
      auto r = readPiece(p, v, Op::IsString, [&](const Elem& e) { return elemIsString(e); });
      if (!r) return r.error();
      all = all && *r;
    }
    return all;
  });
}

Result<bool> Draft::elemAppendText(const Elem& e, std::vector<std::string_view>& parts, size_t& length) {
  auto add = [&](std::string_view text) {
    if (!text.empty()) parts.push_back(text);
    length += text.size();
    return true;
  };
  if (e.piece) return e.piece->kind == Piece::Literal && add(e.piece->text);
  RawValue* w = e.value;
  if (e.sub) {
    if (!e.sub->resolved) return false;
    if (Loops(e.sub)) return CycleError(e.sub->path);
    w = e.sub->resolved;
  }
  auto text = TextOf(w);
  if (!text) return text.error();
  return *text && add(**text);
}

Result<std::optional<std::string_view>> Draft::TextOf(RawValue* v) {
  using Text = std::optional<std::string_view>;
  return remember(v->text, true, [&]() -> Result<Text> {
    std::vector<std::string_view> parts;
    size_t length = 0;
    bool all = !v->pieces.empty();
    for (const Piece& p : v->pieces) {
      // Once a piece is not text, the rest are only asked whether they are.
      auto r = readPiece(p, v, Op::GetString,
                         [&](const Elem& e) { return all ? elemAppendText(e, parts, length) : elemIsString(e); });
      if (!r) return r.error();
      if (!*r) {
        all = false;
        parts.clear();
        length = 0;
      }
      if (length > kMaxTextBytes) {
        return Error{"value text longer than " + std::to_string(kMaxTextBytes) + " bytes"};
      }
    }
    if (!all) return Text();
    std::string_view joined;
    if (parts.size() == 1) {
      joined = parts.front();
    } else if (!parts.empty()) {
      std::string text;
      text.reserve(length);
      for (std::string_view part : parts) text += part;
      joined = Keep(std::move(text));
    }
    if (joined == "null") return Text("");
    return Text(TrimWhiteSpace(joined));
  });
}

Result<const RawList*> Draft::elemList(const Elem& e) {
  if (e.piece) return e.piece->kind == Piece::Array ? e.piece->array() : nullptr;
  RawValue* w = e.value;
  if (e.sub) {
    if (!e.sub->resolved) return nullptr;
    if (Loops(e.sub)) return CycleError(e.sub->path);
    w = e.sub->resolved;
  }
  if (w->pieces.empty()) return nullptr;
  return ListOf(w);
}

Result<const RawList*> Draft::ListOf(RawValue* v) {
  return remember(v->list, true, [&]() -> Result<const RawList*> {
    if (v->pieces.empty()) return nullptr;
    std::vector<const RawList*> parts;
    size_t count = 0;
    for (const Piece& p : v->pieces) {
      auto ok = readPiece(p, v, Op::Array, [&](const Elem& e) -> Result<bool> {
        auto elements = elemList(e);
        if (!elements) return elements.error();
        if (!*elements) return true;
        count += (*elements)->size();
        if (count > kMaxListElements) {
          return Error{"list longer than " + std::to_string(kMaxListElements) + " elements"};
        }
        if (!(*elements)->empty()) parts.push_back(*elements);
        return true;
      });
      if (!ok) return ok.error();
    }
    if (parts.empty()) return &kNoElements;
    if (parts.size() == 1) return parts.front();
    RawList* joined = NewList();
    joined->reserve(count);
    for (const RawList* part : parts) joined->insert(joined->end(), part->begin(), part->end());
    return joined;
  });
}

Result<void> Draft::Merge(RawObject* into, RawObject* other) {
  // A merge already running for this pair further up (objects that contain
  // themselves) is finished there, so meeting it again ends here. An object
  // merged into itself adds nothing but still asks each field whether it
  // holds an object, like any other merge: that read is where a field that
  // refers to itself fails.
  if (other->merging != 0) return {};
  if (auto ok = Nest(); !ok) return ok;
  if (readDepth_++ == 0) steps_ = 0;
  other->merging = depth_;
  // By position, over the fields other has now: a nested merge may add
  // fields to other itself when the two share objects.
  const size_t count = other->fields.size();
  Result<void> r;
  for (size_t i = 0; i < count && r; ++i) {
    const std::string_view key = other->fields.KeyAt(i);
    RawValue* theirs = other->fields.ValueAt(i);
    RawValue** present = into->fields.Find(key);
    if (!present) {
      into->fields.Add(key, theirs);
      continue;
    }
    // Left to right: the merged-in value is asked only when the present one
    // holds an object, so a value that cannot be read and is never needed is
    // never read.
    auto mine = ObjectOf(*present);
    if (!mine || !*mine) {
      if (!mine) r = mine.error();
      continue;
    }
    auto their = ObjectOf(theirs);
    if (!their) r = their.error();
    else if (*their) r = Merge(*mine, *their);
  }
  other->merging = 0;
  --readDepth_;
  --depth_;
  return r;
}

Result<RawValue*> Draft::Lookup(RawValue* root, std::string_view path) {
  RawValue* node = root;
  for (const std::string& element : splitDottedPathHonouringQuotes(path)) {
    auto obj = ObjectOf(node);
    if (!obj) return obj.error();
    RawValue* const* found = *obj ? std::as_const((*obj)->fields).Find(element) : nullptr;
    if (!found) return nullptr;
    node = *found;
  }
  return node;
}

bool Draft::Loops(const RawSub* s) const {
  if (s->cycle != RawSub::Unknown) return s->cycle == RawSub::Cyclic;
  // Not settled yet (its parse is still resolving): walk the chain. Every
  // value has at most one successor, so a walker taking two steps meets one
  // taking one step exactly when the chain loops.
  const RawValue* slow = s->resolved;
  const RawValue* fast = s->resolved;
  while (fast) {
    fast = nextOnChain(fast);
    if (!fast) return false;
    fast = nextOnChain(fast);
    slow = nextOnChain(slow);
    if (fast && fast == slow) return true;
  }
  return false;
}

void Draft::MarkCycles(const std::vector<RawSub*>& subs) {
  // One walk per value settles every substitution.
  enum : uint8_t { kOnPath = 1, kClean = 2, kCyclic = 3 };
  std::unordered_map<const RawValue*, uint8_t> states;
  std::vector<const RawValue*> path;
  for (RawSub* s : subs) {
    if (!s->resolved) {
      s->cycle = RawSub::Clean;
      continue;
    }
    path.clear();
    uint8_t verdict = kClean;
    for (const RawValue* v = s->resolved; v; v = nextOnChain(v)) {
      auto [it, fresh] = states.try_emplace(v, kOnPath);
      if (!fresh) {
        verdict = it->second == kClean ? kClean : kCyclic;
        break;
      }
      path.push_back(v);
    }
    for (const RawValue* v : path) states[v] = verdict;
    s->cycle = states[s->resolved] == kCyclic ? RawSub::Cyclic : RawSub::Clean;
  }
}

}  // namespace hocon

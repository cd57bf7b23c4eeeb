#include "hocon/draft.h"

#include <algorithm>
#include <unordered_map>

#include "hocon/tokenizer.h"

namespace hocon {

// The next value on a cycle-check chain: the first resolved substitution's.
const HoconValue* Draft::nextOnChain(const HoconValue* v) {
  for (const Piece& p : v->pieces_) {
    if (p.kind == Piece::Sub && p.sub()->resolved) return p.sub()->resolved;
  }
  return nullptr;
}

Error NestingError() { return Error{"nesting deeper than 1000 levels (objects, arrays, substitutions or includes)"}; }

Error CycleError(std::string_view path) { return Error{"cycle reference in path of " + std::string(path)}; }

Error StepsError(std::string_view path) {
  return Error{"reading expands beyond 2000000 steps (substitutions repeat too much), in path of " + std::string(path)};
}

Result<void> Draft::Nest() {
  if (depth_ >= kMaxNesting) {
    track_.lowestHit = -1;
    return NestingError();
  }
  track_.maxDepth = std::max(track_.maxDepth, ++depth_);
  return {};
}

// Reads a piece through f(piece, value). A substitution is guarded while it
// is read and read as the value in its place: the earlier definition of what
// it resolved to (or, unresolved, of its holder), else what it resolved to.
template <class T, class F>
Result<T> Draft::readPiece(const Piece& p, HoconValue* holder, Op op, F f) {
  if (p.kind != Piece::Sub) return f(&p, nullptr);
  Substitution* s = p.sub();
  if (auto ok = Nest(); !ok) return ok.error();
  if (readDepth_ == 0) steps_ = 0;
  if (op == Op::Object) ++track_.steps;
  // Once parsed every reading is made once: only the parse needs the bound.
  const bool tooMany = !settled_ && ++steps_ > kMaxSteps;
  int& mark = s->active[static_cast<int>(op)];
  if (tooMany || mark != 0) {
    --depth_;
    if (!tooMany) track_.lowestHit = std::min(track_.lowestHit, mark);
    return tooMany ? StepsError(s->path) : CycleError(s->path);
  }
  mark = depth_;
  ++readDepth_;
  HoconValue* instead = s->resolved ? s->resolved->oldValue_ : holder->oldValue_;
  Result<T> r = instead || !s->resolved ? f(nullptr, instead)
                : Loops(s)              ? Result<T>(CycleError(s->path))
                                        : f(nullptr, s->resolved);
  mark = 0;
  --readDepth_;
  --depth_;
  return r;
}

// Once settled, a reading that does not depend on the reads around it (met
// no guard of theirs, went not too deep, and succeeded or belongs to a value
// whose readings cannot come back to it) is kept and given again at the
// levels it took; at none when already made inside a substitution of the
// same read, as the read would remember it.
template <class T, class F>
Result<T> Draft::remember(HoconValue* v, Known<T>& k, bool perRead, F compute) {
  if (!settled_) return compute();
  if (k.known) {
    const bool again = perRead && k.readIn == read_;
    if (depth_ + (again ? 0 : k.height) > kMaxNesting) {
      track_.lowestHit = -1;
      return NestingError();
    }
    track_.maxDepth = std::max(track_.maxDepth, depth_ + (again ? 0 : k.height));
    track_.steps += again ? 0 : k.steps;
    if (k.error) return Error{*k.error};
    if (perRead && readDepth_ > 0) k.readIn = read_;
    return k.value;
  }
  const int start = depth_;
  const Track outer = track_;
  track_ = Track{start, INT_MAX, 0};
  Result<T> r = compute();
  if (track_.lowestHit > start && (r || !v->cyclic_)) {
    k.known = true;
    k.height = static_cast<int16_t>(track_.maxDepth - start);
    k.steps = static_cast<int16_t>(track_.steps);
    if (r) k.value = *r;
    else k.error = &doc_.texts.emplace_back(r.error().message);
    if (r && perRead && readDepth_ > 0) k.readIn = read_;
  }
  track_ = Track{std::max(outer.maxDepth, track_.maxDepth), std::min(outer.lowestHit, track_.lowestHit),
                 outer.steps + track_.steps};
  return r;
}

template <class T>
void Draft::ask(HoconValue* v, Known<T> HoconValue::*slot, Result<T> (Draft::*read)(HoconValue*)) {
  ++read_;
  track_ = Track{};
  auto r = (this->*read)(v);
  Known<T>& k = v->*slot;
  if (k.known) return;
  // Too deep from the top is too deep from anywhere, and whatever reads it
  // unless the value's readings may come back to it.
  const bool tooDeep = track_.lowestHit < 0;
  k.known = tooDeep && !v->cyclic_;
  k.error = &doc_.texts.emplace_back(r.error().message);
  k.height = static_cast<int16_t>(tooDeep ? kMaxNesting + 1 : track_.maxDepth);
  k.steps = static_cast<int16_t>(track_.steps);
}

void Draft::Resolve() {
  settled_ = true;
  doc_.values.ForEach([&](HoconValue& v) {
    prepare(&v);
    // A copy without the earlier definition (a fallback's field merged in)
    // reads an unresolved substitution as itself, not as that definition.
    auto unresolved = [](const Piece& p) { return p.kind == Piece::Sub && !p.sub()->resolved; };
    if (v.oldValue_ && std::any_of(v.pieces_.begin(), v.pieces_.end(), unresolved)) {
      v.detached_ = NewValue();
      const_cast<HoconValue*>(v.detached_)->pieces_ = v.pieces_;
    }
  });
}

void Draft::prepare(HoconValue* start) {
  if (start->order_ >= 0) return;
  // Most values are one text: their readings need no read.
  if (start->pieces_.size() == 1 && start->pieces_[0].kind == Piece::Literal &&
      start->pieces_[0].text.size() <= kMaxTextBytes) {
    const std::string_view text = start->pieces_[0].text;
    start->order_ = order_++;
    start->isString_ = {nullptr, 0, 0, 0, true, true};
    start->text_ = {nullptr, 0, 0, 0, text == "null" ? std::string_view() : TrimWhiteSpace(text), true};
    start->list_ = {nullptr, 0, 0, 0, &kNoElements, true};
    start->object_.known = true;
    return;
  }
  // Tarjan's walk over what substitutions lead to: values leading to each
  // other are complete after every value they lead to.
  auto next = [](const Piece& p, const HoconValue* holder) -> HoconValue* {
    if (p.kind != Piece::Sub) return nullptr;
    HoconValue* instead = p.sub()->resolved ? p.sub()->resolved->oldValue_ : holder->oldValue_;
    return instead ? instead : p.sub()->resolved;
  };
  auto visit = [&](HoconValue* v) {
    v->order_ = v->low_ = order_++;
    v->onStack_ = true;
    stack_.push_back(v);
    walk_.emplace_back(v, 0);
  };
  visit(start);
  while (!walk_.empty()) {
    auto& [v, piece] = walk_.back();
    if (piece < v->pieces_.size()) {
      HoconValue* w = next(v->pieces_[piece++], v);
      if (w == v) v->cyclic_ = true;
      if (w && w->order_ < 0) visit(w);
      else if (w && w->onStack_) v->low_ = std::min(v->low_, w->order_);
      continue;
    }
    HoconValue* done = v;
    walk_.pop_back();
    if (!walk_.empty()) walk_.back().first->low_ = std::min(walk_.back().first->low_, done->low_);
    if (done->low_ != done->order_) continue;
    const size_t from = std::find(stack_.begin(), stack_.end(), done) - stack_.begin();
    for (size_t i = from; i < stack_.size(); ++i) {
      stack_[i]->onStack_ = false;
      stack_[i]->cyclic_ |= stack_.size() - from > 1;
    }
    for (size_t i = from; i < stack_.size(); ++i) {
      ask(stack_[i], &HoconValue::isString_, &Draft::IsStringOf);
      ask(stack_[i], &HoconValue::text_, &Draft::TextOf);
      ask(stack_[i], &HoconValue::list_, &Draft::ListOf);
      ask(stack_[i], &HoconValue::object_, &Draft::ObjectOf);
    }
    stack_.resize(from);
  }
}

Result<HoconObject*> Draft::ObjectOf(HoconValue* v) {
  return remember(v, v->object_, false, [&]() -> Result<HoconObject*> {
    if (v->pieces_.empty()) return nullptr;
    // Only the first piece decides.
    const Piece& first = v->pieces_.front();
    if (first.kind == Piece::Object) return first.object();
    return readPiece<HoconObject*>(first, v, Op::Object, [&](const Piece*, HoconValue* w) -> Result<HoconObject*> {
      if (!w) return nullptr;
      return ObjectOf(w);
    });
  });
}

Result<bool> Draft::IsStringOf(HoconValue* v) {
  return remember(v, v->isString_, true, [&]() -> Result<bool> {
    // Every piece is asked, as each may fail on its own (a cycle).
    bool all = !v->pieces_.empty();
    for (const Piece& p : v->pieces_) {
      auto r = readPiece<bool>(p, v, Op::IsString, [&](const Piece* piece, HoconValue* w) -> Result<bool> {
        if (piece) return piece->kind == Piece::Literal;
        return w ? IsStringOf(w) : false;
      });
      if (!r) return r.error();
      all = all && *r;
    }
    return all;
  });
}

Result<std::optional<std::string_view>> Draft::TextOf(HoconValue* v) {
  using Text = std::optional<std::string_view>;
  return remember(v, v->text_, true, [&]() -> Result<Text> {
    std::vector<std::string_view> parts;
    size_t length = 0;
    bool all = !v->pieces_.empty();
    for (const Piece& p : v->pieces_) {
      // Once a piece is not text, the rest are only asked whether they are.
      auto r = readPiece<bool>(p, v, Op::GetString, [&](const Piece* piece, HoconValue* w) -> Result<bool> {
        auto add = [&](std::string_view text) {
          parts.push_back(text);
          length += text.size();
          return true;
        };
        if (piece) return piece->kind == Piece::Literal && (!all || add(piece->text));
        if (!w) return false;
        if (!all) return IsStringOf(w);
        auto text = TextOf(w);
        if (!text || !*text) return text ? Result<bool>(false) : text.error();
        return add(**text);
      });
      if (!r) return r.error();
      if (!*r) {
        all = false;
        parts.clear();
        length = 0;
      }
      if (length > kMaxTextBytes) return Error{"value text longer than 1048576 bytes"};
    }
    if (!all) return Text();
    // One piece that is not empty is its own text; more are joined.
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    std::string_view text = parts.size() == 1 ? parts.front() : "";
    if (parts.size() > 1) {
      std::string joined;
      for (std::string_view part : parts) joined += part;
      text = Keep(std::move(joined));
    }
    return Text(text == "null" ? std::string_view() : TrimWhiteSpace(text));
  });
}

Result<const List*> Draft::ListOf(HoconValue* v) {
  return remember(v, v->list_, true, [&]() -> Result<const List*> {
    if (v->pieces_.empty()) return nullptr;
    std::vector<const List*> parts;
    size_t count = 0;
    for (const Piece& p : v->pieces_) {
      auto ok = readPiece<bool>(p, v, Op::Array, [&](const Piece* piece, HoconValue* w) -> Result<bool> {
        auto elements = piece ? Result<const List*>(piece->kind == Piece::Array ? piece->array() : nullptr)
                        : w && !w->pieces_.empty() ? ListOf(w)
                                                  : Result<const List*>(nullptr);
        if (!elements || !*elements) return elements ? Result<bool>(true) : elements.error();
        if ((count += (*elements)->size()) > kMaxListElements) return Error{"list longer than 65536 elements"};
        if (!(*elements)->empty()) parts.push_back(*elements);
        return true;
      });
      if (!ok) return ok.error();
    }
    if (parts.size() <= 1) return parts.empty() ? &kNoElements : parts.front();
    List* joined = NewList();
    for (const List* part : parts) joined->insert(joined->end(), part->begin(), part->end());
    return joined;
  });
}

Result<void> Draft::Merge(HoconObject* into, HoconObject* other) {
  // A merge of other under way further up is finished there. An object merged
  // into itself adds nothing but still asks each field for its object.
  if (other->merging_ != 0) return {};
  if (auto ok = Nest(); !ok) return ok;
  if (readDepth_++ == 0) steps_ = 0;
  other->merging_ = depth_;
  Result<void> r;
  // By position: a nested merge may add fields to other itself.
  const size_t count = other->fields_.size();
  for (size_t i = 0; i < count && r; ++i) {
    HoconValue** present = into->fields_.Find(other->fields_.KeyAt(i));
    if (!present) {
      into->fields_.Add(other->fields_.KeyAt(i), other->fields_.ValueAt(i));
      continue;
    }
    // Their value is asked only when the present one holds an object.
    auto mine = ObjectOf(*present);
    auto theirs = mine && *mine ? ObjectOf(other->fields_.ValueAt(i)) : Result<HoconObject*>(nullptr);
    if (!mine || !theirs) r = !mine ? mine.error() : theirs.error();
    else if (*theirs) r = Merge(*mine, *theirs);
  }
  other->merging_ = 0;
  --readDepth_;
  --depth_;
  return r;
}

Result<HoconValue*> Draft::Lookup(HoconValue* root, std::string_view path) {
  HoconValue* node = root;
  for (const std::string& element : splitDottedPathHonouringQuotes(path)) {
    auto obj = ObjectOf(node);
    if (!obj) return obj.error();
    HoconValue* const* found = *obj ? std::as_const((*obj)->fields_).Find(element) : nullptr;
    if (!found) return nullptr;
    node = *found;
  }
  return node;
}

bool Draft::Loops(const Substitution* s) {
  if (s->cycle != Substitution::Unknown) return s->cycle == Substitution::Cyclic;
  // Not settled yet: walk the chain, one walker taking two steps per step of the other.
  const HoconValue* slow = s->resolved;
  const HoconValue* fast = s->resolved;
  while (fast && (fast = nextOnChain(fast))) {
    fast = nextOnChain(fast);
    slow = nextOnChain(slow);
    if (fast && fast == slow) return true;
  }
  return false;
}

void Draft::MarkCycles(const std::vector<Substitution*>& subs) {
  // Every value has at most one successor: one walk per value settles all.
  enum : uint8_t { kOnPath = 1, kClean = 2, kCyclic = 3 };
  std::unordered_map<const HoconValue*, uint8_t> states;
  std::vector<const HoconValue*> path;
  for (Substitution* s : subs) {
    path.clear();
    uint8_t verdict = kClean;
    for (const HoconValue* v = s->resolved; v; v = nextOnChain(v)) {
      auto [it, fresh] = states.try_emplace(v, kOnPath);
      if (!fresh) {
        verdict = it->second == kClean ? kClean : kCyclic;
        break;
      }
      path.push_back(v);
    }
    for (const HoconValue* v : path) states[v] = verdict;
    s->cycle = s->resolved && states[s->resolved] == kCyclic ? Substitution::Cyclic : Substitution::Clean;
  }
}

}  // namespace hocon

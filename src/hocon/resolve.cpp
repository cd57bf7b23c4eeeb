// Making the tree of a parsed draft: each value reachable from the root gets
// a node holding every reading of it, each reading made once.
#include <deque>
#include <unordered_map>

#include "hocon/parser.h"

namespace hocon {

class Resolver {
 public:
  Resolver(Document& doc, Draft& draft) : doc_(doc), draft_(draft) {}

  const HoconValue* Run(RawValue* root) {
    const HoconValue* top = nodeOf(root);
    // A queue rather than recursion: values may nest (through substitutions)
    // far deeper than the stack would allow.
    while (!pending_.empty()) {
      RawValue* v = pending_.front();
      pending_.pop_front();
      fill(v);
    }
    return top;
  }

 private:
  HoconValue* nodeOf(RawValue* v) {
    if (!v->node) {
      v->node = &doc_.values.emplace_back();
      pending_.push_back(v);
    }
    return v->node;
  }

  const HoconObject* objectOf(RawObject* o) {
    if (!o->node) {
      o->node = &doc_.objects.emplace_back();
      for (size_t i = 0; i < o->fields.size(); ++i) o->node->fields_.Add(o->fields.KeyAt(i), nodeOf(o->fields.ValueAt(i)));
    }
    return o->node;
  }

  const List* listOf(const RawList* l) {
    auto [it, fresh] = lists_.try_emplace(l, nullptr);
    if (fresh) {
      List& out = doc_.lists.emplace_back();
      out.reserve(l->size());
      for (RawValue* e : *l) out.push_back(nodeOf(e));
      it->second = &out;
    }
    return it->second;
  }

  void fill(RawValue* v) {
    draft_.Prepare(v);
    const auto& isString = v->isString;
    const auto& text = v->text;
    const auto& list = v->list;
    const auto& object = v->object;
    HoconValue& n = *v->node;
    n.isString_ = isString.value;
    n.isText_ = text.value.has_value();
    n.text_ = text.value.value_or(std::string_view());
    n.list_ = list.value ? listOf(list.value) : nullptr;
    n.object_ = object.value ? objectOf(object.value) : nullptr;
    n.hasPieces_ = !v->pieces.empty();
    n.isEmpty_ = v->pieces.empty() ||
                 (v->pieces.front().kind == Piece::Object && v->pieces.front().object()->fields.empty());

    const RawSub* first = nullptr;
    bool unresolved = false;
    for (const Piece& p : v->pieces) {
      if (p.kind != Piece::Sub) continue;
      if (!first) first = p.sub();
      unresolved = unresolved || !p.sub()->resolved;
    }
    const Reading readings[] = {reading(isString), reading(text), reading(list), reading(object)};
    bool plain = !first;
    for (const Reading& r : readings) plain = plain && !r.error && r.height == 0 && r.steps == 0;
    if (plain) return;
    HoconValue::Detail& d = doc_.details.emplace_back();
    std::copy(std::begin(readings), std::end(readings), d.readings);
    if (first) d.cyclePath = doc_.texts.emplace_back(first->path);
    // A copy without the earlier definition (a fallback's field merged in)
    // reads an unresolved substitution as itself rather than as that
    // definition.
    if (v->oldValue && unresolved) {
      RawValue* copy = draft_.NewValue();
      copy->pieces = v->pieces;
      d.detached = nodeOf(copy);
    }
    n.detail_ = &d;
  }

  template <class T>
  static Reading reading(const Known<T>& k) {
    return Reading{k.error, k.height, k.steps};
  }

  Document& doc_;
  Draft& draft_;
  std::deque<RawValue*> pending_;
  std::unordered_map<const RawList*, const List*> lists_;
};

const HoconValue* Resolve(Document& doc, Draft& draft, RawValue* root) { return Resolver(doc, draft).Run(root); }

}  // namespace hocon

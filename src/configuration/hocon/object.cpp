/*
 * Looks up object fields, defines keys as the parser does, merges objects in place or into new
 * arena objects, and flattens an object into a plain map. Every node comes from an Arena and none
 * is freed here. Merges share value pointers instead of deep-copying them, and ActiveGuard marks
 * an object while a walk over it runs.
 */
#include "configuration/hocon/object.h"

#include "configuration/hocon/guard.h"
#include "configuration/hocon/root.h"
#include "configuration/hocon/value.h"

namespace hocon {

HoconValue* HoconObject::GetKey(const std::string& key) const {
  auto it = items.find(key);
  return it == items.end() ? nullptr : it->second;
}

HoconValue* HoconObject::GetOrCreateKey(const std::string& key, Arena& arena) {
  HoconValue* fresh = arena.NewHoconValue();
  auto [it, added] = items.try_emplace(key, fresh);
  if (added) {
    keys.push_back(key);
  } else {
    // The new value keeps the previous one as oldValue, so the earlier definition stays reachable.
    // keys is left alone, so the key keeps its first position.
    fresh->oldValue = it->second;
    it->second = fresh;
  }
  return fresh;
}

void HoconObject::Merge(const HoconObject& other) {
  // Merging an object into itself changes nothing; a merge already running
  // for this pair further up (objects that contain themselves) is finished
  // there, so meeting it again ends here instead of recursing for ever.
  if (&other == this || IsActive(&other, ReadOp::Merge)) return;
  ActiveGuard guard(&other, ReadOp::Merge, "");
  for (const std::string& key : other.keys) {
    HoconValue* theirs = other.GetKey(key);
    // A new key shares other's value pointer. An existing key keeps this object's value unless
    // both sides hold objects.
    auto [it, added] = items.try_emplace(key, theirs);
    if (added) {
      keys.push_back(key);
      continue;
    }
    HoconObject* mine = it->second->GetObject();
    HoconObject* their = theirs->GetObject();
    if (mine && their) mine->Merge(*their);
  }
}

HoconObject* HoconObject::MergeImmutable(const HoconObject& other, Arena& arena) const {
  ActiveGuard guard(this, ReadOp::Merge, keys.empty() ? std::string() : keys.front());
  HoconObject* merged = arena.NewHoconObject();
  merged->items = items;
  merged->keys = keys;
  for (const std::string& key : other.keys) {
    HoconValue* theirs = other.GetKey(key);
    auto it = merged->items.find(key);
    if (it == merged->items.end()) {
      HoconValue* copy = arena.NewHoconValue();
      // Only the element list is copied, so the new value shares its elements with other's field.
      copy->values = theirs->values;
      merged->items.emplace(key, copy);
      merged->keys.push_back(key);
      continue;
    }
    HoconObject* mine = it->second->GetObject();
    HoconObject* their = theirs->GetObject();
    // When either side is not an object, this object's field wins and stays shared with the
    // original.
    if (!mine || !their) continue;
    HoconValue* joined = arena.NewHoconValue();
    joined->AppendValue(mine->MergeImmutable(*their, arena));
    it->second = joined;
  }
  return merged;
}

std::optional<UnwrappedMap> HoconObject::Unwrapped() const {
  if (keys.empty()) return std::nullopt;
  ActiveGuard guard(this, ReadOp::Other, keys.front());
  UnwrappedMap out;
  for (const std::string& key : keys) {
    HoconValue* v = GetKey(key);
    UnwrappedField field;
    if (const HoconObject* obj = v->GetObject()) {
      auto inner = obj->Unwrapped();
      // A nested object without keys yields no map, so that field's object holds a null pointer.
      field.object = inner ? std::make_shared<UnwrappedMap>(std::move(*inner)) : nullptr;
    } else {
      field.value = v;
    }
    out.emplace(key, std::move(field));
  }
  return out;
}

}  // namespace hocon

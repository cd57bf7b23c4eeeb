#include "hocon/object.h"

#include <functional>

#include "hocon/guard.h"
#include "hocon/pool.h"
#include "hocon/root.h"
#include "hocon/value.h"

namespace hocon {

namespace {

size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

long FieldMap::Position(std::string_view key) const {
  if (index_.empty()) {
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) return static_cast<long>(i);
    }
    return -1;
  }
  const size_t mask = index_.size() - 1;
  for (size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = index_[slot];
    if (entry == 0) return -1;
    if (keys_[entry - 1] == key) return static_cast<long>(entry - 1);
  }
}

HoconValue* FieldMap::Find(std::string_view key) const {
  const long at = Position(key);
  return at < 0 ? nullptr : values_[static_cast<size_t>(at)];
}

void FieldMap::Add(std::string_view key, HoconValue* value) {
  keys_.push_back(key);
  values_.push_back(value);
  if (keys_.size() < kIndexFrom) return;
  // At most half the slots are taken, so probes stay short.
  if (keys_.size() * 2 > index_.size()) {
    rebuildIndex();
  } else {
    insertIndex(keys_.size() - 1);
  }
}

void FieldMap::insertIndex(size_t position) {
  const size_t mask = index_.size() - 1;
  size_t slot = hashOf(keys_[position]) & mask;
  while (index_[slot] != 0) slot = (slot + 1) & mask;
  index_[slot] = static_cast<uint32_t>(position + 1);
}

void FieldMap::rebuildIndex() {
  size_t slots = 64;
  while (slots < keys_.size() * 4) slots *= 2;
  index_.assign(slots, 0);
  for (size_t i = 0; i < keys_.size(); ++i) insertIndex(i);
}

std::string_view HoconObject::AddField(std::string_view key, HoconValue* value) {
  // The key's own copy: the caller's text may be gone soon.
  const std::string_view held = CopyText(*pool_, key);
  items.Add(held, value);
  return held;
}

HoconValue* HoconObject::GetOrCreateKey(std::string_view key, Arena& arena, std::string_view* stored) {
  HoconValue* fresh = arena.NewHoconValue();
  const long at = items.Position(key);
  if (at < 0) {
    const std::string_view held = AddField(key, fresh);
    if (stored) *stored = held;
    return fresh;
  }
  const auto i = static_cast<size_t>(at);
  fresh->oldValue = items.ValueAt(i);
  items.SetValueAt(i, fresh);
  if (stored) *stored = items.KeyAt(i);
  return fresh;
}

void HoconObject::Merge(const HoconObject& other) {
  // A merge already running for this pair further up (objects that contain
  // themselves) is finished there, so meeting it again ends here instead of
  // recursing for ever. An object merged into itself adds nothing but still
  // asks each field whether it holds an object, like any other merge: that
  // read is where a field that refers to itself fails.
  if (IsActive(&other, ReadOp::Merge)) return;
  ActiveGuard guard(&other, ReadOp::Merge, "");
  // By position, over the fields other has now: a nested merge may add
  // fields to other itself when the two trees share objects.
  const size_t count = other.items.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string_view key = other.items.KeyAt(i);
    HoconValue* theirs = other.items.ValueAt(i);
    HoconValue* present = GetKey(key);
    if (!present) {
      AddField(key, theirs);
      continue;
    }
    // Left to right: the merged-in value is asked only when the present one
    // holds an object, so a value that cannot be read (a cycle) and is never
    // needed is never read.
    HoconObject* mine = present->GetObject();
    if (!mine) continue;
    if (HoconObject* their = theirs->GetObject()) mine->Merge(*their);
  }
}

HoconObject* HoconObject::MergeImmutable(const HoconObject& other, Arena& arena) const {
  ActiveGuard guard(this, ReadOp::Merge, items.empty() ? std::string_view() : items.KeyAt(0));
  HoconObject* merged = arena.NewHoconObject();
  for (size_t i = 0; i < items.size(); ++i) merged->AddField(items.KeyAt(i), items.ValueAt(i));
  for (size_t i = 0; i < other.items.size(); ++i) {
    const std::string_view key = other.items.KeyAt(i);
    HoconValue* theirs = other.items.ValueAt(i);
    const long at = merged->items.Position(key);
    if (at < 0) {
      HoconValue* copy = arena.NewHoconValue();
      copy->values = theirs->values;
      merged->AddField(key, copy);
      continue;
    }
    HoconObject* mine = merged->items.ValueAt(static_cast<size_t>(at))->GetObject();
    if (!mine) continue;  // as in Merge: the other value only when this one holds an object
    HoconObject* their = theirs->GetObject();
    if (!their) continue;
    HoconValue* joined = arena.NewHoconValue();
    joined->AppendValue(mine->MergeImmutable(*their, arena));
    merged->items.SetValueAt(static_cast<size_t>(at), joined);
  }
  return merged;
}

std::optional<UnwrappedMap> HoconObject::Unwrapped() const {
  if (items.empty()) return std::nullopt;
  ActiveGuard guard(this, ReadOp::Other, items.KeyAt(0));
  UnwrappedMap out;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string_view key = items.KeyAt(i);
    HoconValue* v = items.ValueAt(i);
    UnwrappedField field;
    if (const HoconObject* obj = v->GetObject()) {
      auto inner = obj->Unwrapped();
      field.object = inner ? std::make_shared<UnwrappedMap>(std::move(*inner)) : nullptr;
    } else {
      field.value = v;
    }
    out.emplace(std::string(key), std::move(field));
  }
  return out;
}

}  // namespace hocon

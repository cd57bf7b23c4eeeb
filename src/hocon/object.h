// An object: fields by key, and the keys in the order of first definition.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hocon/element.h"

namespace hocon {

class Arena;

// A plain map of an object: each field is either the plain map of its object
// (none for an object without fields) or, when it holds no object, its node.
struct UnwrappedField;
using UnwrappedMap = std::map<std::string, UnwrappedField>;
struct UnwrappedField {
  HoconValue* value = nullptr;
  std::optional<std::shared_ptr<UnwrappedMap>> object;  // set when the field holds an object
};

// The fields of an object: the keys in the order of first definition, each
// with its value. Fields are never removed. Objects are mostly small, so they
// are searched in order; past kIndexFrom fields a hash index is kept too.
class FieldMap {
 public:
  static constexpr size_t kIndexFrom = 16;

  explicit FieldMap(std::pmr::memory_resource* memory) : keys_(memory), values_(memory), index_(memory) {}

  // The position of key in definition order, or -1.
  long Position(std::string_view key) const;
  // The value under key, or nullptr.
  HoconValue* Find(std::string_view key) const;
  // Adds a field under a key that is not present. The key's text must live
  // as long as the map.
  void Add(std::string_view key, HoconValue* value);

  std::string_view KeyAt(size_t position) const { return keys_[position]; }
  HoconValue* ValueAt(size_t position) const { return values_[position]; }
  void SetValueAt(size_t position, HoconValue* value) { values_[position] = value; }

  const std::pmr::vector<std::string_view>& Keys() const { return keys_; }
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }

 private:
  void insertIndex(size_t position);
  void rebuildIndex();

  std::pmr::vector<std::string_view> keys_;
  std::pmr::vector<HoconValue*> values_;
  // Open addressing with linear probing: a slot holds position + 1, 0 when free.
  std::pmr::vector<uint32_t> index_;
};

// Objects are made by an arena only: the texts of their keys are taken from
// its pool and never given back one by one.
class HoconObject : public HoconElement {
 public:
  using Keys = std::pmr::vector<std::string_view>;

  explicit HoconObject(std::pmr::memory_resource* pool)
      : HoconElement(ElementKind::Object), items(pool), pool_(pool) {}

  bool IsString() const override { return false; }
  std::string GetString() const override;
  bool IsArray() const override { return false; }
  std::optional<std::vector<HoconValue*>> GetArray() const override;

  const Keys& GetKeys() const { return items.Keys(); }
  HoconValue* GetKey(std::string_view key) const { return items.Find(key); }
  // Adds a field as the parser does for a key: a redefined key gets a new
  // value pointing to the present one and keeps its place. The key as this
  // object holds it (valid as long as the object) goes to *stored if asked.
  HoconValue* GetOrCreateKey(std::string_view key, Arena& arena, std::string_view* stored = nullptr);
  // Adds a field under a key not yet present; returns the key as held here.
  std::string_view AddField(std::string_view key, HoconValue* value);
  // Merges other's fields into this object: absent keys are added, objects
  // present in both are merged, other fields here stay.
  void Merge(const HoconObject& other);
  // The same merge into a new object (allocated in arena); neither input changes.
  HoconObject* MergeImmutable(const HoconObject& other, Arena& arena) const;
  std::optional<UnwrappedMap> Unwrapped() const;

  std::string ToString(int indent) const;
  std::string String() const { return ToString(0); }
  void AppendRendered(std::string& out, int indent) const;

  FieldMap items;

 private:
  std::pmr::memory_resource* pool_;
};

}  // namespace hocon

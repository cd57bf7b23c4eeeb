// An object: fields by key, and the keys in the order of first definition.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "configuration/hocon/element.h"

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

class HoconObject : public HoconElement {
 public:
  HoconObject() : HoconElement(ElementKind::Object) {}

  bool IsString() const override { return false; }
  std::string GetString() const override;
  bool IsArray() const override { return false; }
  std::optional<std::vector<HoconValue*>> GetArray() const override;

  const std::vector<std::string>& GetKeys() const { return keys; }
  const std::unordered_map<std::string, HoconValue*>& Items() const { return items; }
  HoconValue* GetKey(const std::string& key) const;
  // Adds a field as the parser does for a key: a redefined key gets a new
  // value pointing to the present one and keeps its place.
  HoconValue* GetOrCreateKey(const std::string& key, Arena& arena);
  // Merges other's fields into this object: absent keys are added, objects
  // present in both are merged, other fields here stay.
  void Merge(const HoconObject& other);
  // The same merge into a new object (allocated in arena); neither input changes.
  HoconObject* MergeImmutable(const HoconObject& other, Arena& arena) const;
  std::optional<UnwrappedMap> Unwrapped() const;

  std::string ToString(int indent) const;
  std::string String() const { return ToString(0); }
  void AppendRendered(std::string& out, int indent) const;

  std::unordered_map<std::string, HoconValue*> items;
  std::vector<std::string> keys;
};

}  // namespace hocon

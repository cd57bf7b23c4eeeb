// The tree a document reads as: every substitution already resolved, every
// reading of every value made once when the parse ended. A value answers what
// a read asks (is it text, its text, its list, its object) from what it
// holds; reading is a walk. Nothing in a tree changes after it is made.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "hocon/fields.h"
#include "hocon/result.h"

namespace hocon {

class HoconValue;
class HoconObject;
using List = std::vector<const HoconValue*>;
using ByteSize = boost::multiprecision::cpp_int;

// Splits at every double quote and every ".", dropping empty elements; quotes
// group nothing, so a."b.c" gives a, b, c.
std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path);

class HoconObject {
 public:
  // The keys in the order of their first definition.
  const std::vector<std::string_view>& GetKeys() const { return fields_.Keys(); }
  // The field under key, or nullptr.
  const HoconValue* FindKey(std::string_view key) const;
  // One line per field, indented by 2 * indent spaces.
  Result<std::string> TryToString(int indent) const;

  // Until the callers read results: the same, throwing.
  HoconValue* GetKey(std::string_view key) const { return const_cast<HoconValue*>(FindKey(key)); }

 private:
  friend class Resolver;
  friend class Merging;
  friend class Rendering;
  Fields<const HoconValue*> fields_;
};

// How one question was answered when the tree was made: its failure, the
// levels of nesting its reads took, and the substitutions they read.
struct Reading {
  std::optional<std::string_view> error;
  int height = 0;
  long steps = 0;
};

class HoconValue {
 public:
  // The object the value holds, or nullptr.
  Result<const HoconObject*> TryGetObject() const;
  Result<bool> TryIsObject() const;
  // Its list: nullptr for a value without pieces, else the elements (a text
  // or an object gives an empty list).
  Result<const List*> TryGetArray() const;
  // Whether it has any piece, that is whether TryGetArray gives a list.
  bool IsArray() const { return hasPieces_; }
  Result<bool> TryIsString() const;
  // Its text; an empty text when it is not text.
  Result<std::string> TryGetString() const;
  // The field key of its object, or nullptr.
  Result<const HoconValue*> TryGetChildObject(std::string_view key) const;
  // No pieces, or a first piece that is an object without fields.
  bool IsEmpty() const { return isEmpty_; }

  // Conversions of the value's text (conversions.cpp).
  Result<bool> TryGetBoolean() const;
  Result<int64_t> TryGetInt64() const;
  Result<int32_t> TryGetInt32() const;
  Result<uint8_t> TryGetByte() const;
  Result<double> TryGetFloat64() const;
  Result<float> TryGetFloat32() const;
  Result<int64_t> TryGetTimeDuration(bool allowInfinite) const;
  Result<ByteSize> TryGetByteSize() const;
  Result<std::vector<std::string>> TryGetStringList() const;
  Result<std::vector<bool>> TryGetBooleanList() const;
  Result<std::vector<int32_t>> TryGetInt32List() const;
  Result<std::vector<int64_t>> TryGetInt64List() const;
  Result<std::vector<uint8_t>> TryGetByteList() const;
  Result<std::vector<float>> TryGetFloat32List() const;
  Result<std::vector<double>> TryGetFloat64List() const;

  // The value rendered as text (render.cpp).
  Result<std::string> TryToString(int indent = 0) const;

  // Until the callers read results: the same, throwing.
  HoconObject* GetObject() const;
  bool IsObject() const;
  std::optional<std::vector<HoconValue*>> GetArray() const;
  bool IsString() const;
  std::string GetString() const;
  HoconValue* GetChildObject(std::string_view key) const;
  bool GetBoolean() const;
  int64_t GetInt64() const;
  int32_t GetInt32() const;
  std::vector<std::string> GetStringList() const;
  std::string ToString(int indent) const;

  // What a read starting deeper must take into account (the tree's own).
  struct Detail {
    Reading readings[4];  // by Op: IsString, GetString, Array, Object
    std::string_view cyclePath;  // named by a cycle met while rendering it
    const HoconValue* detached = nullptr;  // read as a copy without its earlier definition
  };

 private:
  friend class Resolver;
  friend class Merging;
  friend class Rendering;
  friend class Walk;

  Reading reading(int op) const { return detail_ ? detail_->readings[op] : Reading{}; }

  std::string_view text_;
  const List* list_ = nullptr;
  const HoconObject* object_ = nullptr;
  const Detail* detail_ = nullptr;  // only for values read through substitutions, or failing
  bool isText_ = false;
  bool isString_ = false;
  bool hasPieces_ = false;
  bool isEmpty_ = false;
};

// Until the callers read results: throws e as the reader's exception.
[[noreturn]] void ThrowFailure(const Error& e);

// Everything a tree is made of, owned in one place and freed with it.
struct Document {
  std::deque<std::string> texts;  // the documents read, and texts made from them
  std::deque<HoconValue> values;
  std::deque<HoconObject> objects;
  std::deque<List> lists;
  std::deque<HoconValue::Detail> details;
  std::vector<std::shared_ptr<const Document>> kept;  // trees this one shares nodes with
};

}  // namespace hocon

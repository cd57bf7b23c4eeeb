// The tree a document reads as. The parser builds its values from pieces;
// when the outermost parse has ended every substitution is resolved and every
// reading of every value (is it text, its text, its list, its object) is made
// once and kept in it with its failure. Reading walks those answers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <bit>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include "hocon/result.h"

namespace hocon {

class HoconValue;
class HoconObject;
struct Substitution;
using List = std::vector<HoconValue*>;
inline const List kNoElements;  // the elements of a value that is not a list
using ByteSize = boost::multiprecision::cpp_int;

// The fields of an object: the keys in the order of first definition, each
// with its value. Objects are mostly small, so they are searched in order;
// from 16 fields on, an index (open addressing, at most half full) is kept.
template <class V>
class Fields {
 public:
  const V* Find(std::string_view key) const {
    if (index_.empty()) {
      auto it = std::find(keys_.begin(), keys_.end(), key);
      return it == keys_.end() ? nullptr : &values_[it - keys_.begin()];
    }
    for (size_t slot = std::hash<std::string_view>()(key);; ++slot) {
      const uint32_t at = index_[slot & (index_.size() - 1)];
      if (at == 0 || keys_[at - 1] == key) return at == 0 ? nullptr : &values_[at - 1];
    }
  }
  V* Find(std::string_view key) { return const_cast<V*>(std::as_const(*this).Find(key)); }

  // Adds a field under an absent key, whose text must live as long.
  void Add(std::string_view key, V value) {
    if (keys_.empty()) keys_.reserve(8), values_.reserve(8);
    keys_.push_back(key);
    values_.push_back(value);
    if (keys_.size() < 16) return;
    const bool grow = keys_.size() * 2 > index_.size();
    if (grow) index_.assign(std::bit_ceil(keys_.size() * 4), 0);
    for (size_t i = grow ? 0 : keys_.size() - 1; i < keys_.size(); ++i) {
      size_t slot = std::hash<std::string_view>()(keys_[i]);
      while (index_[slot & (index_.size() - 1)] != 0) ++slot;
      index_[slot & (index_.size() - 1)] = static_cast<uint32_t>(i + 1);
    }
  }

  size_t size() const { return keys_.size(); }
  std::string_view KeyAt(size_t i) const { return keys_[i]; }
  V ValueAt(size_t i) const { return values_[i]; }
  const std::vector<std::string_view>& Keys() const { return keys_; }

 private:
  std::vector<std::string_view> keys_;
  std::vector<V> values_;
  std::vector<uint32_t> index_;  // a field's position + 1 by its key's hash; 0: free
};

// Splits at every double quote and every ".", dropping empty elements; quotes
// group nothing, so a."b.c" gives a, b, c.
std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path);

// A piece of a value as written.
struct Piece {
  enum Kind : uint8_t { Literal, Array, Object, Sub } kind;
  std::string_view text;  // a literal's
  void* node = nullptr;   // the array's elements, the object or the substitution
  List* array() const { return static_cast<List*>(node); }
  HoconObject* object() const { return static_cast<HoconObject*>(node); }
  Substitution* sub() const { return static_cast<Substitution*>(node); }
};

// What one reading of a value gave: the answer or the failure, the nesting
// its reads took and the substitutions they read. Known: the same whatever
// reads it; else as read from the top (what fails first depends on the start).
template <class T>
struct Known {
  const std::string* error = nullptr;
  uint32_t readIn = 0;      // the read that last made or met it
  int16_t height = 0;       // at most one more than the nesting bound
  int16_t steps = 0;        // of object readings only: a chain within that bound
  T value{};
  bool known = false;
};

class HoconObject {
 public:
  // The keys in the order of their first definition; the field under one.
  const std::vector<std::string_view>& GetKeys() const { return fields_.Keys(); }
  const HoconValue* GetKey(std::string_view key) const;
  // One line per field, indented by 2 * indent spaces.
  Result<std::string> ToString(int indent) const;

 private:
  friend class Draft; friend class Parser; friend class Merging; friend class Rendering;
  Fields<HoconValue*> fields_;
  int merging_ = 0;  // the level of a merge of it under way while parsing, 0: none
};

class HoconValue {
 public:
  // The object it holds, or nullptr; the field key of that object, or nullptr.
  Result<const HoconObject*> GetObject() const;
  Result<bool> IsObject() const;
  Result<const HoconValue*> GetChildObject(std::string_view key) const;
  // Its list: nullptr for a value without pieces (IsArray is false), else the
  // elements (a text or an object gives an empty list).
  Result<const List*> GetArray() const;
  bool IsArray() const { return !pieces_.empty(); }
  // Its text; an empty text when it is not text.
  Result<bool> IsString() const;
  Result<std::string> GetString() const;
  // No pieces, or a first piece that is an object without fields.
  bool IsEmpty() const;

  // Conversions of the value's text.
  Result<bool> GetBoolean() const;
  Result<int64_t> GetInt64() const;
  Result<int32_t> GetInt32() const;
  Result<uint8_t> GetByte() const;
  Result<double> GetFloat64() const;
  Result<float> GetFloat32() const;
  Result<int64_t> GetTimeDuration(bool allowInfinite) const;
  Result<ByteSize> GetByteSize() const;
  Result<std::vector<std::string>> GetStringList() const;
  Result<std::vector<bool>> GetBooleanList() const;
  Result<std::vector<int32_t>> GetInt32List() const;
  Result<std::vector<int64_t>> GetInt64List() const;
  Result<std::vector<uint8_t>> GetByteList() const;
  Result<std::vector<float>> GetFloat32List() const;
  Result<std::vector<double>> GetFloat64List() const;
  // The value rendered as text.
  Result<std::string> ToString(int indent = 0) const;

 private:
  friend class Draft; friend class Parser; friend class Merging; friend class Rendering; friend class Walk;
  boost::container::small_vector<Piece, 1> pieces_;  // mostly one
  HoconValue* oldValue_ = nullptr;  // the definition this one replaced
  Known<bool> isString_;
  Known<std::optional<std::string_view>> text_;
  Known<const List*> list_;
  Known<HoconObject*> object_;
  const HoconValue* detached_ = nullptr;  // read as a copy without its earlier definition
  int order_ = -1, low_ = 0;              // of Draft::Resolve's walk
  bool onStack_ = false, cyclic_ = false;
};

struct Substitution {
  std::string path, originalPath;  // the path looked up (an include prefixes it), and as written
  bool optional = false;
  HoconValue* resolved = nullptr;
  enum Cycle : uint8_t { Unknown, Clean, Cyclic } cycle = Unknown;
  int active[4] = {};  // by reading: the level of a read of it under way, 0: none
};

// Things of one kind in blocks that never move, freed with the store.
template <class T>
class Store {
 public:
  template <class... A>
  T& emplace_back(A&&... a) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      blocks_.emplace_back().reserve(std::min<size_t>(1024, size_t{16} << std::min<size_t>(blocks_.size(), 7)));
    }
    return blocks_.back().emplace_back(std::forward<A>(a)...);
  }
  // f on each in order, those added meanwhile too.
  template <class F>
  void ForEach(F f) {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      for (size_t i = 0; i < blocks_[b].size(); ++i) f(blocks_[b][i]);
    }
  }

 private:
  std::vector<std::vector<T>> blocks_;
};

// Everything a tree is made of, owned in one place and freed with it.
struct Document {
  Store<std::string> texts;  // the documents read, and texts made from them
  Store<HoconValue> values;
  Store<HoconObject> objects;
  Store<List> lists;
  Store<Substitution> subs;
  std::vector<std::shared_ptr<const Document>> kept;  // trees this one shares values with
};

// The named groups of the regular expression exp matched against s (a group
// that took no part gives an empty text), and whether s matched at all.
Result<std::pair<std::map<std::string, std::string>, bool>> findStringSubmatchMap(const std::string& s,
                                                                                  const std::string& exp);
// v as a double; fails for a negative number.
Result<double> parsePositiveValue(const std::string& v);

}  // namespace hocon

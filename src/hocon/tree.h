// The tree a document reads as. The parser builds its values from pieces
// (texts, arrays, objects, substitutions); when the outermost parse has
// ended, every substitution is resolved and every reading of every value (is
// it text, its text, its list, its object) is made once and kept in the
// value with its failure. Reading is then a walk over those answers, and
// nothing in a tree changes any more.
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
struct Substitution;
using List = std::vector<HoconValue*>;
using ByteSize = boost::multiprecision::cpp_int;

// Splits at every double quote and every ".", dropping empty elements; quotes
// group nothing, so a."b.c" gives a, b, c.
std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path);

struct Piece {
  enum Kind : uint8_t { Literal, Array, Object, Sub } kind;
  std::string_view text;  // a literal's
  void* node = nullptr;   // the array's elements, the object or the substitution
  List* array() const { return static_cast<List*>(node); }
  HoconObject* object() const { return static_cast<HoconObject*>(node); }
  Substitution* sub() const { return static_cast<Substitution*>(node); }
};

// What one reading of a value gave: the answer or the failure, the levels of
// nesting its reads took and the substitutions they read. Known: the same
// whatever reads it; fresh: as a read from the top gives it (one that went
// too deep depends on where it started).
template <class T>
struct Known {
  T value{};
  const std::string* error = nullptr;
  int height = 0, steps = 0;
  uint32_t readIn = 0;  // the read that last made or met it
  bool known = false, fresh = false;
};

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
  friend class Draft;
  friend class Parser;
  friend class Merging;
  friend class Rendering;
  Fields<HoconValue*> fields_;
  int merging_ = 0;  // the level of a merge of it under way while parsing, 0: none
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
  bool IsArray() const { return !pieces_.empty(); }
  Result<bool> TryIsString() const;
  // Its text; an empty text when it is not text.
  Result<std::string> TryGetString() const;
  // The field key of its object, or nullptr.
  Result<const HoconValue*> TryGetChildObject(std::string_view key) const;
  // No pieces, or a first piece that is an object without fields.
  bool IsEmpty() const;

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

 private:
  friend class Draft;
  friend class Parser;
  friend class Merging;
  friend class Rendering;
  friend class Walk;

  std::vector<Piece> pieces_;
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

// Everything a tree is made of, owned in one place and freed with it.
struct Document {
  std::deque<std::string> texts;  // the documents read, and texts made from them
  std::deque<HoconValue> values;
  std::deque<HoconObject> objects;
  std::deque<List> lists;
  std::deque<Substitution> subs;
  std::vector<std::shared_ptr<const Document>> kept;  // trees this one shares values with
};

// Until the callers read results: throws e as the reader's exception.
[[noreturn]] void ThrowFailure(const Error& e);

}  // namespace hocon

// Ordered BSON documents for pipelines and filters, and read-only views for
// decoding what the server sends back.
#pragma once

#include <bson/bson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace db {

class Arr;
class Element;

// An owned document; members keep the order in which they are appended.
class Doc {
 public:
  Doc();
  ~Doc();
  Doc(const Doc& other);
  Doc& operator=(const Doc& other);
  Doc(Doc&& other) noexcept;
  Doc& operator=(Doc&& other) noexcept;
  // Takes a copy of `src`.
  static Doc Copy(const bson_t* src);

  Doc& Append(std::string_view key, std::string_view value);
  Doc& Append(std::string_view key, const char* value) { return Append(key, std::string_view(value)); }
  Doc& Append(std::string_view key, const std::string& value) { return Append(key, std::string_view(value)); }
  Doc& Append(std::string_view key, int32_t value);
  Doc& Append(std::string_view key, int64_t value);
  Doc& Append(std::string_view key, bool value);
  Doc& Append(std::string_view key, double value);
  Doc& Append(std::string_view key, const Doc& value);
  Doc& Append(std::string_view key, const Arr& value);
  // A copy of an element of another document, of whatever type.
  Doc& Append(std::string_view key, const Element& value);
  Doc& AppendNull(std::string_view key);

  const bson_t* get() const { return &doc_; }
  bson_t* mut() { return &doc_; }
  bool empty() const { return bson_count_keys(&doc_) == 0; }
  // Relaxed extended JSON, for messages and tests.
  std::string ToJson() const;

 private:
  bson_t doc_;
};

// An owned array; elements keep their order.
class Arr {
 public:
  Arr();
  ~Arr();
  Arr(const Arr& other);
  Arr& operator=(const Arr& other);
  Arr(Arr&& other) noexcept;
  Arr& operator=(Arr&& other) noexcept;

  static Arr Strings(const std::vector<std::string>& values);

  Arr& Append(std::string_view value);
  Arr& Append(const char* value) { return Append(std::string_view(value)); }
  Arr& Append(const std::string& value) { return Append(std::string_view(value)); }
  Arr& Append(int32_t value);
  Arr& Append(int64_t value);
  Arr& Append(const Doc& value);
  Arr& Append(const Arr& value);

  const bson_t* get() const { return &arr_; }
  uint32_t size() const { return count_; }

 private:
  bson_t arr_;
  uint32_t count_ = 0;
};

class FieldRow;

// A document owned by someone else (a cursor's current document, a Doc).
// Fields are found by key. A missing or null field reads as "" or 0; numbers
// accept int32, int64 and a double without fraction; any other type is a
// decoding error. Its elements can also be walked in order:
//   for (const Element& e : view) ...
class View {
 public:
  class Iterator;

  explicit View(const bson_t* doc) : doc_(doc) {}
  View(const View& other);
  View& operator=(const View& other);
  const bson_t* get() const { return doc_; }

  bool Has(std::string_view key) const;
  // The element at `key`; nullopt when it is missing (a null one is there).
  std::optional<Element> Find(std::string_view key) const;
  errs::Result<std::string> String(std::string_view key) const;
  errs::Result<int64_t> Int64(std::string_view key) const;
  // An array of texts (missing or null: empty; a null element: "").
  errs::Result<std::vector<std::string>> Strings(std::string_view key) const;
  // The sub-document or array at `key` (missing or null: nullopt).
  errs::Result<std::optional<View>> Sub(std::string_view key) const;
  std::string ToJson() const;
  // The error of a document whose bytes do not hold whole elements all the
  // way down (a damaged or foreign server's reply); nullopt for a sound one
  // and for a view of nothing. The reads above stop at the damage and take
  // what follows as missing, so a row is checked before it is decoded.
  std::optional<errs::Error> Corruption() const;
  // The same walk, which also hands each top-level element's iterator to
  // `top(arg, it)` as it passes it (FieldRow keeps them) and, when `top`
  // says so of a document or an array, each of its own elements to
  // `child(arg, it)`; the row is sound only if the walk gives no error.
  using TopLevel = bool (*)(void* arg, const bson_iter_t& it);
  using Child = void (*)(void* arg, const bson_iter_t& it);
  std::optional<errs::Error> Walk(TopLevel top, Child child, void* arg) const;

  // The elements in their order: keys "0", "1", ... for an array. A view of
  // nothing has none.
  Iterator begin() const;
  std::default_sentinel_t end() const { return {}; }

 private:
  friend class Element;
  // Points `out` at the element at `key`; false when it is missing. The typed
  // reads use it rather than Find, which copies the element out.
  bool Seek(std::string_view key, Element* out) const;
  // Makes this a view of a sub-document: the bytes stay the parent's, the
  // header is ours. Bytes that do not hold a document make a view of nothing.
  void PointAt(const uint8_t* data, uint32_t len);

  const bson_t* doc_;
  bson_t sub_;
  bool owned_ = false;
};

// One value of a distinct query or an aggregation field, kept as the text a
// caller needs: the string itself, or the value's JSON text for other types.
struct Value {
  enum class Kind { Null, String, Other };
  Kind kind = Kind::Null;
  std::string text;
};

// One element of a document or an array, read in place: its key and value
// point into the document's bytes, so an Element is valid only while the
// View it came from (and what that View reads) is. Copying one is cheap and
// copies no bytes of the document.
class Element {
 public:
  std::string_view Key() const { return {bson_iter_key_unsafe(&it_), bson_iter_key_len(&it_)}; }
  bool IsNull() const { return Type() == BSON_TYPE_NULL; }
  bool IsDocument() const { return Type() == BSON_TYPE_DOCUMENT; }
  bool IsArray() const { return Type() == BSON_TYPE_ARRAY; }
  // The type's name for messages: "string", "int32", "document", ...
  const char* TypeName() const;
  // A string's text (in place); nullopt for any other type.
  std::optional<std::string_view> Text() const {
    if (Type() != BSON_TYPE_UTF8) return std::nullopt;
    size_t len = 0;
    const char* s = bson_iter_utf8_unsafe(&it_, &len);
    return std::string_view(s, len);
  }
  // The decoding rule for numbers: an int32, an int64, or a double without
  // fraction that fits in 64 bits; nullopt for anything else (null included).
  std::optional<int64_t> WholeNumber() const {
    switch (Type()) {
      case BSON_TYPE_INT32: return bson_iter_int32_unsafe(&it_);
      case BSON_TYPE_INT64: return bson_iter_int64_unsafe(&it_);
      case BSON_TYPE_DOUBLE: return WholeDouble(bson_iter_double_unsafe(&it_));
      default: return std::nullopt;
    }
  }
  // A number as the server compares it with a number: int32 and int64
  // exactly, a double or a decimal as a double (NaN below every number);
  // nullopt for any other type.
  struct Number {
    bool whole;
    int64_t n;  // when whole
    double d;   // when not
    bool AtLeast(int64_t bound) const { return whole ? n >= bound : d >= double(bound); }
    bool Below(int64_t bound) const { return whole ? n < bound : !(d >= double(bound)); }
  };
  std::optional<Number> AsNumber() const;
  // An instant in milliseconds since the epoch: a date, or a number as
  // stored by the product (int32, int64, or a double, its fraction
  // dropped toward the past); nullopt for anything else.
  std::optional<int64_t> Millis() const {
    switch (Type()) {
      case BSON_TYPE_DATE_TIME: return bson_iter_date_time(&it_);
      case BSON_TYPE_DOUBLE: return WholeDouble(std::floor(bson_iter_double_unsafe(&it_)));
      default: return WholeNumber();
    }
  }
  // Calls f(child) for each element of a document or an array, in order,
  // the child read in place (no View is made); false for another type, or
  // when the walk stopped at an element that is not whole.
  template <class F>
  bool EachChild(F&& f) const {
    if (!IsDocument() && !IsArray()) return false;
    Element child;
    if (!bson_iter_recurse(&it_, &child.it_)) return false;
    while (bson_iter_next(&child.it_)) f(static_cast<const Element&>(child));
    return child.it_.err_off == 0;
  }
  // A document's or an array's elements as a View over the same bytes;
  // nullopt for another type. Bytes that do not hold a document give a view
  // of nothing.
  std::optional<View> Sub() const;
  // The value as a caller keeps it: a string's text, a number or boolean as
  // a JSON encoder writes it, other types as their JSON text; null and
  // undefined are Kind::Null.
  Value AsValue() const;

 private:
  friend class View;
  friend class View::Iterator;
  friend class FieldRow;
  friend class Doc;
  Element() = default;
  // An Element always stands on an element that was found or stepped to, so
  // the type needs no check of the iterator itself.
  bson_type_t Type() const { return bson_iter_type_unsafe(&it_); }
  static std::optional<int64_t> WholeDouble(double d);
  bson_iter_t it_;
};

// The reads of View on an element found some other way (nullptr: missing),
// with the same rules and messages; `key` names the field in an error.
errs::Result<std::string> ReadString(const Element* e, std::string_view key);
errs::Result<int64_t> ReadInt64(const Element* e, std::string_view key);
errs::Result<std::vector<std::string>> ReadStrings(const Element* e, std::string_view key);
errs::Result<std::optional<View>> ReadSub(const Element* e, std::string_view key);

// Walks a View's elements; the Element it points at changes as it advances.
class View::Iterator {
 public:
  using value_type = Element;
  using difference_type = std::ptrdiff_t;

  const Element& operator*() const { return at_; }
  const Element* operator->() const { return &at_; }
  Iterator& operator++() {
    done_ = !bson_iter_next(&at_.it_);
    return *this;
  }
  void operator++(int) { ++*this; }
  bool operator==(std::default_sentinel_t) const { return done_; }

 private:
  friend class View;
  Element at_;
  bool done_ = true;
};

}  // namespace db

// Ordered BSON documents for pipelines and filters, and read-only views for
// decoding what the server sends back.
#pragma once

#include <bson/bson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace ds {

class Arr;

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

// A document owned by someone else (a cursor's current document, a Doc).
// Fields are found by key. A missing or null field reads as "" or 0; numbers
// accept int32, int64 and a double without fraction; any other type is a
// decoding error.
class View {
 public:
  explicit View(const bson_t* doc) : doc_(doc) {}
  View(const View& other);
  View& operator=(const View& other);
  const bson_t* get() const { return doc_; }

  bool Has(std::string_view key) const;
  errs::Result<std::string> String(std::string_view key) const;
  errs::Result<int64_t> Int64(std::string_view key) const;
  // An array of texts (missing or null: empty; a null element: "").
  errs::Result<std::vector<std::string>> Strings(std::string_view key) const;
  // The sub-document or array at `key` (missing or null: nullopt).
  errs::Result<std::optional<View>> Sub(std::string_view key) const;
  std::string ToJson() const;

 private:
  // A view of a sub-document: the bytes stay the parent's, the header is ours.
  static View OverBytes(const uint8_t* data, uint32_t len);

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

// The value an iterator points at.
Value ValueAt(const bson_iter_t* it);

}  // namespace ds

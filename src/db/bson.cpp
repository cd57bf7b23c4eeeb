// Owned documents and arrays, and the typed reads of the decoding rules.
#include "db/bson.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace db {

namespace {

// Moves `src` into the uninitialised `dst` and leaves `src` empty. A bson_t
// points into itself, so it cannot be copied byte by byte.
void StealInto(bson_t* dst, bson_t* src) {
  bson_steal(dst, src);
  // bson_steal leaves src unusable; re-initialising it as an empty document lets the moved-from
  // owner be destroyed or assigned normally.
  bson_init(src);
}

// Copies a libbson-allocated JSON string, giving an empty string for null, then releases the
// original with bson_free.
std::string TakeJson(char* json) {
  std::string out = json ? json : "";
  bson_free(json);
  return out;
}

// Message shape, for example: cannot decode field "age": string is not a whole number.
errs::Error WrongType(std::string_view key, const Element& e, const char* want) {
  return errs::Plain(fmt::format("cannot decode field \"{}\": {} is not {}", key, e.TypeName(), want));
}

// Relaxed extended JSON of one value, taken from a one-member document.
std::string ValueJson(const bson_iter_t* it) {
  // The value is copied into a wrapper under key "v" because libbson renders whole documents; the
  // wrapper's text is trimmed off below.
  bson_t wrap = BSON_INITIALIZER;
  bson_append_iter(&wrap, "v", 1, it);
  std::string json = TakeJson(bson_as_relaxed_extended_json(&wrap, nullptr));
  bson_destroy(&wrap);
  const std::string head = "{ \"v\" : ";
  const std::string tail = " }";
  // Example: { "v" : [ 1, 2 ] } becomes [ 1, 2 ]. Text without the expected wrapper is returned
  // whole, and the length check keeps head and tail from overlapping.
  if (json.size() >= head.size() + tail.size() && json.starts_with(head) && json.ends_with(tail)) {
    return json.substr(head.size(), json.size() - head.size() - tail.size());
  }
  return json;
}

}  // namespace

// ---- Doc ----

Doc::Doc() { bson_init(&doc_); }
Doc::~Doc() { bson_destroy(&doc_); }
// The copy gets its own buffer holding the same bytes.
Doc::Doc(const Doc& other) { bson_copy_to(&other.doc_, &doc_); }
Doc& Doc::operator=(const Doc& other) {
  if (this != &other) {
    // The old buffer is released first, because bson_copy_to initialises its destination and would
    // otherwise leak it.
    bson_destroy(&doc_);
    bson_copy_to(&other.doc_, &doc_);
  }
  return *this;
}
Doc::Doc(Doc&& other) noexcept { StealInto(&doc_, &other.doc_); }
Doc& Doc::operator=(Doc&& other) noexcept {
  if (this != &other) {
    bson_destroy(&doc_);
    StealInto(&doc_, &other.doc_);
  }
  return *this;
}

Doc Doc::Copy(const bson_t* src) {
  Doc d;
  // The empty document made by the default constructor is destroyed before bson_copy_to
  // initialises d.doc_ afresh.
  bson_destroy(&d.doc_);
  bson_copy_to(src, &d.doc_);
  return d;
}

Doc& Doc::Append(std::string_view key, std::string_view value) {
  // Explicit lengths let string_view keys and values without a terminating NUL be appended
  // directly.
  bson_append_utf8(&doc_, key.data(), int(key.size()), value.data(), int(value.size()));
  return *this;
}
Doc& Doc::Append(std::string_view key, int32_t value) {
  bson_append_int32(&doc_, key.data(), int(key.size()), value);
  return *this;
}
Doc& Doc::Append(std::string_view key, int64_t value) {
  bson_append_int64(&doc_, key.data(), int(key.size()), value);
  return *this;
}
Doc& Doc::Append(std::string_view key, bool value) {
  bson_append_bool(&doc_, key.data(), int(key.size()), value);
  return *this;
}
Doc& Doc::Append(std::string_view key, double value) {
  bson_append_double(&doc_, key.data(), int(key.size()), value);
  return *this;
}
Doc& Doc::Append(std::string_view key, const Doc& value) {
  bson_append_document(&doc_, key.data(), int(key.size()), value.get());
  return *this;
}
Doc& Doc::Append(std::string_view key, const Arr& value) {
  bson_append_array(&doc_, key.data(), int(key.size()), value.get());
  return *this;
}
Doc& Doc::Append(std::string_view key, const Element& value) {
  // Appends the element's value, whatever its type, exactly as it stands in its source document,
  // under the new key.
  bson_append_iter(&doc_, key.data(), int(key.size()), &value.it_);
  return *this;
}
Doc& Doc::AppendNull(std::string_view key) {
  bson_append_null(&doc_, key.data(), int(key.size()));
  return *this;
}

std::string Doc::ToJson() const { return TakeJson(bson_as_relaxed_extended_json(&doc_, nullptr)); }

// ---- Arr ----

Arr::Arr() { bson_init(&arr_); }
Arr::~Arr() { bson_destroy(&arr_); }
// count_ is copied along with the bytes, so appends to the copy continue its key sequence.
Arr::Arr(const Arr& other) : count_(other.count_) { bson_copy_to(&other.arr_, &arr_); }
Arr& Arr::operator=(const Arr& other) {
  if (this != &other) {
    bson_destroy(&arr_);
    bson_copy_to(&other.arr_, &arr_);
    count_ = other.count_;
  }
  return *this;
}
Arr::Arr(Arr&& other) noexcept : count_(other.count_) {
  StealInto(&arr_, &other.arr_);
  // The moved-from array counts from zero again, so its next element gets key "0".
  other.count_ = 0;
}
Arr& Arr::operator=(Arr&& other) noexcept {
  if (this != &other) {
    bson_destroy(&arr_);
    StealInto(&arr_, &other.arr_);
    count_ = other.count_;
    other.count_ = 0;
  }
  return *this;
}

Arr Arr::Strings(const std::vector<std::string>& values) {
  Arr a;
  // Strings become elements in input order, keyed "0", "1", and so on.
  for (const auto& v : values) a.Append(std::string_view(v));
  return a;
}

namespace {
// The next element's key: "0", "1", ...
struct Key {
  // Sixteen bytes hold any uint32 in decimal. bson_uint32_to_string may point str at its own table
  // instead of buf, so str must be used rather than buf.
  char buf[16];
  const char* str;
  size_t len;
  explicit Key(uint32_t index) { len = bson_uint32_to_string(index, &str, buf, sizeof buf); }
};
}  // namespace

Arr& Arr::Append(std::string_view value) {
  // count_++ hands out the current index and advances it; the third append, for example, gets key
  // "2".
  Key k(count_++);
  bson_append_utf8(&arr_, k.str, int(k.len), value.data(), int(value.size()));
  return *this;
}
Arr& Arr::Append(int32_t value) {
  Key k(count_++);
  bson_append_int32(&arr_, k.str, int(k.len), value);
  return *this;
}
Arr& Arr::Append(int64_t value) {
  Key k(count_++);
  bson_append_int64(&arr_, k.str, int(k.len), value);
  return *this;
}
Arr& Arr::Append(const Doc& value) {
  Key k(count_++);
  bson_append_document(&arr_, k.str, int(k.len), value.get());
  return *this;
}
Arr& Arr::Append(const Arr& value) {
  Key k(count_++);
  bson_append_array(&arr_, k.str, int(k.len), value.get());
  return *this;
}

// ---- View ----

View::View(const View& other) { *this = other; }

View& View::operator=(const View& other) {
  if (this == &other) return *this;
  // owned_ means doc_ points at this view's own sub_ header; otherwise doc_ borrows a document
  // held elsewhere and is copied as a plain pointer.
  owned_ = other.owned_;
  if (owned_) {
    // Re-point at the same bytes: the source's bson_t refers to itself.
    bson_init_static(&sub_, bson_get_data(&other.sub_), other.sub_.len);
    doc_ = &sub_;
  } else {
    doc_ = other.doc_;
  }
  return *this;
}

void View::PointAt(const uint8_t* data, uint32_t len) {
  // When the bytes do not frame a document of length len, the view has no document. Reads then
  // find nothing, and ToJson gives "{}".
  owned_ = bson_init_static(&sub_, data, len);
  doc_ = owned_ ? &sub_ : nullptr;
}

View::Iterator View::begin() const {
  Iterator it;
  // With no document, or one the iterator refuses, the default iterator is returned unadvanced.
  if (doc_ && bson_iter_init(&it.at_.it_, doc_)) ++it;
  return it;
}

// Each lookup scans from the first element, and with duplicate keys the first match wins.
bool View::Seek(std::string_view key, Element* out) const {
  return doc_ && bson_iter_init(&out->it_, doc_) &&
         bson_iter_find_w_len(&out->it_, key.data(), int(key.size()));
}

std::optional<Element> View::Find(std::string_view key) const {
  Element e;
  if (!Seek(key, &e)) return std::nullopt;
  return e;
}

bool View::Has(std::string_view key) const {
  Element e;
  return Seek(key, &e);
}

// A missing key is passed on as a null element, so absence and an explicit null decode alike.
errs::Result<std::string> View::String(std::string_view key) const {
  Element e;
  return ReadString(Seek(key, &e) ? &e : nullptr, key);
}

errs::Result<int64_t> View::Int64(std::string_view key) const {
  Element e;
  return ReadInt64(Seek(key, &e) ? &e : nullptr, key);
}

errs::Result<std::vector<std::string>> View::Strings(std::string_view key) const {
  Element e;
  return ReadStrings(Seek(key, &e) ? &e : nullptr, key);
}

errs::Result<std::optional<View>> View::Sub(std::string_view key) const {
  Element e;
  return ReadSub(Seek(key, &e) ? &e : nullptr, key);
}

errs::Result<std::string> ReadString(const Element* e, std::string_view key) {
  // A missing or null field gives an empty string; any type without text fails with the key named.
  if (!e || e->IsNull()) return std::string();
  auto text = e->Text();
  if (!text) return errs::Fail(WrongType(key, *e, "a string"));
  return std::string(*text);
}

errs::Result<int64_t> ReadInt64(const Element* e, std::string_view key) {
  // A missing or null field reads as 0. WholeNumber decides which numeric values fit, and anything
  // else fails.
  if (!e || e->IsNull()) return int64_t{0};
  if (auto n = e->WholeNumber()) return *n;
  return errs::Fail(WrongType(key, *e, "a whole number"));
}

errs::Result<std::vector<std::string>> ReadStrings(const Element* e, std::string_view key) {
  // Either a document or an array is accepted and its values are read in order; a missing or null
  // field gives an empty list.
  auto sub = ReadSub(e, key);
  if (!sub) return errs::Fail(sub.error());
  std::vector<std::string> out;
  if (!*sub) return out;
  for (const Element& item : **sub) {
    // Null items become empty strings instead of failing, so ["a", null] gives {"a", ""}.
    if (item.IsNull()) {
      out.emplace_back();
    } else if (auto text = item.Text()) {
      out.emplace_back(*text);
    } else {
      return errs::Fail(WrongType(key, item, "a string in an array"));
    }
  }
  return out;
}

errs::Result<std::optional<View>> ReadSub(const Element* e, std::string_view key) {
  // Missing or null is a success with no view, which callers can tell apart from a wrong type, the
  // only failure.
  if (!e || e->IsNull()) return std::optional<View>();
  auto sub = e->Sub();
  if (!sub) return errs::Fail(WrongType(key, *e, "a document or an array"));
  return sub;
}

namespace {
// One open level of Corruption's walk. libbson declares its iterator 128-byte
// aligned on the typedef only, which a template argument drops; a struct of
// that alignment makes std::vector allocate it aligned.
struct alignas(bson_iter_t) Level {
  bson_iter_t it;
};
}  // namespace

// A walk of every element at every depth: the iterator stops at the first
// element that does not hold a whole value and keeps its offset. It costs
// about what a decoder's own walk does, a third of bson_validate's. The open
// levels are a stack rather than recursion, so deep nesting stays off the
// call stack: the first levels on the frame, deeper ones on the heap, so
// that a usual row costs no allocation.
std::optional<errs::Error> View::Corruption() const { return Walk(nullptr, nullptr, nullptr); }

// top sees each top-level element and answers whether its direct children go to child. Corruption
// passes no callbacks, so only the byte checks run.
std::optional<errs::Error> View::Walk(TopLevel top, Child child, void* arg) const {
  if (!doc_) return std::nullopt;
  // Level d below eight lives in near; deeper levels live in far[d - 8], so far grows and shrinks
  // with the open stack.
  constexpr size_t kOnFrame = 8;
  Level near[kOnFrame];
  std::vector<Level> far;
  // open counts the levels in use, and the innermost is level(open - 1).
  size_t open = 1;
  auto level = [&](size_t depth) -> bson_iter_t& {
    return depth < kOnFrame ? near[depth].it : far[depth - kOnFrame].it;
  };
  if (!bson_iter_init(&level(0), doc_)) return errs::Plain("corrupt document");
  bool handChildren = false;  // of the top-level element open now
  while (open > 0) {
    const size_t depth = open - 1;
    if (!bson_iter_next(&level(depth))) {
      // bson_iter_next returns false both at a level's end and on a bad element; err_off is
      // non-zero only for the bad element.
      if (const uint32_t off = level(depth).err_off; off != 0) {
        return errs::Plain(fmt::format("corrupt document: the element at byte {} (depth {}) is not whole",
                                       off, depth));
      }
      --open;
      // far's size stays at open minus eight whenever open is eight or more.
      if (open >= kOnFrame) far.pop_back();
      continue;
    }
    // handChildren is decided afresh at each top-level element, so a top-level scalar sends
    // nothing to child.
    if (depth == 0) handChildren = top && top(arg, level(0));
    if (depth == 1 && handChildren) child(arg, level(1));
    const bson_type_t type = bson_iter_type_unsafe(&level(depth));
    if (type != BSON_TYPE_DOCUMENT && type != BSON_TYPE_ARRAY) continue;
    // The slot for the new level is added before recursion fills it. level() is called again
    // afterwards rather than holding references across this growth.
    if (open >= kOnFrame) far.emplace_back();  // may move the far levels
    ++open;
    // A document or array whose bytes do not form a nested document ends the walk with its key and
    // depth.
    if (!bson_iter_recurse(&level(depth), &level(depth + 1))) {
      return errs::Plain(fmt::format("corrupt document: \"{}\" (depth {}) holds no document",
                                     bson_iter_key(&level(depth)), depth));
    }
  }
  return std::nullopt;
}

std::string View::ToJson() const {
  return doc_ ? TakeJson(bson_as_relaxed_extended_json(doc_, nullptr)) : std::string("{}");
}

// ---- Element ----

const char* Element::TypeName() const {
  // These names appear in decoding messages; any type not listed reads as "other".
  switch (Type()) {
    case BSON_TYPE_DOUBLE: return "double";
    case BSON_TYPE_UTF8: return "string";
    case BSON_TYPE_DOCUMENT: return "document";
    case BSON_TYPE_ARRAY: return "array";
    case BSON_TYPE_BINARY: return "binary";
    case BSON_TYPE_OID: return "objectId";
    case BSON_TYPE_BOOL: return "bool";
    case BSON_TYPE_DATE_TIME: return "date";
    case BSON_TYPE_REGEX: return "regex";
    case BSON_TYPE_INT32: return "int32";
    case BSON_TYPE_TIMESTAMP: return "timestamp";
    case BSON_TYPE_INT64: return "int64";
    case BSON_TYPE_DECIMAL128: return "decimal";
    default: return "other";
  }
}

std::optional<int64_t> Element::WholeDouble(double d) {
  // 2^63 itself does not fit, hence the strict upper bound.
  if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 &&
      d < 9223372036854775808.0) {
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::optional<Element::Number> Element::AsNumber() const {
  switch (Type()) {
    // The flag is true only for int32 and int64, whose values come back exact; doubles and
    // decimals come back as a double, so a wide decimal is rounded by strtod.
    case BSON_TYPE_INT32: return Number{true, bson_iter_int32_unsafe(&it_), 0};
    case BSON_TYPE_INT64: return Number{true, bson_iter_int64_unsafe(&it_), 0};
    case BSON_TYPE_DOUBLE: return Number{false, 0, bson_iter_double_unsafe(&it_)};
    case BSON_TYPE_DECIMAL128: {
      bson_decimal128_t dec;
      // A decimal that cannot be read gives no number, just like a non-numeric type.
      if (!bson_iter_decimal128(&it_, &dec)) return std::nullopt;
      char text[BSON_DECIMAL128_STRING];
      bson_decimal128_to_string(&dec, text);
      // "NaN", "Infinity" and "-Infinity" read as strtod reads them.
      return Number{false, 0, std::strtod(text, nullptr)};
    }
    default: return std::nullopt;
  }
}

std::optional<View> Element::Sub() const {
  uint32_t len = 0;
  const uint8_t* data = nullptr;
  // The view borrows the element's bytes inside its parent document, so it is valid only while
  // that document lives.
  if (IsDocument()) {
    bson_iter_document(&it_, &len, &data);
  } else if (IsArray()) {
    bson_iter_array(&it_, &len, &data);
  } else {
    return std::nullopt;
  }
  // Made in place: a View's copy would set up its header again.
  std::optional<View> sub(std::in_place, nullptr);
  // When the bytes do not frame a document, the returned view holds none.
  sub->PointAt(data, len);
  return sub;
}

Value Element::AsValue() const {
  const bson_iter_t* it = &it_;
  // Each element becomes a kind and a text: null and undefined give the empty Value, strings their
  // raw text, and every other type a rendering.
  switch (bson_iter_type(it)) {
    case BSON_TYPE_NULL:
    case BSON_TYPE_UNDEFINED:
      return Value{};
    case BSON_TYPE_UTF8: return Value{Value::Kind::String, std::string(*Text())};
    // Numbers and booleans as a JSON encoder writes them.
    case BSON_TYPE_INT32: return Value{Value::Kind::Other, std::to_string(bson_iter_int32(it))};
    case BSON_TYPE_INT64: return Value{Value::Kind::Other, std::to_string(bson_iter_int64(it))};
    // fmt writes the shortest form that reads back the same, so 0.1 prints as 0.1 and 2.0 as 2.
    case BSON_TYPE_DOUBLE: return Value{Value::Kind::Other, fmt::format("{}", bson_iter_double(it))};
    case BSON_TYPE_BOOL: return Value{Value::Kind::Other, bson_iter_bool(it) ? "true" : "false"};
    // Nested documents, arrays and all remaining types appear as relaxed extended JSON.
    default: return Value{Value::Kind::Other, ValueJson(it)};
  }
}

}  // namespace db

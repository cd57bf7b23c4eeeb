// What a value answers: what its readings gave when the tree was made.
#include <stdexcept>

#include "hocon/draft.h"
#include "hocon/tree.h"
#include "hocon/walk.h"

namespace hocon {

namespace {

constexpr int kOf(Op op) { return static_cast<int>(op); }

}  // namespace

Result<void> Walk::Enter(const void* node, std::string_view path) {
  if (depth_ >= kMaxNesting) return NestingError();
  ++depth_;
  if (!active_.insert(node).second) {
    --depth_;
    return CycleError(path);
  }
  return {};
}

Result<void> Walk::Check(const HoconValue& v, Op op) {
  const Reading r = v.reading(kOf(op));
  // Each reading of a value gets a key of its own: the value's address and
  // the reading (the address is aligned, so its low bits are free).
  const void* key = reinterpret_cast<const char*>(&v) + kOf(op);
  const bool again = op != Op::Object && seen_.count(key) > 0;
  if (depth_ + (again ? 0 : r.height) > kMaxNesting) return NestingError();
  if (r.error) return Error{std::string(*r.error)};
  if (!again) steps += r.steps;
  if (op != Op::Object) seen_.insert(key);
  return {};
}

const HoconValue* HoconObject::FindKey(std::string_view key) const {
  const HoconValue* const* v = fields_.Find(key);
  return v ? *v : nullptr;
}

Result<const HoconObject*> HoconValue::TryGetObject() const {
  if (auto e = reading(kOf(Op::Object)).error) return Error{std::string(*e)};
  return object_;
}

Result<bool> HoconValue::TryIsObject() const {
  auto obj = TryGetObject();
  if (!obj) return obj.error();
  return *obj != nullptr;
}

Result<const List*> HoconValue::TryGetArray() const {
  if (auto e = reading(kOf(Op::Array)).error) return Error{std::string(*e)};
  return list_;
}

Result<bool> HoconValue::TryIsString() const {
  if (auto e = reading(kOf(Op::IsString)).error) return Error{std::string(*e)};
  return isString_;
}

Result<std::string> HoconValue::TryGetString() const {
  if (auto e = reading(kOf(Op::GetString)).error) return Error{std::string(*e)};
  return std::string(isText_ ? text_ : std::string_view());
}

Result<const HoconValue*> HoconValue::TryGetChildObject(std::string_view key) const {
  auto obj = TryGetObject();
  if (!obj) return obj.error();
  return *obj ? (*obj)->FindKey(key) : nullptr;
}

// Until the callers read results.
namespace {

struct Thrown : std::runtime_error, Error {
  explicit Thrown(const Error& e) : std::runtime_error(e.message), Error(e) {}
};

template <class T>
T unwrap(Result<T> r) {
  if (!r) ThrowFailure(r.error());
  return std::move(*r);
}

}  // namespace

void ThrowFailure(const Error& e) { throw Thrown(e); }

HoconObject* HoconValue::GetObject() const { return const_cast<HoconObject*>(unwrap(TryGetObject())); }
bool HoconValue::IsObject() const { return unwrap(TryIsObject()); }
std::optional<std::vector<HoconValue*>> HoconValue::GetArray() const {
  const List* list = unwrap(TryGetArray());
  if (!list) return std::nullopt;
  std::vector<HoconValue*> out;
  for (const HoconValue* e : *list) out.push_back(const_cast<HoconValue*>(e));
  return out;
}
bool HoconValue::IsString() const { return unwrap(TryIsString()); }
std::string HoconValue::GetString() const { return unwrap(TryGetString()); }
HoconValue* HoconValue::GetChildObject(std::string_view key) const {
  return const_cast<HoconValue*>(unwrap(TryGetChildObject(key)));
}
bool HoconValue::GetBoolean() const { return unwrap(TryGetBoolean()); }
int64_t HoconValue::GetInt64() const { return unwrap(TryGetInt64()); }
int32_t HoconValue::GetInt32() const { return unwrap(TryGetInt32()); }
std::vector<std::string> HoconValue::GetStringList() const { return unwrap(TryGetStringList()); }
std::string HoconValue::ToString(int indent) const { return unwrap(TryToString(indent)); }

}  // namespace hocon

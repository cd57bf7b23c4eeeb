// What a value answers: what its readings gave when the tree was made.
#include <stdexcept>

#include "hocon/walk.h"

namespace hocon {

Result<void> Walk::Enter(const void* node, std::string_view path) {
  if (depth_ >= kMaxNesting) return NestingError();
  ++depth_;
  if (active_.insert(node).second) return {};
  --depth_;
  return CycleError(path);
}

std::string_view Walk::PathOf(const HoconValue& v) {
  for (const Piece& p : v.pieces_) {
    if (p.kind == Piece::Sub) return p.sub()->path;
  }
  return {};
}

const HoconValue* HoconObject::FindKey(std::string_view key) const {
  HoconValue* const* v = fields_.Find(key);
  return v ? *v : nullptr;
}

namespace {

template <class T, class U>
Result<T> answer(const Known<U>& k, T value) {
  if (k.error) return Error{*k.error};
  return value;
}

}  // namespace

Result<const HoconObject*> HoconValue::TryGetObject() const { return answer<const HoconObject*>(object_, object_.value); }
Result<bool> HoconValue::TryIsObject() const { return answer(object_, object_.value != nullptr); }
Result<const List*> HoconValue::TryGetArray() const { return answer(list_, list_.value); }
Result<bool> HoconValue::TryIsString() const { return answer(isString_, isString_.value); }
Result<std::string> HoconValue::TryGetString() const {
  return answer(text_, std::string(text_.value.value_or(std::string_view())));
}

Result<const HoconValue*> HoconValue::TryGetChildObject(std::string_view key) const {
  return answer<const HoconValue*>(object_, object_.value ? object_.value->FindKey(key) : nullptr);
}

bool HoconValue::IsEmpty() const {
  return pieces_.empty() || (pieces_.front().kind == Piece::Object && pieces_.front().object()->GetKeys().empty());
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
  return *list;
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

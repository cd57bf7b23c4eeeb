#include "hocon/config.h"

#include <functional>

namespace hocon {

std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '"' || path[i] == '.') {
      if (i > start) out.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

Result<const HoconValue*> Config::TryGetNode(const std::string& path) const {
  const auto elements = splitDottedPathHonouringQuotes(path);
  if (!root_) return Error{"Current node should not be null"};
  const HoconValue* node = root_;
  for (const std::string& element : elements) {
    auto next = node->TryGetChildObject(element);
    if (!next) return next.error();
    node = *next;
    if (!node) return fallback_ ? fallback_->TryGetNode(path) : nullptr;
  }
  return node;
}

namespace {

// Reads the node at path with read, or gives the default (else a zero
// value) when the path is not found; a present node never gives the default.
template <class T, class Read>
Result<T> readOr(const Config& c, const std::string& path, const std::optional<T>& defaultVal, Read read) {
  auto node = c.TryGetNode(path);
  if (!node) return node.error();
  if (!*node) return defaultVal.value_or(T{});
  return std::invoke(read, **node);
}

template <class T>
Result<T> readOr(const Config& c, const std::string& path, const std::optional<T>& defaultVal,
                 Result<T> (HoconValue::*read)() const) {
  return readOr<T, decltype(read)>(c, path, defaultVal, read);
}

}  // namespace

Result<bool> Config::HasPath(const std::string& path) const {
  return readOr<bool>(*this, path, false, [](const HoconValue&) { return Result<bool>(true); });
}
Result<bool> Config::IsObject(const std::string& path) const {
  return readOr<bool>(*this, path, false, [](const HoconValue& v) { return v.TryIsObject(); });
}
Result<bool> Config::IsArray(const std::string& path) const {
  return readOr<bool>(*this, path, false, [](const HoconValue& v) { return Result<bool>(v.IsArray()); });
}
Result<std::string> Config::GetString(const std::string& path, std::optional<std::string> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetString);
}
Result<bool> Config::GetBoolean(const std::string& path, std::optional<bool> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetBoolean);
}
Result<int32_t> Config::GetInt32(const std::string& path, std::optional<int32_t> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetInt32);
}
Result<int64_t> Config::GetInt64(const std::string& path, std::optional<int64_t> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetInt64);
}
Result<float> Config::GetFloat32(const std::string& path, std::optional<float> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetFloat32);
}
Result<double> Config::GetFloat64(const std::string& path, std::optional<double> defaultVal) const {
  return readOr(*this, path, defaultVal, &HoconValue::TryGetFloat64);
}
Result<int64_t> Config::GetTimeDuration(const std::string& path, std::optional<int64_t> defaultVal) const {
  return readOr<int64_t>(*this, path, defaultVal, [](const HoconValue& v) { return v.TryGetTimeDuration(true); });
}
Result<int64_t> Config::GetTimeDurationInfiniteNotAllowed(const std::string& path,
                                                          std::optional<int64_t> defaultVal) const {
  return readOr<int64_t>(*this, path, defaultVal, [](const HoconValue& v) { return v.TryGetTimeDuration(false); });
}
Result<ByteSize> Config::GetByteSize(const std::string& path) const {
  return readOr<ByteSize>(*this, path, ByteSize(-1), &HoconValue::TryGetByteSize);
}
Result<std::vector<std::string>> Config::GetStringList(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetStringList);
}
Result<std::vector<bool>> Config::GetBooleanList(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetBooleanList);
}
Result<std::vector<int32_t>> Config::GetInt32List(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetInt32List);
}
Result<std::vector<int64_t>> Config::GetInt64List(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetInt64List);
}
Result<std::vector<uint8_t>> Config::GetByteList(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetByteList);
}
Result<std::vector<float>> Config::GetFloat32List(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetFloat32List);
}
Result<std::vector<double>> Config::GetFloat64List(const std::string& path) const {
  return readOr(*this, path, {}, &HoconValue::TryGetFloat64List);
}

Result<std::string> Config::String() const { return root_ ? root_->TryToString(0) : std::string(); }

HoconValue* Config::GetNode(const std::string& path) const {
  auto node = TryGetNode(path);
  if (!node) ThrowFailure(node.error());
  return const_cast<HoconValue*>(*node);
}

}  // namespace hocon

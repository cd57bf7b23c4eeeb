#include "hocon/config.h"

#include "hocon/error.h"
#include "hocon/path.h"

namespace hocon {

Config::Config(hocon::HoconValue* root, std::vector<hocon::HoconSubstitution*> substitutions,
               std::shared_ptr<hocon::Arena> arena)
    : root_(root), substitutions_(std::move(substitutions)), arena_(std::move(arena)) {}

hocon::HoconValue* Config::GetNode(const std::string& path) const {
  const auto elements = splitDottedPathHonouringQuotes(path);
  if (!root_) throw hocon::Error("Current node should not be null");
  hocon::HoconValue* node = root_;
  for (const std::string& element : elements) {
    node = node->GetChildObject(element);
    if (!node) return fallback_ ? fallback_->GetNode(path) : nullptr;
  }
  return node;
}

bool Config::IsObject(const std::string& path) const {
  const hocon::HoconValue* node = GetNode(path);
  return node && node->IsObject();
}

bool Config::IsArray(const std::string& path) const {
  const hocon::HoconValue* node = GetNode(path);
  return node && node->IsArray();
}

namespace {

// Reads the node at path with read, or the default (else a zero value) when
// the path is not found; a present node never falls back to the default.
template <class T, class Read>
T readOr(const Config& c, const std::string& path, const std::optional<T>& defaultVal, Read read) {
  const hocon::HoconValue* node = c.GetNode(path);
  if (!node) return defaultVal.value_or(T{});
  return read(*node);
}

template <class T>
std::vector<T> listOr(const Config& c, const std::string& path,
                      std::vector<T> (hocon::HoconValue::*read)() const) {
  const hocon::HoconValue* node = c.GetNode(path);
  return node ? (node->*read)() : std::vector<T>{};
}

}  // namespace

std::string Config::GetString(const std::string& path, std::optional<std::string> defaultVal) const {
  return readOr<std::string>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetString(); });
}
bool Config::GetBoolean(const std::string& path, std::optional<bool> defaultVal) const {
  return readOr<bool>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetBoolean(); });
}
int32_t Config::GetInt32(const std::string& path, std::optional<int32_t> defaultVal) const {
  return readOr<int32_t>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetInt32(); });
}
int64_t Config::GetInt64(const std::string& path, std::optional<int64_t> defaultVal) const {
  return readOr<int64_t>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetInt64(); });
}
float Config::GetFloat32(const std::string& path, std::optional<float> defaultVal) const {
  return readOr<float>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetFloat32(); });
}
double Config::GetFloat64(const std::string& path, std::optional<double> defaultVal) const {
  return readOr<double>(*this, path, defaultVal, [](const hocon::HoconValue& v) { return v.GetFloat64(); });
}
int64_t Config::GetTimeDuration(const std::string& path, std::optional<int64_t> defaultVal) const {
  return readOr<int64_t>(*this, path, defaultVal,
                         [](const hocon::HoconValue& v) { return v.GetTimeDuration(true); });
}
int64_t Config::GetTimeDurationInfiniteNotAllowed(const std::string& path,
                                                  std::optional<int64_t> defaultVal) const {
  return readOr<int64_t>(*this, path, defaultVal,
                         [](const hocon::HoconValue& v) { return v.GetTimeDuration(false); });
}
hocon::ByteSize Config::GetByteSize(const std::string& path) const {
  const hocon::HoconValue* node = GetNode(path);
  return node ? node->GetByteSize() : hocon::ByteSize(-1);
}

std::vector<std::string> Config::GetStringList(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetStringList);
}
std::vector<bool> Config::GetBooleanList(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetBooleanList);
}
std::vector<int32_t> Config::GetInt32List(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetInt32List);
}
std::vector<int64_t> Config::GetInt64List(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetInt64List);
}
std::vector<uint8_t> Config::GetByteList(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetByteList);
}
std::vector<float> Config::GetFloat32List(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetFloat32List);
}
std::vector<double> Config::GetFloat64List(const std::string& path) const {
  return listOr(*this, path, &hocon::HoconValue::GetFloat64List);
}

std::string Config::String() const { return root_ ? root_->ToString(0) : std::string(); }

}  // namespace hocon

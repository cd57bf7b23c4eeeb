// A loaded configuration: a root value, the tree that holds it, and an
// optional fallback consulted for paths not found here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hocon/tree.h"

namespace hocon {

// Gives the text of the document an include directive names.
using IncludeHandler = std::function<Result<std::string>(const std::string& name)>;

class Config {
 public:
  using Path = const std::string&;
  template <class T>
  using Or = std::optional<T>;

  Config() = default;
  Config(const HoconValue* root, std::shared_ptr<const Document> tree) : root_(root), tree_(std::move(tree)) {}

  // The node at a dotted path (the root for an empty one), or nullptr.
  Result<const HoconValue*> GetNode(Path path) const;
  Result<const HoconValue*> GetValue(Path path) const { return GetNode(path); }
  Result<bool> HasPath(Path p) const { return read(p, Or<bool>(false), [](auto&) { return Result<bool>(true); }); }
  Result<bool> IsObject(Path p) const { return read(p, Or<bool>(false), &HoconValue::IsObject); }
  Result<bool> IsArray(Path p) const { return read(p, Or<bool>(false), [](auto& v) { return Result<bool>(v.IsArray()); }); }

  // A node found is converted (and may fail); the default (or zero) stands
  // only for a path not found.
  Result<std::string> GetString(Path p, Or<std::string> d = {}) const { return read(p, d, &HoconValue::GetString); }
  Result<bool> GetBoolean(Path p, Or<bool> d = {}) const { return read(p, d, &HoconValue::GetBoolean); }
  Result<int32_t> GetInt32(Path p, Or<int32_t> d = {}) const { return read(p, d, &HoconValue::GetInt32); }
  Result<int64_t> GetInt64(Path p, Or<int64_t> d = {}) const { return read(p, d, &HoconValue::GetInt64); }
  Result<float> GetFloat32(Path p, Or<float> d = {}) const { return read(p, d, &HoconValue::GetFloat32); }
  Result<double> GetFloat64(Path p, Or<double> d = {}) const { return read(p, d, &HoconValue::GetFloat64); }
  Result<int64_t> GetTimeDuration(Path p, Or<int64_t> d = {}) const {
    return read(p, d, [](auto& v) { return v.GetTimeDuration(true); });
  }
  Result<int64_t> GetTimeDurationInfiniteNotAllowed(Path p, Or<int64_t> d = {}) const {
    return read(p, d, [](auto& v) { return v.GetTimeDuration(false); });
  }
  // -1 when the path is not found.
  Result<ByteSize> GetByteSize(Path p) const { return read(p, Or<ByteSize>(-1), &HoconValue::GetByteSize); }
  Result<std::vector<std::string>> GetStringList(Path p) const { return read(p, {}, &HoconValue::GetStringList); }
  Result<std::vector<bool>> GetBooleanList(Path p) const { return read(p, {}, &HoconValue::GetBooleanList); }
  Result<std::vector<int32_t>> GetInt32List(Path p) const { return read(p, {}, &HoconValue::GetInt32List); }
  Result<std::vector<int64_t>> GetInt64List(Path p) const { return read(p, {}, &HoconValue::GetInt64List); }
  Result<std::vector<uint8_t>> GetByteList(Path p) const { return read(p, {}, &HoconValue::GetByteList); }
  Result<std::vector<float>> GetFloat32List(Path p) const { return read(p, {}, &HoconValue::GetFloat32List); }
  Result<std::vector<double>> GetFloat64List(Path p) const { return read(p, {}, &HoconValue::GetFloat64List); }

  bool IsEmpty() const { return !root_ || root_->IsEmpty(); }
  const HoconValue* Root() const { return root_; }
  Result<std::string> String() const { return root_ ? root_->ToString(0) : std::string(); }

  // This configuration with fallback behind it: its fields win, objects in
  // both merge. Fails when fallback is this very object.
  Result<Config> WithFallback(const Config& fallback) const;
  Result<Config> WithFallback(const std::optional<Config>& fallback) const;
  // Sharing this root; the fallback a copy of this one's, else the given one.
  Config Copy(const std::optional<Config>& fallback = std::nullopt) const;
  Result<std::optional<Config>> GetConfig(Path path) const;
  // Parses text (without include handler) and puts fallbackConfig behind it.
  Result<Config> AddConfig(const std::string& textConfig, const Config& fallbackConfig) const;
  // Puts the configuration parsed from textFallback (without include handler) behind config.
  Result<Config> AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const;

 private:
  // The node at path read by f, or the default when the path is not found.
  template <class F, class T = typename std::invoke_result_t<F, const HoconValue&>::value_type>
  Result<T> read(Path path, const std::optional<T>& defaultVal, F f) const {
    auto node = GetNode(path);
    if (!node) return node.error();
    if (!*node) return defaultVal.value_or(T{});
    return std::invoke(f, **node);
  }

  const HoconValue* root_ = nullptr;
  std::shared_ptr<const Document> tree_;
  std::shared_ptr<const Config> fallback_;
};

// Reads a whole file; fails with "open <filename>: <reason>".
Result<std::string> ReadFile(const std::string& filename);
// Reads and parses a file; included files are read by defaultIncludeCallback.
Result<Config> LoadConfig(const std::string& filename);
// Parses text; an empty handler means defaultIncludeCallback.
Result<Config> ParseString(const std::string& text, IncludeHandler handler = {});
// The text of an included file, named relative to the working directory.
Result<std::string> defaultIncludeCallback(const std::string& filename);

}  // namespace hocon

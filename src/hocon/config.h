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
  Config() = default;
  Config(const HoconValue* root, std::shared_ptr<const Document> tree) : root_(root), tree_(std::move(tree)) {}

  // The node at a dotted path (the root for an empty one), or nullptr.
  Result<const HoconValue*> TryGetNode(const std::string& path) const;
  Result<const HoconValue*> GetValue(const std::string& path) const { return TryGetNode(path); }
  Result<bool> HasPath(const std::string& path) const;
  Result<bool> IsObject(const std::string& path) const;
  Result<bool> IsArray(const std::string& path) const;

  // A present node is converted (and may fail); the default, else a zero
  // value, stands only for a path not found.
  Result<std::string> GetString(const std::string& path, std::optional<std::string> defaultVal = {}) const;
  Result<bool> GetBoolean(const std::string& path, std::optional<bool> defaultVal = {}) const;
  Result<int32_t> GetInt32(const std::string& path, std::optional<int32_t> defaultVal = {}) const;
  Result<int64_t> GetInt64(const std::string& path, std::optional<int64_t> defaultVal = {}) const;
  Result<float> GetFloat32(const std::string& path, std::optional<float> defaultVal = {}) const;
  Result<double> GetFloat64(const std::string& path, std::optional<double> defaultVal = {}) const;
  Result<int64_t> GetTimeDuration(const std::string& path, std::optional<int64_t> defaultVal = {}) const;
  Result<int64_t> GetTimeDurationInfiniteNotAllowed(const std::string& path,
                                                    std::optional<int64_t> defaultVal = {}) const;
  // -1 when the path is not found.
  Result<ByteSize> GetByteSize(const std::string& path) const;

  Result<std::vector<std::string>> GetStringList(const std::string& path) const;
  Result<std::vector<bool>> GetBooleanList(const std::string& path) const;
  Result<std::vector<int32_t>> GetInt32List(const std::string& path) const;
  Result<std::vector<int64_t>> GetInt64List(const std::string& path) const;
  Result<std::vector<uint8_t>> GetByteList(const std::string& path) const;
  Result<std::vector<float>> GetFloat32List(const std::string& path) const;
  Result<std::vector<double>> GetFloat64List(const std::string& path) const;

  bool IsEmpty() const { return !root_ || root_->IsEmpty(); }
  const HoconValue* Root() const { return root_; }
  Result<std::string> String() const;

  // This configuration with fallback behind it: fields here win, objects
  // present in both are merged. Fails when fallback is this very object.
  Result<Config> WithFallback(const Config& fallback) const;
  Result<Config> WithFallback(const std::optional<Config>& fallback) const;
  // A configuration sharing this root; the fallback is a copy of this one's,
  // or the given one when this has none.
  Config Copy(const std::optional<Config>& fallback = std::nullopt) const;
  Result<std::optional<Config>> GetConfig(const std::string& path) const;
  // Parses text (without include handler) and puts fallbackConfig behind it.
  Result<Config> AddConfig(const std::string& textConfig, const Config& fallbackConfig) const;
  // Puts the configuration parsed from textFallback (without include handler) behind config.
  Result<Config> AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const;

  // Until the callers read results: TryGetNode, throwing.
  HoconValue* GetNode(const std::string& path) const;

 private:
  const HoconValue* root_ = nullptr;
  std::shared_ptr<const Document> tree_;
  std::shared_ptr<const Config> fallback_;
};

// Reads a whole file; fails with "open <filename>: <reason>".
Result<std::string> TryReadFile(const std::string& filename);
// Reads and parses a file; included files are read by defaultIncludeCallback.
Result<Config> TryLoadConfig(const std::string& filename);
// Parses text; an empty handler means defaultIncludeCallback.
Result<Config> TryParseString(const std::string& text, IncludeHandler handler = {});
// The text of an included file, named relative to the working directory.
Result<std::string> defaultIncludeCallback(const std::string& filename);

// Until the callers read results: the same, throwing.
std::string ReadFile(const std::string& filename);
Config LoadConfig(const std::string& filename);
Config ParseString(const std::string& text, IncludeHandler handler = {});

}  // namespace hocon

// A loaded configuration: a root value, the substitutions of the parse that
// made it, and an optional fallback consulted for paths not found here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hocon/parser.h"
#include "hocon/root.h"

namespace hocon {

class Config {
 public:
  Config() = default;
  // A configuration of root; arena owns (or keeps alive) every node it reaches.
  Config(hocon::HoconValue* root, std::vector<hocon::HoconSubstitution*> substitutions,
         std::shared_ptr<hocon::Arena> arena);

  hocon::HoconValue* GetNode(const std::string& path) const;
  hocon::HoconValue* GetValue(const std::string& path) const { return GetNode(path); }
  bool HasPath(const std::string& path) const { return GetNode(path) != nullptr; }
  bool IsObject(const std::string& path) const;
  bool IsArray(const std::string& path) const;

  std::string GetString(const std::string& path, std::optional<std::string> defaultVal = {}) const;
  bool GetBoolean(const std::string& path, std::optional<bool> defaultVal = {}) const;
  int32_t GetInt32(const std::string& path, std::optional<int32_t> defaultVal = {}) const;
  int64_t GetInt64(const std::string& path, std::optional<int64_t> defaultVal = {}) const;
  float GetFloat32(const std::string& path, std::optional<float> defaultVal = {}) const;
  double GetFloat64(const std::string& path, std::optional<double> defaultVal = {}) const;
  int64_t GetTimeDuration(const std::string& path, std::optional<int64_t> defaultVal = {}) const;
  int64_t GetTimeDurationInfiniteNotAllowed(const std::string& path,
                                            std::optional<int64_t> defaultVal = {}) const;
  // -1 when the path is not found.
  hocon::ByteSize GetByteSize(const std::string& path) const;

  std::vector<std::string> GetStringList(const std::string& path) const;
  std::vector<bool> GetBooleanList(const std::string& path) const;
  std::vector<int32_t> GetInt32List(const std::string& path) const;
  std::vector<int64_t> GetInt64List(const std::string& path) const;
  std::vector<uint8_t> GetByteList(const std::string& path) const;
  std::vector<float> GetFloat32List(const std::string& path) const;
  std::vector<double> GetFloat64List(const std::string& path) const;

  bool IsEmpty() const { return !root_ || root_->IsEmpty(); }
  hocon::HoconValue* Root() const { return root_; }
  const std::vector<hocon::HoconSubstitution*>& Substitutions() const { return substitutions_; }
  const Config* Fallback() const { return fallback_.get(); }
  std::string String() const;

  // This configuration with fallback behind it: fields here win, objects
  // present in both are merged. Throws when fallback is this very object.
  Config WithFallback(const Config& fallback) const;
  Config WithFallback(const std::optional<Config>& fallback) const;
  // A configuration sharing this root; the fallback is a copy of this one's,
  // or the given one when this has none.
  Config Copy(const std::optional<Config>& fallback = std::nullopt) const;
  std::optional<Config> GetConfig(const std::string& path) const;
  // Parses text (without include handler) and puts fallbackConfig behind it.
  Config AddConfig(const std::string& textConfig, const Config& fallbackConfig) const;
  // Puts the configuration parsed from textFallback (without include handler) behind config.
  Config AddConfigWithTextFallback(const Config& config, const std::string& textFallback) const;

 private:
  hocon::HoconValue* root_ = nullptr;
  std::vector<hocon::HoconSubstitution*> substitutions_;
  std::shared_ptr<const Config> fallback_;
  std::shared_ptr<hocon::Arena> arena_;
};

Config NewConfigFromRoot(const hocon::HoconRoot& root);

// Reads a whole file; throws "open <filename>: <reason>" when it cannot.
std::string ReadFile(const std::string& filename);

// Loads and parses a file; included files are read by defaultIncludeCallback.
Config LoadConfig(const std::string& filename);
// Parses text; an empty callback means defaultIncludeCallback.
Config ParseString(const std::string& text, hocon::IncludeCallback callback = {});
// Reads the named file (relative to the working directory) and parses it
// with itself as include handler.
hocon::HoconRoot defaultIncludeCallback(const std::string& filename);

}  // namespace hocon

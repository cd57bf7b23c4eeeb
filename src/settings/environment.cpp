// The Environment section: logging, volume, database and query settings.
#include "settings/read.h"

namespace settings {

namespace {

using Step = errs::Result<void>;

// Reads `key` of `obj` with `convert` into `into` when present; calls
// `absent` otherwise.
template <class T, class Convert, class Absent>
Step Field(const Source& src, const hocon::HoconObject& obj, const std::string& path,
           const std::string& key, T& into, Convert convert, Absent absent) {
  // When the key is absent, only `absent` runs, and `into` keeps the value it already had, its
  // default.
  const hocon::HoconValue* v = obj.GetKey(key);
  if (!v) {
    absent();
    return {};
  }
  // `into` is written only when the conversion succeeds. The dotted path, such as
  // "Environment.Log.Debug", goes to Read with it.
  auto value = Read(src, path + "." + key, [&] { return convert(*v); });
  if (!value) return errs::Fail(value.error());
  into = *value;
  return {};
}

// Converters pass HoconValue getters to Field, so one template serves each field type.
const auto kInt32 = [](const hocon::HoconValue& v) { return v.GetInt32(); };
const auto kInt64 = [](const hocon::HoconValue& v) { return v.GetInt64(); };
const auto kBool = [](const hocon::HoconValue& v) { return v.GetBoolean(); };
const auto kText = [](const hocon::HoconValue& v) { return v.GetString(); };

// A missing Log section or an empty one only warns and keeps the defaults. A Log value that Read
// refuses ends the load.
Step loadLog(const Source& src, const hocon::HoconObject& env, LogSection& log) {
  const hocon::HoconValue* node = env.GetKey("Log");
  if (!node) {
    src.Warn(labels::kLoadConfig, "Environment missing a Log section. Defaulting to logging to brevant.log.");
    return {};
  }
  auto obj = Read(src, "Environment.Log", [&] { return node->GetObject(); });
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) {
    src.Warn(labels::kLoadConfig, "Log missing any values. Defaulting to logging to brevant.log.");
    return {};
  }
  const std::string path = "Environment.Log";
  auto ok = Field(src, **obj, path, "SaveLogToFile", log.SaveLogToFile, kBool, [&] {
    src.Warn(labels::kLoadConfig, "Log missing a SaveLogToFile option. Defaulting to logging.");
  });
  // Stops at the first failing field; Debug is then not read.
  if (!ok) return ok;
  return Field(src, **obj, path, "Debug", log.Debug, kBool, [&] {
    src.Warn(labels::kLoadConfig, "Log missing a Debug option. Defaulting to debug logging.");
  });
}

Step loadSettings(const Source& src, const hocon::HoconObject& env, EnvironmentSection& e) {
  const std::string path = "Environment";
  auto ok = Field(src, env, path, "CompressionRatio", e.CompressionRatio, kInt32, [&] {
    src.Warn(labels::kLoadConfig,
             "Environment missing a CompressionRatio section. Defaulting to compression ratio of 10.");
  });
  if (!ok) return ok;
  // A ratio of 0, whether read or left as is, becomes 1. Every other value is kept as read.
  if (e.CompressionRatio == 0) e.CompressionRatio = 1;
  ok = Field(src, env, path, "AllowDiskUse", e.AllowDiskUse, kBool, [&] {
    src.Warn(labels::kLoadConfig, "Environment missing an AllowDiskUse parameter. Defaulting to false");
  });
  if (!ok) return ok;
  // An absent InLimit gives no warning; it is left to the check below.
  ok = Field(src, env, path, "InLimit", e.InLimit, kInt64, [] {});
  if (!ok) return ok;
  // Example: InLimit = -5 is reset to EnvironmentSection's default, and a warning names that
  // default.
  if (e.InLimit <= 0) {
    e.InLimit = EnvironmentSection{}.InLimit;
    src.Warn(labels::kLoadConfig,
             fmt::format("InLimit parameter set to a value <= 0 . Defaulting to {}", e.InLimit));
  }
  ok = Field(src, env, path, "MongoUrl", e.MongoUrl, kText, [&] {
    src.Warn(labels::kLoadConfig, "MongoUrl parameter not set . Defaulting to mongodb://127.0.0.1:27017");
  });
  if (!ok) return ok;
  // SearchEvents and MembersFile are optional and keep their defaults silently when absent.
  ok = Field(src, env, path, "SearchEvents", e.SearchEvents, kBool, [] {});
  if (!ok) return ok;
  return Field(src, env, path, "MembersFile", e.MembersFile, kBool, [] {});
}

}  // namespace

// A failure from src.Node propagates. An absent Environment, or an empty one, warns and leaves
// every setting, Log included, at its default.
Step loadEnvironment(const Source& src, const hocon::Config& file, Settings& conf) {
  auto found = src.Node(file, "Environment");
  if (!found) return errs::Fail(found.error());
  const hocon::HoconValue* node = *found;
  if (!node) {
    src.Warn(labels::kLoadConfig,
             "Environment missing from the configuration file. Defaulting to logging to "
             "brevant.log, default compression ratio of 10, and default corvane home directory.");
    return {};
  }
  auto obj = Read(src, "Environment", [&] { return node->GetObject(); });
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) {
    src.Warn(labels::kLoadConfig,
             "Environment missing values. Defaulting to logging to brevant.log, default "
             "compression ratio of 10, and default corvane home directory.");
    return {};
  }
  // The settings are read before Log, so any failing Environment field returns before the Log
  // section is looked at.
  if (auto ok = loadSettings(src, **obj, conf.Environment); !ok) return ok;
  return loadLog(src, **obj, conf.Environment.Log);
}

}  // namespace settings

// Reading values of the run configuration file. The reader fails on values
// it cannot read or convert; here every such failure becomes a fatal message
// that names the key and the file, so no reading ends the run uncontrolled.
#pragma once

#include <fmt/format.h>

#include <string>
#include <utility>

#include "errs/errs.h"
#include "errs/reader.h"
#include "hocon/hocon.h"
#include "logging/logger.h"
#include "settings/labels.h"
#include "settings/settings.h"

namespace settings {

// The file being read and where its messages go.
struct Source {
  std::string file;
  logging::Logger& log;

  void Warn(const char* label, const std::string& text) const {
    log.Warn(errs::GetWarning(label, text).text);
  }
  errs::Error Fatal(const char* label, const std::string& text) const {
    return errs::Fatal(errs::GetError(label, text));
  }
  // The node at a section's path, or the fatal message that the file cannot
  // be read there.
  errs::Result<const hocon::HoconValue*> Node(const hocon::Config& tree, const std::string& path) const {
    auto node = errs::FromReader(tree.GetNode(path));
    if (!node) {
      return errs::Fail(errs::Fatal(errs::GetError(labels::kLoadConfig, "Could not read " + file, node.error())));
    }
    return node;
  }
};

// `read()`'s value, or the fatal message for `key` when the reader refuses it.
template <class F>
auto Read(const Source& src, const std::string& key, F read)
    -> errs::Result<typename decltype(read())::value_type> {
  auto value = errs::FromReader(read());
  if (!value) {
    return errs::Fail(errs::Fatal(errs::GetError(
        labels::kLoadConfig, fmt::format("Could not read {} in {}", key, src.file), value.error())));
  }
  return value;
}

// The sections of the file, each into its part of `conf`.
errs::Result<void> loadEnvironment(const Source& src, const hocon::Config& file,
                                        Settings& conf);
// Customer.PopulationsOfInterest from the "Customer" section's object.
errs::Result<void> loadPopulationsOfInterest(Settings& conf,
                                                  const hocon::HoconObject& hCustomer,
                                                  const Source& src);

}  // namespace settings

// Reading values of the run configuration file. The reader throws on values
// it cannot convert; here every such failure becomes a fatal message that
// names the key and the file, so no reading ends the run uncontrolled.
#pragma once

#include <fmt/format.h>

#include <string>
#include <utility>

#include "config/config.h"
#include "configuration/configuration.h"
#include "errs/errs.h"
#include "logging/logger.h"

namespace config {

inline constexpr const char* kLoadLabel = "config.loadConfig";
inline constexpr const char* kPopulationsLabel = "config.loadPopulationsOfInterest";

// The file being read and where its messages go.
struct Source {
  std::string file;
  logging::Logger& log;

  void Warn(const char* label, const std::string& text) const {
    log.Warn(errs::GetWarning(label, text).text);
  }
  errs::Fatal Fatal(const char* label, const std::string& text) const {
    return errs::Fatal{errs::GetError(label, text).text};
  }
};

// `read()`'s value, or the fatal message for `key` when the reader refuses it.
template <class F>
auto Read(const Source& src, const std::string& key, F read)
    -> errs::StageResult<decltype(read())> {
  try {
    return read();
  } catch (const hocon::Error& e) {
    return errs::Fail(errs::Fatal{
        errs::GetError(kLoadLabel, fmt::format("Could not read {} in {}", key, src.file),
                       errs::Plain(e.what()))
            .text});
  }
}

// The sections of the file, each into its part of `conf`.
errs::StageResult<bool> loadEnvironment(const Source& src, const configuration::Config& file,
                                        config& conf);
// Customer.PopulationsOfInterest from the "Customer" section's object.
errs::StageResult<bool> loadPopulationsOfInterest(config& conf,
                                                  const hocon::HoconObject& hCustomer,
                                                  const Source& src);

}  // namespace config

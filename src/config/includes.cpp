// The text of a configuration file without its include lines.
#include <re2/re2.h>

#include "config/load.h"
#include "config/reading.h"
#include "hocon/hocon.h"
#include "config/labels.h"

namespace config {

errs::Result<std::string> RemoveIncludesFromConfig(const std::string& path) {
  auto read = Reading([&] { return hocon::ReadFile(path); });
  if (!read) {
    return errs::Fail(
        errs::GetError(labels::kRemoveIncludesFromConfig, "Could not open file " + path, read.error()));
  }
  std::string text = std::move(*read);
  // Every line that mentions "include" anywhere goes, with the line breaks
  // before it; callers parse the rest without an include handler.
  static const RE2 kIncludeLine("(?m)[\r\n]*^.*include.*$");
  RE2::GlobalReplace(&text, kIncludeLine, "");
  return text;
}

}  // namespace config

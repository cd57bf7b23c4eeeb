// The product's files: their text without the include lines, then parsed.
#include <re2/re2.h>

#include "errs/reader.h"
#include "hocon/hocon.h"
#include "settings/labels.h"
#include "settings/settings.h"

namespace settings {

errs::Result<std::string> RemoveIncludesFromConfig(const std::string& path) {
  auto read = errs::FromReader(hocon::ReadFile(path));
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

errs::Result<hocon::Config> ReadProductFile(const std::string& path) {
  auto text = RemoveIncludesFromConfig(path);
  if (!text) return errs::Fail(text.error());
  return errs::FromReader(hocon::ParseString(*text), errs::Kind::Abort);
}

}  // namespace settings

// brevant-view -o: the document's atomic write, in brevant-view's words.
#include "view/view.h"

#include <fmt/core.h>

#include "document/file_io.h"

namespace view {

errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text) {
  const auto written = document::WriteAtomically(path, 0666, text);
  if (!written) return errs::Fail(fmt::format("{}: cannot write: {}", path, written.error().Reason));
  return {};
}

}  // namespace view

// Writing a page or summary to a file that readers may be opening at the
// same time (a web server, a mail job): they see the old file or the new
// one, never a part.
#pragma once

#include <string>
#include <string_view>

#include "errs/expected.h"

namespace view {

// Writes TEXT to a new temporary file beside PATH, flushes it to disk and
// renames it over PATH. The file's mode is 0666 less the process's
// file-creation mask (0640 under the service's UMask=0027). On failure PATH
// is left as it was, the temporary file is removed, and the error names
// PATH: "out/report.html: cannot write: No space left on device".
errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text);

}  // namespace view

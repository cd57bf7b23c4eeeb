// Writing a page or summary to a file that readers may be opening at the
// same time (a web server, a mail job): document::WriteAtomically, so they
// see the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

#include "errs/expected.h"

namespace view {

// TEXT over PATH through a temporary file beside it. The file's mode is 0666
// less the process's file-creation mask (0640 under the service's
// UMask=0027). On failure PATH is left as it was and the error names PATH:
// "out/report.html: cannot write: No space left on device".
errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text);

}  // namespace view

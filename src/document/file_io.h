// Reading a file whole, as brevant-view reads reports, members files and run
// records.
#pragma once

#include <string>

#include "errs/expected.h"

namespace document {

// The whole file, or the system's reason (a directory opens but does not
// read): "No such file or directory".
errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path);

}  // namespace document

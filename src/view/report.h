// A report file as brevant-view reads it: the document's sections and rows,
// read through a JSON library and checked field by field, into the
// document's own types. The tool depends on the document only, not on the
// modules that compute it (and their database client).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "errs/expected.h"

namespace view {

using document::Report;

// A report from its JSON text. Unknown keys are ignored; anything else that
// does not fit the document is refused with what is wrong:
// "not JSON: ..." or "not a report: riskStatistics[3].coverage: expected a number".
errs::Expected<Report, std::string> Parse(std::string_view text);

// A report from its file; the error names the file:
// "old.json: cannot read: No such file or directory".
errs::Expected<Report, std::string> ReadReport(const std::string& path);

// The whole file, or the system's reason (a directory opens but does not
// read): "No such file or directory".
errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path);

// The volume in bytes (a "MB" is 10^6 bytes), so reports written in
// different units compare.
double VolumeBytes(const document::VolumeDisplay& volume);

}  // namespace view

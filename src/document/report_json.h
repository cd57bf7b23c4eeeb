// The report file: the report (document.h) as its JSON text and back. The
// writer and the reader walk the same field tables (report_fields.h); the
// text's layout and escapes are json_text.h's.
//
// The text: one object, its members in the tables' order; after every "{"
// or "[" that opens a non-empty container, after every "," and before every
// closing bracket of a non-empty container a line break; no indentation;
// ": " between a key and its value; no line break after the last "}".
// Numbers as json_text.h's FormatFloat gives them, texts with its escapes.
#pragma once

#include <string>
#include <string_view>

#include "document/document.h"
#include "errs/expected.h"

namespace document {

// The report's text. Fails on the first number that is not finite, with
// "unsupported value: NaN" (or "+Inf", "-Inf").
errs::Expected<std::string, std::string> EncodeReport(const Report& report);

// A report from its JSON text. Unknown keys are ignored; anything else that
// does not fit the document is refused with what is wrong: "not JSON: ...",
// "unreadable JSON: ..." (valid JSON no double holds, such as 1e400) or
// "not a report: riskStatistics[3].coverage: expected a number". Counts are
// taken from any whole JSON number that fits 64 bits (3, 3.0, 3e0), and the
// volume's unit must be one of volume.h's.
errs::Expected<Report, std::string> ParseReport(std::string_view text);

// A report from its file; the error names the file:
// "old.json: cannot read: No such file or directory".
errs::Expected<Report, std::string> ReadReport(const std::string& path);

}  // namespace document

// brevant-view as its command line uses it: which reports to show, and how,
// made into one text (a page, a summary, the fix-first list as JSON Lines,
// or the history of a folder's reports), and that text written to a file
// through a temporary one. Everything between the arguments and the output
// is here: choosing the reports (a folder by view/folder.h's rule), reading
// their members files and run records, comparing them and rendering.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/expected.h"

namespace view {

enum class Output {
  Page,         // the report's page
  Summary,      // its terminal summary
  FixJson,      // what to fix first, as JSON Lines
  HistoryPage,  // the reports over time, on one page
  HistoryText,  // the same in a few terminal lines per figure
};

struct Request {
  Output What = Output::Page;
  // REPORT and, when given, EARLIER; or one FOLDER (its newest report and
  // the one before it). For a history, report files and folders.
  std::vector<std::string> Paths;
  // REPORT's members file, in place of the one beside it.
  std::optional<std::string> Members;
  // Percent monitored below which a population is to fix.
  double Threshold = 80;
};

// The text the request asks for. `note` is handed each line that belongs
// on standard error while the run goes on: the files a folder leaves out,
// the run records taken as missing, the members files a history leaves
// out. Fails with one line: a file that cannot be read or is not a report,
// a members file that does not match its report, a folder with no report.
errs::Expected<std::string, std::string> Make(const Request& request,
                                              const std::function<void(const std::string&)>& note);

// A line as brevant-view writes it on standard error. It names files and
// quotes what they hold (a population's name, the text a parser stopped
// at), which anyone who can write to the folder shapes: what is unsafe in it
// is shown, as in --text, not obeyed.
std::string StandardErrorLine(const std::string& text);

// TEXT over PATH through a temporary file beside it (document's atomic
// write), so that a reader sees the old file or the new one, never a part.
// The file's mode is 0666 less the process's file-creation mask (0640 under
// the service's UMask=0027). On failure PATH is left as it was and the
// error names PATH: "out/report.html: cannot write: No space left on
// device".
errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text);

}  // namespace view

// What a folder of reports means: the reports of one deployment, in the
// order of their windows, and the files left out with the reason. One rule
// for every command that takes a folder.
//
// A folder means every brevant-*.json file directly in it (other files are
// not looked at). The deployment is the customer name of the newest report;
// reports of another customer name are left out. Reports are ordered by the
// end of their window, then its start; of two reports of the same window the
// one whose file was modified last counts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/expected.h"
#include "view/report.h"

namespace view {

// One report that counts.
struct Dated {
  std::string Path;
  view::Report Doc;
  int From = 0;  // the window's dates as days since 1970-01-01
  int To = 0;
  std::filesystem::file_time_type Modified;
};

// One file of a folder that does not count, and why.
struct LeftOut {
  enum class Why {
    NotAReport,     // Detail: the reading error, which names the file
    OtherCustomer,  // Detail: its customer name
    SameWindow,     // Detail: the path of the report of that window that counts
  };
  std::string Path;
  Why Reason = Why::NotAReport;
  std::string Detail;
};

struct Series {
  std::vector<Dated> Reports;  // oldest window first; the newest is last
  // The files that are not reports, as found; then the others, newest first.
  std::vector<LeftOut> Left;
};

// The reports of PATHS, each a report file or a folder. A file named in
// PATHS that cannot be read or is not a report is refused (its reading
// error), even when a folder in PATHS holds it; one found only in a folder
// is left out. A folder that cannot be listed
// is refused ("logs: cannot read: Permission denied"), and so is finding no
// report at all ("no report in logs, old").
errs::Expected<Series, std::string> Gather(const std::vector<std::string>& paths);

// One line for a file left out, e.g.
// "left out logs/brevant-20240101-20240131-ab12c.json: another customer (\"Other Corp\")".
std::string Describe(const LeftOut& left);

}  // namespace view

// The names of the files brevant writes: a report's, and those of the files
// beside it, each the report's name with another ending for ".json", so
// that nothing that collects brevant-*.json takes one for a report. The run
// names them and brevant-view finds them by these functions alone.
#pragma once

#include <string>
#include <string_view>

namespace document {

// "brevant-<from>-<to>-<suffix>.json": the window's dates as eight digits,
// and five random hexadecimal digits.
std::string ReportFileName(std::string_view from, std::string_view to, std::string_view suffix);

// Whether a file's name (without its folder) is a report's: "brevant-",
// something, ".json".
bool IsReportFileName(std::string_view name);

// "/x/brevant-a-b-c.json" -> "/x/brevant-a-b-c.members.csv".
std::string MembersFileName(const std::string& reportPath);

// "/x/brevant-a-b-c.json" -> "/x/brevant-a-b-c.run.jsonl".
std::string RunRecordFileName(const std::string& reportPath);

}  // namespace document

// The names of the files written beside a report: each is the report's name
// with another ending for ".json", so that nothing that collects
// brevant-*.json takes one for a report. The run writes them and brevant-view
// finds them by these functions alone.
#pragma once

#include <string>

namespace document {

// "/x/brevant-a-b-c.json" -> "/x/brevant-a-b-c.members.csv".
std::string MembersFileName(const std::string& reportPath);

// "/x/brevant-a-b-c.json" -> "/x/brevant-a-b-c.run.jsonl".
std::string RunRecordFileName(const std::string& reportPath);

}  // namespace document

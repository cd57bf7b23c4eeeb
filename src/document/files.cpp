#include "document/files.h"

#include <string_view>

namespace document {

namespace {

std::string Beside(const std::string& reportPath, std::string_view ending) {
  constexpr std::string_view kJson = ".json";
  std::string_view stem = reportPath;
  if (stem.ends_with(kJson)) stem.remove_suffix(kJson.size());
  return std::string(stem).append(ending);
}

}  // namespace

std::string MembersFileName(const std::string& reportPath) { return Beside(reportPath, ".members.csv"); }

std::string RunRecordFileName(const std::string& reportPath) { return Beside(reportPath, ".run.jsonl"); }

}  // namespace document

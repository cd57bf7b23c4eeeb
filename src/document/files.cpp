/*
 * Builds report file names from a fixed prefix and a ".json" ending, recognises them by the same
 * two pieces, and derives the side files by replacing that ending with another.
 */
#include "document/files.h"

#include <fmt/format.h>

namespace document {

namespace {

constexpr std::string_view kPrefix = "brevant-";
constexpr std::string_view kJson = ".json";

std::string Beside(const std::string& reportPath, std::string_view ending) {
  std::string_view stem = reportPath;
  // A path without ".json" keeps its whole name and just gains the new ending.
  if (stem.ends_with(kJson)) stem.remove_suffix(kJson.size());
  return std::string(stem).append(ending);
}

}  // namespace

std::string ReportFileName(std::string_view from, std::string_view to, std::string_view suffix) {
  return fmt::format("{}{}-{}-{}{}", kPrefix, from, to, suffix, kJson);
}

bool IsReportFileName(std::string_view name) {
  // The strict size test refuses "brevant-.json", which has nothing between the prefix and the
  // ending.
  return name.size() > kPrefix.size() + kJson.size() && name.starts_with(kPrefix) && name.ends_with(kJson);
}

std::string MembersFileName(const std::string& reportPath) { return Beside(reportPath, ".members.csv"); }

std::string RunRecordFileName(const std::string& reportPath) { return Beside(reportPath, ".run.jsonl"); }

}  // namespace document

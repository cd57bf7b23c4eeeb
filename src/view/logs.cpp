// The run records beside the reports, read and judged, and the rows every
// output of brevant-view makes of the judgement.
#include "view/logs.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>

#include "view/format.h"
#include "view/strip.h"

namespace view {

namespace {

using sources::State;

constexpr size_t kNamesInLine = 20;

// "a, b and c", at most kNamesInLine of them, then "and N more".
std::string Some(const std::vector<std::string>& names) {
  // Up to kNamesInLine names are joined whole. Beyond that, the first 20 are listed with commas
  // and the rest are counted: 25 names give 20 names, then "and 5 more".
  if (names.size() <= kNamesInLine) return Joined(names);
  std::vector<std::string> shown(names.begin(), names.begin() + kNamesInLine);
  return fmt::format("{} and {} more", fmt::join(shown, ", "), names.size() - kNamesInLine);
}

}  // namespace

// Reads the records in the order of the paths given. A read error goes to Unread and that report
// is skipped, so the remaining records are judged without it.
LogSources AssessBeside(const std::vector<std::string>& reportPaths) {
  LogSources logs;
  std::vector<document::RunRecord> records;
  bool lastHasOne = false;
  for (size_t i = 0; i < reportPaths.size(); ++i) {
    auto record = document::ReadRunRecordBeside(reportPaths[i]);
    if (!record) {
      logs.Unread.push_back(record.error());
      continue;
    }
    // A read that succeeds but finds no record beside the report is skipped, and it is not counted
    // as unread.
    if (!*record) continue;
    records.push_back(std::move(**record));
    // This is true only when the record just kept came from the last path, so a missing or
    // unreadable last record leaves it false.
    lastHasOne = i + 1 == reportPaths.size();
  }
  // Unread errors are returned even without an assessment, so the summary can still list them.
  if (!lastHasOne) return logs;
  std::vector<const document::RunRecord*> oldestFirst;
  // These pointers point into `records`, which must not grow between here and Assess, or they
  // would dangle.
  for (const document::RunRecord& r : records) oldestFirst.push_back(&r);
  logs.Assessed = sources::Assess(oldestFirst);
  return logs;
}

const char* CollectionName(document::Source source) {
  switch (source) {
    case document::Source::Sessions: return "sessions";
    case document::Source::AssetSequences: return "asset sequences";
    case document::Source::Events: return "events outside sequences";
  }
  // Reached only for a value outside the enumerators listed above, which yields an empty name.
  return "";
}

std::string LogSourcesText(const LogSources* logs) {
  std::string out = "Log sources:";
  if (logs)
    for (const std::string& unread : logs->Unread)
      out += fmt::format("\n  run record not read, taken as missing: {}", Clean(unread));
  // Unread records are listed before this line, so they show even when nothing was judged.
  if (!logs || !logs->Assessed) return out + "\n  no run record: log sources not evaluated\n";
  const sources::Assessment& a = *logs->Assessed;
  if (!a.Days.empty()) out += fmt::format(" {} to {}", a.Days.front(), a.Days.back());
  out += "\n";
  std::vector<std::string> healthy, unjudged;
  bool any = false;
  // Healthy and not-evaluated sources are only collected by name here and printed as one line each
  // after the loop. Only faulty sources get their full block.
  for (const SourceRow& row : SourceRows(a)) {
    if (!Faulty(row.What)) {
      (row.What == State::Healthy ? healthy : unjudged).push_back(Clean(row.Name));
      continue;
    }
    any = true;
    out += fmt::format("  {}: {}\n", Clean(SourceLabel(row)), Clean(StateText(row)));
    // Strip and Figures are dereferenced without a check, so every row SourceRows gives must carry
    // both.
    std::string days = "    days " + TextStrip(*row.Strip);
    if (row.Figures->LastSeen) days += "  last seen " + Clean(*row.Figures->LastSeen);
    out += days + "\n";
    if (row.IsParser) {
      out += fmt::format("    event types: {}", Clean(Some(*row.Related)));
      // Silent types are named only when some, but not all, are silent. With 3 of 5 silent they
      // are listed; with all 5 silent the state text already says so.
      if (!row.Silent.empty() && row.Silent.size() != row.Related->size())
        out += fmt::format("; silent: {}", Clean(Some(row.Silent)));
      out += "\n";
    } else {
      out += fmt::format("    parsers: {}\n", row.Related && !row.Related->empty() ? Clean(Some(*row.Related)) : "unknown");
    }
    out += fmt::format("    blinds: {}\n", Clean(BlindsText(row)));
  }
  if (!any) out += "  every source sent events as usual\n";
  if (!healthy.empty()) out += fmt::format("  healthy: {}\n", Some(healthy));
  if (!unjudged.empty()) out += fmt::format("  not evaluated (too few earlier days): {}\n", Some(unjudged));
  for (const sources::MissingSource& m : a.Missing)
    out += fmt::format("  no collection of {} on {}: {}\n", CollectionName(m.Source),
                       m.Days.size() == 1 ? "1 day" : fmt::format("{} days", m.Days.size()), Some(m.Days));
  // The legend is printed only when at least one faulty source printed a days strip.
  if (any) out += fmt::format("  (days: {})\n", kTextStripLegend);
  return out;
}

}  // namespace view

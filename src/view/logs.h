// The log sources as brevant-view shows them: the run records beside the
// reports read and judged (sources::Assess, the same rule as the run's log),
// and the rows that the page, the summary, the fix-first list and --json
// make of that judgement, in one order for all of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/run_record.h"
#include "errs/expected.h"
#include "sources/rows.h"
#include "sources/sources.h"

namespace view {

struct LogSources {
  // The records judged; none when the report shown has no run record that
  // could be read: its log sources are not evaluated.
  std::optional<sources::Assessment> Assessed;
  // The run records that could not be read, parsed or are of a newer
  // schema, each as its reading error: they count as missing.
  std::vector<std::string> Unread;
};

// The log sources of the reports at `reportPaths`, oldest window first and
// the report shown last, from the run records beside them, all judged
// together so that a silence that began in an earlier window is dated
// from its first day. Judged only when the last report has a record: the
// earlier ones alone say nothing of the window shown.
LogSources AssessBeside(const std::vector<std::string>& reportPaths);

// The sources' rows and their sentences are the run's log's too: one rule,
// in the sources library.
using sources::BlindsText;
using sources::Blinding;
using sources::Faulty;
using sources::Joined;
using sources::RulesCannotFire;
using sources::SourceLabel;
using sources::SourceRow;
using sources::SourceRows;
using sources::StateText;

// "sessions", "asset sequences", "events outside sequences".
const char* CollectionName(document::Source source);

// The summary's section (within 100 columns once the summary's lines are
// fitted): "Log sources:" and a line or three per source not healthy, the
// others counted, the missing collections named; or that they were not
// evaluated, and why. `logs` null: no run record.
std::string LogSourcesText(const LogSources* logs);

}  // namespace view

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
#include "sources/sources.h"

namespace view {

// The run record beside the report at `reportPath`
// (document::RunRecordFileName); none when there is no such file, which is
// no error (reports older than run records have none). A file that cannot
// be read, does not parse or is of a newer schema is refused with its
// reading error, which names the file.
errs::Expected<std::optional<document::RunRecord>, std::string> ReadRunRecordBeside(
    const std::string& reportPath);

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

// One log source as the page, the summary and the fix-first list show it: a
// parser, or an event type no parser is known to build.
struct SourceRow {
  std::string Name;
  bool IsParser = false;
  sources::State What = sources::State::Healthy;
  const sources::Numbers* Figures = nullptr;
  // A parser's event types; an event type's parsers (none: unknown).
  std::optional<std::vector<std::string>> Related;
  std::vector<std::string> Silent;  // a parser's event types silent or never seen
  const std::vector<sources::StripDay>* Strip = nullptr;
  const sources::Blinds* Blinded = nullptr;
};

// Silent, partly silent, never seen or dropped. "Not evaluated" is no fault.
bool Faulty(sources::State what);

// Whether a source leaves a use case with no input or a rule unable to fire.
bool Blinding(const SourceRow& row);

// Every parser and every event type of no known parser: the faulty ones
// first in the order of what to fix (those that blind first, then the other
// silent and never seen ones, then drops; the worst state first within each,
// then by what they blind, then by name), then the others, not evaluated
// before healthy, by name. The rows point into `assessed`.
std::vector<SourceRow> SourceRows(const sources::Assessment& assessed);

// The state in words and numbers: "silent: no events since Dec 07, about
// 1,240 a day before", "never seen".
std::string StateText(const SourceRow& row);

// "Parser proxy-a", "Event type web-activity".
std::string SourceLabel(const SourceRow& row);

// What a source blinds, one clause a part: "Web Threats left with no
// input; Insider Threat loses an activity; 3 of 5 rules of category Data
// Exfiltration cannot fire". "unknown" where a mapping is unknown, never
// "none": "use cases unknown (an event type of no activity)", "2 rules of
// unknown event types may watch it too", "no use case or rule known to need
// it".
std::string BlindsText(const sources::Blinds& blinded);
// The same for a row; a drop loses nothing yet and says so.
std::string BlindsText(const SourceRow& row);

// The rules that cannot fire, over every category.
int64_t RulesCannotFire(const sources::Blinds& blinded);

// "sessions", "asset sequences", "events outside sequences".
const char* CollectionName(document::Source source);

// The summary's section (within 100 columns once the summary's lines are
// fitted): "Log sources:" and a line or three per source not healthy, the
// others counted, the missing collections named; or that they were not
// evaluated, and why. `logs` null: no run record.
std::string LogSourcesText(const LogSources* logs);

}  // namespace view

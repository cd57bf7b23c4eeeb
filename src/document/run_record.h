// The run record: what a run read, day by day and event type by event type,
// written beside its report as "<report stem>.run.jsonl" so that nothing that
// collects brevant-*.json takes it for a report. It names no person.
//
// The format is JSON Lines (one JSON object a line, UTF-8, LF line ends):
//
// 1. One object describing the file:
//      {"file":"brevant run record","schema":1,
//       "from":"2024-03-01T00:00:00Z","to":"2024-03-08T00:00:00Z","endsNow":false}
//    "from" and "to" are the window's instants in UTC (start included, end
//    excluded); "endsNow" is true when the window ends at the time of the run.
// 2. One object per day, oldest first: every day the window touches, and the
//    day of the event collection dated on the window's end day (which the
//    run reads too):
//      {"day":"2024-03-01","complete":true,
//       "eventTypes":{"web-activity":1240,...},
//       "sessions":{...},"assetSequences":{...},"events":{...}}
//    "complete" is false for a day the window covers only in part (and for
//    the end day's event collection). "eventTypes" sums the three sources
//    that were read. A source is an object from event type to that day's
//    count, "missing" when the deployment has no collection of that source
//    for the day, or "not read" (events outside sequences when SearchEvents
//    is off). An event type with no event that day has no key. Filtered
//    event types (Activities.Filter) are never counted; event types of no
//    activity are, under their own names. A session counts on the UTC day of
//    its login_time, an asset sequence on that of its day, an event outside
//    sequences on its collection's date.
// 3. One object per event type, in byte order of the name:
//      {"eventType":"web-activity","parsers":["proxy-a"],"activity":"Web Activity",
//       "useCases":["Web Threats"],"rules":["Risky Site Visit"]}
//    "parsers" are the parsers that build it according to the event-builder
//    files, or "unknown" when they name none; "activity" is the catalogue's
//    activity that holds it, or null for none; "useCases" the use cases that
//    activity serves; "rules" the rules whose event types the run knows and
//    that watch it.
// 4. One object per rule of the rule file, in the file's order:
//      {"rule":"Risky Site Visit","category":"Web Threats","eventTypes":["web-activity"]}
//    "eventTypes" is "unknown" where the run knows none (a rule of a
//    configured use case is not looked into).
//
// Every event type named by a day, a rule or the catalogue has its line.
// A reader takes the lines in any order after the first and refuses a file
// whose first line is not a run record or whose schema is newer than its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/files.h"
#include "errs/expected.h"

namespace document {

inline constexpr int kRunRecordSchema = 1;

// Its name beside a report: RunRecordFileName (document/files.h).

// The three places a day's events come from, in the order a day lists them.
enum class Source { Sessions, AssetSequences, Events };
inline constexpr Source kSources[] = {Source::Sessions, Source::AssetSequences, Source::Events};
// The key of the source's counts in a day's line.
const char* SourceKey(Source source);

// One source on one day: its counts, or why it has none.
struct SourceDay {
  enum class Status { Read, Missing, NotRead };
  Status State = Status::Read;
  // Indexed like RunRecord::Types; empty when not Read (reads as zeros).
  std::vector<int64_t> Counts;

  friend bool operator==(const SourceDay&, const SourceDay&) = default;
};

struct RunDay {
  std::string Day;  // "2024-03-01", UTC
  bool Complete = true;
  // Indexed like RunRecord::Types: the sum over the sources that were read.
  std::vector<int64_t> Counts;
  SourceDay Sessions, AssetSequences, Events;

  const SourceDay& Of(Source source) const;
  SourceDay& Of(Source source);
  // Whether every source the run reads had no collection that day.
  bool AllMissing() const;

  friend bool operator==(const RunDay&, const RunDay&) = default;
};

struct EventTypeInfo {
  std::string EventType;
  std::optional<std::vector<std::string>> Parsers;  // nullopt: "unknown"
  std::optional<std::string> Activity;              // nullopt: none holds it
  std::vector<std::string> UseCases;
  std::vector<std::string> Rules;

  friend bool operator==(const EventTypeInfo&, const EventTypeInfo&) = default;
};

struct RuleInfo {
  std::string Name;
  std::string Category;
  std::optional<std::vector<std::string>> EventTypes;  // nullopt: "unknown"

  friend bool operator==(const RuleInfo&, const RuleInfo&) = default;
};

struct RunRecord {
  int Schema = kRunRecordSchema;
  std::string From, To;  // "2024-03-01T00:00:00Z"
  bool EndsNow = false;
  // Every event type of the record, in byte order; days count by index.
  std::vector<std::string> Types;
  std::vector<EventTypeInfo> EventTypes;  // parallel to Types
  std::vector<RunDay> Days;               // oldest first
  std::vector<RuleInfo> Rules;

  // The index of `eventType` in Types, or -1.
  int IndexOf(std::string_view eventType) const;

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

// The record's text, handed to `out` a line at a time (each ending in "\n").
// Texts that are not well-formed UTF-8 are written with U+FFFD in place of
// the ill-formed bytes.
void WriteRunRecord(const RunRecord& record, const std::function<void(std::string_view)>& out);

// The record from its text; the error names the line that is wrong
// ("line 3: ...").
errs::Expected<RunRecord, std::string> ParseRunRecord(std::string_view text);

// The record from its file; the error begins with the path.
errs::Expected<RunRecord, std::string> ReadRunRecord(const std::string& path);

// The run record beside the report at `reportPath` (RunRecordFileName);
// none when there is no such file, which is no error (reports older than
// run records have none). A file that cannot be read, does not parse or is
// of a newer schema is refused with its reading error, which names the file.
errs::Expected<std::optional<RunRecord>, std::string> ReadRunRecordBeside(const std::string& reportPath);

}  // namespace document

// The log sources' states: from the days of one or more run records, which
// event types and which parsers stopped sending, since when, or dropped, and
// what that blinds (use cases that lose an activity, rules that can no longer
// fire). One rule, used by the run's log (on its own window's days) and by
// brevant-view (on a report's record, or a folder's or a history's records),
// so that both always say the same. It reads run records only.
//
// The rules:
// - never seen: an activity or a rule needs the event type, and no day of
//   the records has an event of it;
// - silent since D: it had events, then none on every complete day from D
//   on, and those are at least two days (a day that is not complete, such as
//   the partial last day of a window that ends now, never counts as silent;
//   a missing day neither breaks nor lengthens the silence);
// - dropped: the median of its last three complete days is below 50 % of
//   the median of the same weekdays over up to four earlier weeks (critical
//   below 10 %); not evaluated when fewer than two such earlier days are
//   known, and then never called healthy;
// - a parser is silent when every event type it builds is silent (or never
//   seen), partly silent when some but not all are;
// - a source (sessions, asset sequences, events outside sequences) with no
//   collection on some days is missing on those days, a state of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/run_record.h"

namespace sources {

// Worst last, so that a larger value ranks first.
enum class State { Healthy, NotEvaluated, Dropped, DroppedCritical, PartlySilent, Silent, NeverSeen };

// "healthy", "not evaluated", "dropped", "dropped (critical)", "partly
// silent", "silent", "never seen": the words of --json and the log.
const char* StateKey(State state);

// What a state rests on.
struct Numbers {
  std::optional<std::string> Since;     // silent: the first silent day
  std::optional<std::string> LastSeen;  // the last day with an event
  double Usual = 0;    // the usual daily count (before the silence, or the baseline)
  double Now = 0;      // the count now (median of the last three complete days)
};

// One day of an event type's strip: its count, or missing.
struct StripDay {
  std::string Day;
  std::optional<int64_t> Count;  // nullopt: no source had a collection
  bool Complete = true;
};

// What a source that is not healthy blinds.
struct RuleCategory {
  std::string Category;
  int64_t CannotFire = 0;  // rules whose every event type is silent or never seen
  int64_t Rules = 0;       // rules of the category whose event types are known
  int64_t Unknown = 0;     // rules of the category whose event types are unknown
};
struct Blinds {
  std::vector<std::string> UseCases;         // lose an activity with it
  std::vector<std::string> UseCasesNoInput;  // left with no input at all
  std::vector<RuleCategory> Rules;           // categories with a rule that cannot fire
  bool ActivityUnknown = false;              // an event type of no activity
};

struct EventTypeState {
  std::string EventType;
  State What = State::Healthy;
  Numbers Figures;
  std::optional<std::vector<std::string>> Parsers;  // nullopt: unknown
  std::optional<std::string> Activity;
  std::vector<StripDay> Strip;  // every day of the records, oldest first
  Blinds Blinded;
};

struct ParserState {
  std::string Parser;
  State What = State::Healthy;
  Numbers Figures;  // of its event types together
  std::vector<std::string> EventTypes;        // every event type it builds
  std::vector<std::string> SilentEventTypes;  // those silent or never seen
  std::vector<StripDay> Strip;                // its event types summed
  Blinds Blinded;
};

struct MissingSource {
  document::Source Source;
  std::vector<std::string> Days;
};

struct Assessment {
  std::vector<std::string> Days;  // every day of the records, oldest first
  std::vector<EventTypeState> EventTypes;  // worst first, then by name
  std::vector<ParserState> Parsers;        // worst first, then by name
  std::vector<MissingSource> Missing;      // sources with a missing day
};

// The records of one deployment, oldest window first; where two records hold
// the same day, the later one's counts are taken.
Assessment Assess(const std::vector<const document::RunRecord*>& records);

// One sentence of a state with its numbers: "no events since Dec 07, about
// 1,240 a day before", "never seen", "1,020 a day, usually 1,240".
std::string Describe(State what, const Numbers& figures);

}  // namespace sources

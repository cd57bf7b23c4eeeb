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
//
// Precisely:
// - The records' days are merged into one series; a day two records hold is
//   taken from the later one, except that a complete day is never replaced by
//   a day the later record covers only in part. A day on which every source
//   the record reads had no collection is missing for every event type
//   (neither zero nor an event); a source that was not read is not missing.
// - An event type's mappings (parsers, activity, use cases) are those of the
//   newest record that lists it; the rules are the newest record's.
// - An event type is needed when it has an activity or a rule whose event
//   types are known watches it. One that is not needed and never has an
//   event is not listed at all.
// - Silent: D is the first complete, not missing day after its last day with
//   an event (an event on a day that is not complete counts as seen), and at
//   least two such days follow that last event, all with none. So a sparse
//   source whose usual gap is two days or more is silent whenever the
//   records end inside a gap: that is the rule, not a flaw. Usual is the
//   median of its complete days with data among the 28 days before D.
// - Dropped: Now is the median of its last three complete, not missing days;
//   its baseline is each of those days' weekday 7, 14, 21 and 28 days
//   earlier, where the records hold a complete, not missing day before the
//   three (each day once), and Usual is their median. Below 10 % of Usual is
//   critical, below 50 % dropped; a Usual of 0 is never dropped from.
//   Silent and never seen come first.
// - A parser rolls up the listed event types it builds; one whose parsers
//   are unknown is under no parser and stands as a source of its own.
//   Silent when every one is silent or never seen (never seen when all are
//   never seen), partly silent when some are, else the worst state of its
//   event types.
// - Blinds, for a source that is not healthy, count only its silent and
//   never-seen event types as lost: an activity is lost when every event
//   type of it is silent or never seen; a use case loses an activity with
//   the source when one of the source's lost event types is of a lost
//   activity it serves, and is left with no input when every activity it
//   serves is lost; a rule cannot fire when every one of its (known) event
//   types is silent or never seen, and is counted against the source when it
//   watches one of the source's event types.
// - Order: worst state first, then those that leave a use case with no
//   input, then by name.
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
// A partly silent parser's Since is the earliest Since of its silent event
// types (none when they were all never seen).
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
// Names are in byte order. Nothing is blinded by a source that loses no
// event type (healthy, dropped, not evaluated): all stay empty.
struct Blinds {
  std::vector<std::string> UseCases;         // lose an activity with it
  std::vector<std::string> UseCasesNoInput;  // left with no input at all
  std::vector<RuleCategory> Rules;           // categories with a rule that cannot fire
  bool ActivityUnknown = false;              // a lost event type of no activity
  // Rules of any category whose event types are unknown: they may watch it
  // too, so "no rule" is never certain while this is not 0.
  int64_t UnknownRules = 0;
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
  // Of its event types together (their summed strip), except when dropped:
  // then those of the first of its event types in the worst state, so that
  // the numbers say what the state says.
  Numbers Figures;
  std::vector<std::string> EventTypes;        // every listed event type it builds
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
// 1,240 a day before", "never seen in these days", "1,020 a day, usually
// 1,240 (dropped)", "not evaluated: fewer than two earlier weeks".
std::string Describe(State what, const Numbers& figures);

// 1240 -> "1,240", -1240 -> "-1,240".
std::string Thousands(int64_t n);

// "3 rules" and "1 rule".
std::string CountOf(int64_t n, const char* one, const char* many);

}  // namespace sources

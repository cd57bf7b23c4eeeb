// The log sources as the run's log and brevant-view name them: a parser, or
// an event type no parser is known to build, each with its state in words
// and what it blinds, in the order of what to fix first. One place for both,
// so that the log and the page always say the same of a source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sources/sources.h"

namespace sources {

// One log source as the page, the summary and the fix-first list show it: a
// parser, or an event type no parser is known to build.
struct SourceRow {
  std::string Name;
  bool IsParser = false;
  State What = State::Healthy;
  const Numbers* Figures = nullptr;
  // A parser's event types; an event type's parsers (none: unknown).
  std::optional<std::vector<std::string>> Related;
  std::vector<std::string> Silent;  // a parser's event types silent or never seen
  const std::vector<StripDay>* Strip = nullptr;
  const Blinds* Blinded = nullptr;
};

// Silent, partly silent, never seen or dropped. "Not evaluated" is no fault.
bool Faulty(State what);

// Whether a source leaves a use case with no input or a rule unable to fire.
bool Blinding(const SourceRow& row);

// Every parser and every event type of no known parser: the faulty ones
// first in the order of what to fix (those that blind first, then the other
// silent and never seen ones, then drops; the worst state first within each,
// then by what they blind, then by name), then the others, not evaluated
// before healthy, by name. The rows point into `assessed`.
std::vector<SourceRow> SourceRows(const Assessment& assessed);

// The state in words and numbers: "silent: no events since Dec 07, about
// 1,240 a day before", "never seen".
std::string StateText(const SourceRow& row);

// "Parser proxy-a", "Event type web-activity", "Event type (no name)".
std::string SourceLabel(const SourceRow& row);

// What a source blinds, one clause a part: "Web Threats left with no
// input; Insider Threat loses an activity; 3 of 5 rules of category Data
// Exfiltration cannot fire". "unknown" where a mapping is unknown, never
// "none": "use cases unknown (an event type of no activity)", "2 rules of
// unknown event types may watch it too", "no use case or rule known to need
// it".
std::string BlindsText(const Blinds& blinded);
// The same for a row; a drop loses nothing yet and says so.
std::string BlindsText(const SourceRow& row);

// The rules that cannot fire, over every category.
int64_t RulesCannotFire(const Blinds& blinded);

// "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& names);

}  // namespace sources

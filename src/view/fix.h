// What to fix first: the page's, the summary's and --json's ranked list,
// and the members who went silent since the earlier report, read from the
// report, its members file and the earlier one's, and its log sources.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "sources/sources.h"
#include "view/logs.h"
#include "view/members.h"
#include "view/report.h"
#include "view/trend.h"

namespace view {

// What the page and the summary show besides the report and the trend.
struct Extras {
  const MemberLists* Members = nullptr;         // this report's members file
  const MemberLists* EarlierMembers = nullptr;  // the earlier report's (with a trend)
  double Threshold = 80;  // percent monitored below which a population is to fix
  // When the report files were written ("2024-03-06 10:00"), to tell two
  // reports of the same window apart; "" when not known.
  std::string Written, EarlierWritten;
  // The log sources of the run records beside the reports; null when none
  // was looked for (then, as without a record, they are not evaluated).
  const LogSources* Logs = nullptr;
  // The members files beside the reports that are there and cannot be read,
  // each as its reading error: they count as missing, with a warning.
  std::vector<std::string> MembersUnread;
};

// One group of members as the page and the summary name it: the
// deployment's users or entities, or a population.
struct Group {
  std::string Label;  // "Finance Team (users)", "All users", "All entities"
  const MemberGroup* Now = nullptr;      // null without a members file
  const MemberGroup* Earlier = nullptr;  // null without the earlier one
  Silence Change;                        // empty without both
  int64_t NotMonitored = 0;              // counted from the members file
};

// The deployment's users and entities, then the populations in report
// order, each with its members when the files are given (the earlier
// report's only with a trend).
std::vector<Group> Groups(const Report& report, const Trend* trend, const Extras& extras);

// "Finance Team (users)"; a population without a name is "(no name)".
std::string PopulationLabel(const std::string& name, const std::string& type);

// The earlier window as the page says it: "Feb 04, 2024 – Mar 05, 2024".
std::string EarlierWindow(const Trend& trend);

struct FixItem {
  enum class Kind {
    SourceSilent,       // silent or partly silent
    SourceNeverSeen,
    SourceDropped,      // dropped, or dropped critically
    CollectionMissing,  // a day of sessions, asset sequences or events with no collection
    WentSilent,
    BelowThreshold,
    UseCase,
    NoMember,
    Change,  // members went silent, but more came back or the share monitored did not fall
  };
  Kind What = Kind::BelowThreshold;
  std::string Subject;  // "branch offices (entities)", "Use case Malware", "Parser proxy-a"
  std::string Why;      // why and how much, one sentence
  int64_t Concerned = 0;  // members, activities, or use cases and rules blinded
  std::vector<std::string> Names;  // went silent, the activities not observed, the days missing
  // A member item's figures by their --json key ("monitored", "total").
  std::vector<std::pair<std::string, double>> Figures;
  std::optional<SourceRow> Source;                      // the source items'
  const sources::MissingSource* Missing = nullptr;      // a missing collection's
};

// The ranked list: first the log sources (view/logs.h: SourceRows' order),
// those leaving a use case with no input or a rule unable to fire, then the
// other silent and never seen ones, then drops, then the collections
// missing on some day; then members who went silent, then populations (and
// the deployment's users and entities) monitored below the threshold, use
// cases not fully covered and populations with no member, ranked by how many
// members or activities each concerns; last the groups whose members went
// silent while more came back or their share monitored did not fall, which
// is a change, not a fault. Empty: nothing to fix.
std::vector<FixItem> FixFirst(const Report& report, const Trend* trend, const Extras& extras);

// --json's name of a kind: "source silent", "source never seen", "source
// dropped", "collection missing", "went silent", "below threshold", "use
// case", "no member", "change".
const char* KindKey(FixItem::Kind kind);

// The items as JSON Lines, one object a line in the list's order, each with
// "kind", "subject", "why" and its numbers: a source's "state", "since"
// ("YYYY-MM-DD", when silent), "lastSeen", "usualPerDay", "nowPerDay",
// "eventTypes" or "parsers", "useCases", "useCasesNoInput",
// "rulesCannotFire", "ruleCategories", "rulesUnknown"; a member item's figures and names.
// What is unsafe in a text (untrusted/untrusted.h) is written as a "\u202e"
// escape, so the line shows no control and decodes to the text as it was.
std::string FixJson(const std::vector<FixItem>& items);

// "3 names" and "1 name".
using sources::CountOf;

}  // namespace view

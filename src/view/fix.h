// What to fix first: the page's and the summary's ranked list, and the
// members who went silent since the earlier report, both read from the
// report, its members file and the earlier one's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  enum class Kind { WentSilent, BelowThreshold, UseCase, NoMember };
  Kind What = Kind::BelowThreshold;
  std::string Subject;  // "branch offices (entities)", "Use case Malware"
  std::string Why;      // why and how much, one sentence
  int64_t Concerned = 0;  // members or activities
  std::vector<std::string> Names;  // went silent, or the activities not observed
};

// The ranked list: members who went silent first, then populations (and the
// deployment's users and entities) monitored below the threshold, use cases
// not fully covered and populations with no member, ranked by how many
// members or activities each concerns. Empty: nothing to fix.
std::vector<FixItem> FixFirst(const Report& report, const Trend* trend, const Extras& extras);

// "3 names" and "1 name".
std::string Counted(int64_t n, const char* one, const char* many);

}  // namespace view

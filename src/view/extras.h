// What the page, the summary and the fix-first list show besides a report
// and its trend: its members files, the threshold, when the report files
// were written and the log sources of their run records.
#pragma once

#include <string>
#include <vector>

#include "view/logs.h"
#include "view/members.h"

namespace view {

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

}  // namespace view

// Members across reports: the members files brevant-view reads (the
// document's model, document/members_file.h) and one comparison of a group
// over a series of them, oldest first: who went silent (monitored in an
// earlier report, not in the newest) and who came back. The page and the
// summary compare two reports, the history its whole series, by the same
// rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/members_file.h"
#include "view/folder.h"

namespace view {

using document::Member;
using document::MemberGroup;
using document::MemberLists;
using document::ReadMembers;
using document::ReadMembersBeside;

// Which group of a members file: the deployment's users or entities, or a
// population by its category and name.
struct GroupKey {
  enum class Of { Users, Entities, Population };
  Of What = Of::Population;
  std::string Category, Population;  // a population's
};
// That group of `lists`, or null (a population it does not list).
const MemberGroup* FindGroup(const MemberLists& lists, const GroupKey& key);

// A member not monitored in the newest report, monitored in an earlier one.
struct WentSilent {
  std::string Member;
  // The first report (of those with a members file) after the last one that
  // saw it monitored: its index in the series.
  size_t Since = 0;
};

struct MemberChange {
  std::vector<view::WentSilent> WentSilent;  // newest first, then by name
  // Monitored in the newest report, members and not monitored in the one
  // before it (of those with a members file).
  std::vector<std::string> CameBack;

  std::vector<std::string> SilentNames() const;
};

// How the group `newest` of the series' last members file changed. SERIES:
// one members file per report, oldest first, null where a report has none.
// A member is followed back only as long as its group lists it: one that
// joined unmonitored has not gone silent.
MemberChange CompareMembers(const std::vector<const MemberLists*>& series, const MemberGroup& newest,
                            const GroupKey& key);

// The members files beside each report of SERIES, none where there is no
// such file. A file that cannot be read or does not match its report gives
// none too, and its error (which names the file) goes to UNREAD.
std::vector<std::optional<MemberLists>> ReadMembersOf(const Series& series, std::vector<std::string>& unread);

}  // namespace view

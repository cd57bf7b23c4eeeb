// A report's members file as brevant-view holds it (the document's model,
// document/members_file.h), and what changed for one group between an
// earlier members file and this one.
#pragma once

#include <string>
#include <vector>

#include "document/members_file.h"

namespace view {

using document::Member;
using document::MemberGroup;
using document::MemberLists;
using document::ReadMembers;
using document::ReadMembersBeside;

// What changed for one group between an earlier members file and this one.
struct Silence {
  std::vector<std::string> WentSilent;  // monitored then, members and not monitored now
  std::vector<std::string> CameBack;    // members and not monitored then, monitored now
};
Silence Compare(const MemberGroup& now, const MemberGroup& earlier);

}  // namespace view

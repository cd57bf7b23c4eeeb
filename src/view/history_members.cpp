// The members files beside a series' reports, as the history's rosters.
#include <utility>

#include "view/history.h"
#include "view/members.h"

namespace view {

namespace {

// Category becomes Type and Population becomes Name; each member keeps its name and its monitored
// flag, in file order.
Roster RosterOf(MemberGroup&& group) {
  Roster r{std::move(group.Category), std::move(group.Population), {}};
  r.Members.reserve(group.Members.size());
  for (Member& m : group.Members) r.Members.emplace_back(std::move(m.Name), m.Monitored);
  return r;
}

}  // namespace

std::vector<Rosters> ReadRosters(const Series& series, std::vector<std::string>& unread) {
  std::vector<Rosters> rosters;
  rosters.reserve(series.Reports.size());
  for (const Dated& d : series.Reports) {
    auto lists = ReadMembersBeside(d.Path, d.Doc, unread);
    // Whether the read failed (its error goes to unread) or found no file, the report still gets
    // an empty entry, so the rosters stay one per report as MakeHistory requires.
    if (!lists || !*lists) {
      if (!lists) unread.push_back(lists.error());
      rosters.emplace_back();
      continue;
    }
    std::vector<Roster> groups;
    groups.reserve((*lists)->Populations.size() + 2);
    // The deployment's users and entities come first, then each population in file order.
    groups.push_back(RosterOf(std::move((*lists)->Users)));
    groups.push_back(RosterOf(std::move((*lists)->Entities)));
    for (MemberGroup& g : (*lists)->Populations) groups.push_back(RosterOf(std::move(g)));
    rosters.emplace_back(std::move(groups));
  }
  return rosters;
}

}  // namespace view

// One comparison of a group's members over a series of members files.
#include "view/members.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace view {

namespace {

// A group's members by name, each with whether it was monitored; a name
// listed twice keeps its first row.
using Index = std::map<std::string_view, bool>;

Index IndexOf(const MemberGroup* group) {
  Index index;
  if (group)
    for (const Member& m : group->Members) index.emplace(m.Name, m.Monitored);
  return index;
}

}  // namespace

const MemberGroup* FindGroup(const MemberLists& lists, const GroupKey& key) {
  switch (key.What) {
    case GroupKey::Of::Users: return &lists.Users;
    case GroupKey::Of::Entities: return &lists.Entities;
    case GroupKey::Of::Population: break;
  }
  return lists.Find(key.Category, key.Population);
}

std::vector<std::string> MemberChange::SilentNames() const {
  std::vector<std::string> names;
  names.reserve(WentSilent.size());
  for (const view::WentSilent& w : WentSilent) names.push_back(w.Member);
  return names;
}

MemberChange CompareMembers(const std::vector<const MemberLists*>& series, const MemberGroup& newest,
                            const GroupKey& key) {
  MemberChange change;
  if (series.empty()) return change;
  const size_t last = series.size() - 1;
  // The group in each earlier report, indexed when first needed.
  std::vector<std::optional<Index>> earlier(last);
  const auto at = [&](size_t j) -> const Index& {
    if (!earlier[j]) earlier[j] = IndexOf(FindGroup(*series[j], key));
    return *earlier[j];
  };
  size_t previous = last;  // the report before the newest with a members file
  for (size_t j = last; j-- > 0;)
    if (series[j]) {
      previous = j;
      break;
    }
  for (const Member& m : newest.Members) {
    if (m.Monitored) {
      if (previous == last) continue;
      const Index& before = at(previous);
      const auto it = before.find(m.Name);
      if (it != before.end() && !it->second) change.CameBack.push_back(m.Name);
      continue;
    }
    size_t since = last;  // the report after the one looked at, of those with a file
    for (size_t j = last; j-- > 0;) {
      if (!series[j]) continue;
      const Index& then = at(j);
      const auto it = then.find(m.Name);
      if (it == then.end()) break;  // not yet a member then
      if (it->second) {
        change.WentSilent.push_back({m.Name, since});
        break;
      }
      since = j;
    }
  }
  std::stable_sort(change.WentSilent.begin(), change.WentSilent.end(), [](const WentSilent& a, const WentSilent& b) {
    return a.Since != b.Since ? a.Since > b.Since : a.Member < b.Member;
  });
  return change;
}

std::vector<std::optional<MemberLists>> ReadMembersOf(const Series& series, std::vector<std::string>& unread) {
  std::vector<std::optional<MemberLists>> lists;
  lists.reserve(series.Reports.size());
  for (const Dated& d : series.Reports) {
    auto read = ReadMembersBeside(d.Path, d.Doc, unread);
    if (!read) unread.push_back(read.error());
    lists.push_back(read ? std::move(*read) : std::nullopt);
  }
  return lists;
}

}  // namespace view

// Who went silent and who came back between two members files.
#include "view/members.h"

#include <set>
#include <string_view>

namespace view {

Silence Compare(const MemberGroup& now, const MemberGroup& earlier) {
  std::set<std::string_view> before, silentBefore;
  for (const Member& m : earlier.Members) (m.Monitored ? before : silentBefore).insert(m.Name);
  Silence s;
  for (const Member& m : now.Members) {
    if (!m.Monitored && before.contains(m.Name)) s.WentSilent.push_back(m.Name);
    if (m.Monitored && silentBefore.contains(m.Name)) s.CameBack.push_back(m.Name);
  }
  return s;
}

}  // namespace view

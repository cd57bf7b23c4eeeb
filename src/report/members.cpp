// The members file (document/members_file.h): who each figure of the report
// counts, by name, and whether each is monitored. Written from the stages'
// own lists and the populations' measuring tables, so the rows are exactly
// what was counted; it costs no query.
#include <algorithm>
#include <string_view>

#include "document/members_file.h"
#include "report/report.h"

namespace report {

namespace {

// Every name of `all`, monitored when `monitored` holds it too.
void WriteDeployment(const std::vector<std::string>& all, const std::vector<std::string>& monitored,
                     std::string_view category, const std::function<void(std::string_view)>& out) {
  std::vector<std::string_view> seen(monitored.begin(), monitored.end());
  std::sort(seen.begin(), seen.end());
  std::vector<document::MemberOut> rows;
  rows.reserve(all.size());
  for (const std::string& name : all) {
    rows.push_back({name, std::binary_search(seen.begin(), seen.end(), std::string_view(name))});
  }
  seen = {};
  document::WriteMemberGroup("", category, std::move(rows), out);
}

}  // namespace

void WriteMembers(const stages::users::Results& users, const stages::assets::Results& assets,
                  const stages::populations::Results& poi, const std::function<void(std::string_view)>& out) {
  out(document::MembersHeader());
  WriteDeployment(users.ActiveUsers, users.MonitoredUsers, "users", out);
  WriteDeployment(assets.ActiveAssets, assets.MonitoredAssets, "entities", out);
  // The rows in the order the report lists them (Generate walks the same map).
  for (const auto& [id, row] : poi.PopulationsOfInterest) {
    auto counted = poi.CountedMembers.find(id);
    if (counted == poi.CountedMembers.end()) continue;
    const stages::populations::RowMembers& c = counted->second;
    std::vector<document::MemberOut> rows;
    rows.reserve(c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) rows.push_back({poi.MemberNames.Name(c.ids[i]), bool(c.monitored[i])});
    document::WriteMemberGroup(row.Name, row.Type, std::move(rows), out);
  }
}

}  // namespace report

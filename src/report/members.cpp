// The members file: who each figure of the report counts, by name, and
// whether each is monitored. Written from the stages' own lists and the
// populations' measuring tables, so the rows are exactly what was counted;
// it costs no query.
#include <algorithm>
#include <deque>
#include <string_view>

#include "report/json.h"
#include "report/report.h"

namespace report {

namespace {

constexpr std::string_view kHeader = "population,category,member,monitored\r\n";

// One group's rows: each member's written text and whether it is monitored.
struct Row {
  std::string_view text;
  bool monitored;
};

// Gives each name the text the file writes: the name itself, or its
// well-formed copy kept here.
class Texts {
 public:
  std::string_view Of(const std::string& name) {
    if (json::IsWellFormed(name)) return name;
    return fixed_.emplace_back(json::WellFormed(name));
  }

 private:
  std::deque<std::string> fixed_;
};

void WriteGroup(std::vector<Row>& rows, std::string_view population, std::string_view category,
                const std::function<void(std::string_view)>& out) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.text < b.text; });
  const std::string prefix = CsvField(population) + "," + CsvField(category) + ",";
  std::string line;
  for (const Row& r : rows) {
    line = prefix;
    line += CsvField(r.text);
    line += r.monitored ? ",yes\r\n" : ",no\r\n";
    out(line);
  }
}

// Every name of `all`, monitored when `monitored` holds it too.
void WriteDeployment(const std::vector<std::string>& all, const std::vector<std::string>& monitored,
                     std::string_view category, const std::function<void(std::string_view)>& out) {
  std::vector<std::string_view> seen(monitored.begin(), monitored.end());
  std::sort(seen.begin(), seen.end());
  Texts texts;
  std::vector<Row> rows;
  rows.reserve(all.size());
  for (const std::string& name : all) {
    rows.push_back({texts.Of(name), std::binary_search(seen.begin(), seen.end(), std::string_view(name))});
  }
  seen = {};
  WriteGroup(rows, "", category, out);
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field = json::WellFormed(text);
  if (!field.empty() && std::string_view("=+-@\t\r'").find(field.front()) != std::string_view::npos) {
    field.insert(field.begin(), '\'');
  }
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void WriteMembers(const stages::users::Results& users, const stages::assets::Results& assets,
                  const stages::populations::Results& poi, const std::function<void(std::string_view)>& out) {
  out(kHeader);
  WriteDeployment(users.ActiveUsers, users.MonitoredUsers, "users", out);
  WriteDeployment(assets.ActiveAssets, assets.MonitoredAssets, "entities", out);
  // The rows in the order the report lists them (Generate walks the same map).
  for (const auto& [id, row] : poi.PopulationsOfInterest) {
    auto counted = poi.CountedMembers.find(id);
    if (counted == poi.CountedMembers.end()) continue;
    const stages::populations::RowMembers& c = counted->second;
    Texts texts;
    std::vector<Row> rows;
    rows.reserve(c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      rows.push_back({texts.Of(poi.MemberNames.Name(c.ids[i])), bool(c.monitored[i])});
    }
    WriteGroup(rows, row.Name, row.Type, out);
  }
}

}  // namespace report

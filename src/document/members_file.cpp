// The members file's writer and reader, both by its table of columns.
#include "document/members_file.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iterator>

#include <fmt/core.h>

#include "document/file_io.h"
#include "document/files.h"
#include "document/json_text.h"

namespace document {

namespace {

// kColumnTable is the MemberRow column table from the header, and kColumns is its length.
// ParseMemberRows requires every record after the header to have exactly kColumns fields.
constexpr const auto& kColumnTable = fields::Table<MemberRow>::kFields;
constexpr size_t kColumns = std::tuple_size_v<std::remove_cvref_t<decltype(kColumnTable)>>;
// Column<T> is the table's field type for a member of type T. It lets the two Decode overloads
// below be chosen by the column's member type: string columns go to the text decoder, the bool
// column to the yes/no decoder.
template <class T>
using Column = fields::Field<MemberRow, T, ColumnKind>;

// The writer puts a group's first two columns once, then each member's.
static_assert(std::get<0>(kColumnTable).Member == &MemberRow::Population &&
              std::get<1>(kColumnTable).Member == &MemberRow::Category &&
              std::get<2>(kColumnTable).Member == &MemberRow::Member &&
              std::get<3>(kColumnTable).Member == &MemberRow::Monitored && kColumns == 4);

// Visits the columns in table order. The header text, the header check and the decoding of each
// row all depend on this order matching the order WriteMemberGroup writes.
template <class Visit>
void ForEachColumn(Visit&& visit) {
  fields::ForEachField<MemberRow>(visit);
}

// Gives each name the text the file writes: the name itself, or its
// well-formed copy kept here.
class Texts {
 public:
  // A valid name comes back as a view into the caller's own storage. An ill-formed name comes back
  // as a view into a fixed copy kept here, so the Texts object must outlive every view it hands
  // out.
  std::string_view Of(std::string_view name) {
    if (json::IsWellFormed(name)) return name;
    return fixed_.emplace_back(json::WellFormed(name));
  }

 private:
  // A deque never moves existing elements when emplace_back adds another, so the views returned
  // earlier stay valid as more names are fixed.
  std::deque<std::string> fixed_;
};

// One record from `text` at `pos`: its fields, `pos` past its line end.
// False with `why` set when a quoted field does not end.
bool Record(std::string_view text, size_t& pos, std::vector<std::string>& fields, std::string& why) {
  // Starts with one empty field, so a blank line yields one field. "a,b" yields two, and "a,"
  // yields "a" and an empty field.
  fields.assign(1, "");
  while (pos < text.size()) {
    const char c = text[pos];
    // A quote opens a quoted field only while the current field is still empty. Anywhere else it
    // is an ordinary character, so a"b is read as a"b.
    if (c == '"' && fields.back().empty()) {
      // A quoted field: up to the quote not doubled.
      ++pos;
      for (;;) {
        if (pos >= text.size()) {
          why = "a quoted field does not end";
          return false;
        }
        if (text[pos] == '"') {
          // A doubled quote inside a quoted field stands for one quote: "a""b" reads as a"b.
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            fields.back() += '"';
            pos += 2;
            continue;
          }
          // After the closing quote, text up to the next comma or line end joins the same field,
          // so "ab"c reads as abc.
          ++pos;
          break;
        }
        fields.back() += text[pos++];
      }
      continue;
    }
    if (c == ',') {
      fields.emplace_back();
      ++pos;
    } else if (c == '\n' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
      pos += c == '\r' ? 2 : 1;
      return true;
    } else {
      fields.back() += c;
      ++pos;
    }
  }
  // Text that ends without a line end still completes its last record.
  return true;
}

// The guard CsvField puts before a text that a spreadsheet would run.
std::string Unguarded(std::string field) {
  // Removes the one apostrophe CsvField put before a guarded text. A written '' therefore reads
  // back as '.
  if (!field.empty() && field.front() == '\'') field.erase(0, 1);
  return field;
}

// For messages only; inner quotes are not doubled.
std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

// One field into its column's member, or why it does not fit.
std::optional<std::string> Decode(std::string& field, const Column<std::string>& column, MemberRow& row) {
  // A text column accepts any field, so this overload never refuses.
  row.*column.Member = Unguarded(std::move(field));
  return std::nullopt;
}
std::optional<std::string> Decode(std::string& field, const Column<bool>& column, MemberRow& row) {
  // Only the exact lowercase words are accepted. "Yes" is refused with: monitored is "Yes", not
  // yes or no.
  if (field != kYes && field != kNo)
    return fmt::format("{} is {}, not {} or {}", column.Key, Quoted(field), kYes, kNo);
  row.*column.Member = field == kYes;
  return std::nullopt;
}

}  // namespace

std::string MembersHeader() {
  std::string header;
  // Joins the column keys with commas. The empty check keeps a comma from going before the first
  // key.
  ForEachColumn([&](const auto& c) { header += (header.empty() ? "" : ",") + std::string(c.Key); });
  return header + "\r\n";
}

std::string CsvField(std::string_view text) {
  // The guard and the quoting test both look at the well-formed text, which is what the file
  // holds. For example, =SUM(A1) becomes '=SUM(A1).
  std::string field = json::WellFormed(text);
  if (!field.empty() && std::string_view("=+-@\t\r'").find(field.front()) != std::string_view::npos) {
    field.insert(field.begin(), '\'');
  }
  // The field is quoted only when needed. For example, a,"b" is written as "a,""b""".
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void WriteMemberGroup(std::string_view population, std::string_view category, std::vector<MemberOut> members,
                      const std::function<void(std::string_view)>& out) {
  // Names are replaced by their written text before sorting, so the order is the byte order of
  // what the file holds. texts lives until the function returns because the names may now point
  // into it.
  Texts texts;
  for (MemberOut& m : members) m.Name = texts.Of(m.Name);
  std::sort(members.begin(), members.end(), [](const MemberOut& a, const MemberOut& b) { return a.Name < b.Name; });
  // Computed once per group. An empty population gives lines that begin ",users," or ",entities,".
  const std::string prefix = CsvField(population) + "," + CsvField(category) + ",";
  // Each suffix carries the column's comma and the CR LF line end.
  const std::string yes = std::string(",") + kYes + "\r\n", no = std::string(",") + kNo + "\r\n";
  std::string line;
  for (const MemberOut& m : members) {
    // Reusing line keeps its buffer from one member to the next.
    line = prefix;
    line += CsvField(m.Name);
    line += m.Monitored ? yes : no;
    out(line);
  }
}

// Searches only Populations, never Users or Entities, and returns the first match. The pointer
// stays valid while Populations is unchanged.
const MemberGroup* MemberLists::Find(std::string_view category, std::string_view population) const {
  for (const MemberGroup& g : Populations)
    if (g.Category == category && g.Population == population) return &g;
  return nullptr;
}

errs::Expected<std::vector<MemberRow>, std::string> ParseMemberRows(std::string_view text) {
  std::vector<MemberRow> rows;
  std::vector<std::string> fields;
  std::string why;
  size_t pos = 0, line = 1;
  const auto refuse = [&](size_t at, const std::string& what) {
    return errs::Fail(fmt::format("not a members file: line {}: {}", at, what));
  };
  const auto lineAfter = [&](size_t from, size_t to) {
    return size_t(std::count(text.begin() + from, text.begin() + to, '\n'));
  };
  std::vector<std::string_view> header;
  ForEachColumn([&](const auto& c) { header.push_back(c.Key); });
  // The header must match field by field and in order, so an extra, missing or reordered column
  // refuses the file.
  if (!Record(text, pos, fields, why) || !std::equal(fields.begin(), fields.end(), header.begin(), header.end())) {
    std::string names = MembersHeader();
    // Drops the CR LF so the message shows only the names.
    names.resize(names.size() - 2);
    return refuse(1, "expected the header " + names);
  }
  line += lineAfter(0, pos);
  while (pos < text.size()) {
    const size_t start = pos, at = line;
    if (!Record(text, pos, fields, why)) return refuse(at, why);
    line += lineAfter(start, pos);
    // Checked before decoding, so fields[i] is always in range inside the visit.
    if (fields.size() != kColumns) return refuse(at, fmt::format("expected {} fields, found {}", kColumns, fields.size()));
    // The row is added before decoding. On a refusal the whole result is dropped, so a partly
    // filled row is never returned.
    MemberRow& row = rows.emplace_back();
    std::optional<std::string> wrong;
    size_t i = 0;
    ForEachColumn([&](const auto& c) {
      // After the first refusal, the later columns are skipped but i still advances.
      if (!wrong) wrong = Decode(fields[i], c, row);
      ++i;
    });
    if (wrong) return refuse(at, *wrong);
  }
  return rows;
}

// Rows are consumed strictly in order through next, so groups must appear in the report's order.
// The final check then refuses any leftover rows.
errs::Expected<MemberLists, std::string> MatchReport(std::vector<MemberRow> rows, const Report& report) {
  MemberLists lists;
  size_t next = 0;
  // Takes the next `count` rows into `group`; the refusal says which group.
  const auto take = [&](MemberGroup& group, int64_t count, int64_t monitored, bool atMost,
                        const std::string& what) -> errs::Expected<void, std::string> {
    const auto refuse = [&](const std::string& detail) {
      return errs::Fail(fmt::format("does not match the report: {}: {}", what, detail));
    };
    int64_t found = 0, yes = 0;
    // Stops at count, or at the first row of another population or category. An extra users row
    // therefore goes to the entities take, which fails with "0 members, the report counts N"
    // unless N is 0.
    while (next < rows.size() && found < count && rows[next].Population == group.Population &&
           rows[next].Category == group.Category) {
      // Each bool adds 0 or 1.
      yes += rows[next].Monitored;
      // rows is taken by value, so moving its names out is allowed.
      group.Members.push_back({std::move(rows[next].Member), rows[next].Monitored});
      ++next;
      ++found;
    }
    if (found != count) return refuse(fmt::format("{} members, the report counts {}", found, count));
    // atMost allows the deployment's entities to have fewer "yes" rows than the report counts, but
    // not more.
    if (atMost ? yes > monitored : yes != monitored)
      return refuse(fmt::format("{} monitored, the report counts {}", yes, monitored));
    return {};
  };
  const Stats& s = report.Stats;
  // Population stays empty for these two groups, which matches the empty population the writer
  // gives the deployment's rows.
  lists.Users.Category = "users";
  lists.Entities.Category = "entities";
  if (auto ok = take(lists.Users, s.TotalUsers, s.MonitoredUsers, false, "the deployment's users"); !ok)
    return errs::Fail(ok.error());
  if (auto ok = take(lists.Entities, s.TotalAssets, s.MonitoredAssets, true, "the deployment's entities"); !ok)
    return errs::Fail(ok.error());
  for (const PopulationOfInterest& p : report.PopulationsOfInterest) {
    MemberGroup& g = lists.Populations.emplace_back();
    g.Population = p.Name;
    g.Category = p.Type;
    const std::string what = fmt::format("population {} ({})", Quoted(p.Name), p.Type);
    // A population's row count is its Active figure, not its Count.
    if (auto ok = take(g, p.Active, p.Monitored, false, what); !ok) return errs::Fail(ok.error());
  }
  // Any row left after every group is refused, naming the first leftover row's population.
  if (next < rows.size()) {
    const MemberRow& r = rows[next];
    return errs::Fail(fmt::format("does not match the report: population {} ({}) is not in the report",
                                  Quoted(r.Population), r.Category));
  }
  return lists;
}

namespace {

std::string CannotRead(const std::string& path, const std::string& why) {
  return fmt::format("{}: cannot read: {}", path, why);
}

errs::Expected<MemberLists, std::string> MembersOfText(const std::string& path, const std::string& text,
                                                       const Report& report) {
  auto rows = ParseMemberRows(text);
  if (!rows) return errs::Fail(fmt::format("{}: {}", path, rows.error()));
  auto lists = MatchReport(std::move(*rows), report);
  if (!lists) return errs::Fail(fmt::format("{}: {}", path, lists.error()));
  // Path is set only on success, and only to the path as given.
  lists->Path = path;
  return lists;
}

}  // namespace

errs::Expected<MemberLists, std::string> ReadMembers(const std::string& path, const Report& report) {
  auto text = ReadWholeFile(path);
  if (!text) return errs::Fail(CannotRead(path, text.error()));
  return MembersOfText(path, *text, report);
}

errs::Expected<std::optional<MemberLists>, std::string> ReadMembersBeside(const std::string& reportPath,
                                                                          const Report& report,
                                                                          std::vector<std::string>& unread) {
  const std::string path = MembersFileName(reportPath);
  std::error_code ec;
  // exists with an error_code gives false when it cannot check, so that case is also treated as no
  // file.
  if (!std::filesystem::exists(path, ec)) return std::optional<MemberLists>{};
  auto text = ReadWholeFile(path);
  if (!text) {
    // A file that is there but cannot be read is not an error. Its reason goes to unread, and the
    // result is the same as a missing file.
    unread.push_back(CannotRead(path, text.error()));
    return std::optional<MemberLists>{};
  }
  auto lists = MembersOfText(path, *text, report);
  // Unlike a read failure, a parse or match failure refuses.
  if (!lists) return errs::Fail(lists.error());
  return std::optional<MemberLists>(std::move(*lists));
}

}  // namespace document

// Reading a members file: RFC 4180 rows, then the report's groups.
#include "view/members.h"

#include "document/files.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/core.h>

namespace view {

namespace {

// The four-iterator std::equal also compares lengths, so a fifth column or a missing one refuses
// the file just as a misspelt name does.
constexpr std::string_view kHeader[] = {"population", "category", "member", "monitored"};

// One record from `text` at `pos`: its fields, `pos` past its line end.
// False with `why` set when a quoted field does not end.
bool Record(std::string_view text, size_t& pos, std::vector<std::string>& fields, std::string& why) {
  // Starting with one empty field turns a blank line into one empty field and a trailing comma
  // into an empty last field: "a,,b" gives "a", "" and "b".
  fields.assign(1, "");
  while (pos < text.size()) {
    const char c = text[pos];
    // A quote opens a quoted field only while the field is still empty; in ab"c the quote is kept
    // as a plain character.
    if (c == '"' && fields.back().empty()) {
      // A quoted field: up to the quote not doubled.
      ++pos;
      for (;;) {
        if (pos >= text.size()) {
          why = "a quoted field does not end";
          return false;
        }
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            fields.back() += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        // Commas and line ends inside quotes stay in the field, so one record can span several
        // lines; the caller counts those line ends itself.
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
  // Text that ends without a line end still closes the last record, so a missing final newline is
  // accepted.
  return true;
}

// The guard brevant puts before a text that a spreadsheet would run.
std::string Unguarded(std::string field) {
  // Only one apostrophe is removed, so "''x" becomes "'x"; ParseMemberRows applies this to the
  // population and member fields only.
  if (!field.empty() && field.front() == '\'') field.erase(0, 1);
  return field;
}

std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

}  // namespace

// Searches Populations only and returns the first match; the deployment's Users and Entities are
// never returned.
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
  // Counts the line ends a record consumed, which is more than one when a quoted field spans
  // lines; adding them keeps `line` right for the next record.
  const auto lineAfter = [&](size_t from, size_t to) {
    return size_t(std::count(text.begin() + from, text.begin() + to, '\n'));
  };
  if (!Record(text, pos, fields, why) ||
      !std::equal(fields.begin(), fields.end(), std::begin(kHeader), std::end(kHeader)))
    return refuse(1, "expected the header population,category,member,monitored");
  line += lineAfter(0, pos);
  // A final CR LF goes with the last row, so no empty record follows it; a blank line inside the
  // file is one empty field and is refused as "expected 4 fields, found 1".
  while (pos < text.size()) {
    const size_t start = pos, at = line;
    if (!Record(text, pos, fields, why)) return refuse(at, why);
    line += lineAfter(start, pos);
    if (fields.size() != 4)
      return refuse(at, fmt::format("expected 4 fields, found {}", fields.size()));
    if (fields[3] != "yes" && fields[3] != "no")
      return refuse(at, fmt::format("monitored is {}, not yes or no", Quoted(fields[3])));
    rows.push_back({Unguarded(std::move(fields[0])), std::move(fields[1]), Unguarded(std::move(fields[2])),
                    fields[3] == "yes"});
  }
  return rows;
}

errs::Expected<MemberLists, std::string> MatchReport(std::vector<MemberRow> rows, const Report& report) {
  MemberLists lists;
  // `next` is the cursor shared by every call of `take`, so groups take consecutive runs of rows
  // in the order the calls are made.
  size_t next = 0;
  // Takes the next `count` rows into `group`; the refusal says which group.
  const auto take = [&](MemberGroup& group, int64_t count, int64_t monitored, bool atMost,
                        const std::string& what) -> errs::Expected<void, std::string> {
    const auto refuse = [&](const std::string& detail) {
      return errs::Fail(fmt::format("does not match the report: {}: {}", what, detail));
    };
    int64_t found = 0, yes = 0;
    // A run stops after `count` rows or at the first row of another population or category; a
    // group that is shorter in the file than in the report then fails the count check below.
    while (next < rows.size() && found < count && rows[next].Population == group.Population &&
           rows[next].Category == group.Category) {
      yes += rows[next].Monitored;
      group.Members.push_back({std::move(rows[next].Member), rows[next].Monitored});
      ++next;
      ++found;
    }
    if (found != count) return refuse(fmt::format("{} members, the report counts {}", found, count));
    // For entities (`atMost`), fewer monitored rows than the report counts still pass: with 5
    // monitored in the report, 3 in the file is accepted and 6 refused; users and populations must
    // match exactly.
    if (atMost ? yes > monitored : yes != monitored)
      return refuse(fmt::format("{} monitored, the report counts {}", yes, monitored));
    return {};
  };
  const document::Stats& s = report.Stats;
  lists.Users.Category = "users";
  lists.Entities.Category = "entities";
  if (auto ok = take(lists.Users, s.TotalUsers, s.MonitoredUsers, false, "the deployment's users"); !ok)
    return errs::Fail(ok.error());
  if (auto ok = take(lists.Entities, s.TotalAssets, s.MonitoredAssets, true, "the deployment's entities");
      !ok)
    return errs::Fail(ok.error());
  for (const document::PopulationOfInterest& p : report.PopulationsOfInterest) {
    MemberGroup& g = lists.Populations.emplace_back();
    g.Population = p.Name;
    g.Category = p.Type;
    const std::string what = fmt::format("population {} ({})", Quoted(p.Name), p.Type);
    if (auto ok = take(g, p.Active, p.Monitored, false, what); !ok) return errs::Fail(ok.error());
  }
  // Rows left over after every group is filled are refused, naming the first leftover row's
  // population and category.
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
  // Parse refusals and match refusals both get the path as a prefix; Path is set only on lists
  // that matched.
  auto rows = ParseMemberRows(text);
  if (!rows) return errs::Fail(fmt::format("{}: {}", path, rows.error()));
  auto lists = MatchReport(std::move(*rows), report);
  if (!lists) return errs::Fail(fmt::format("{}: {}", path, lists.error()));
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
  const std::string path = document::MembersFileName(reportPath);
  std::error_code ec;
  // The error_code overload returns false instead of throwing when the path cannot be checked, so
  // that case also reads as no file.
  if (!std::filesystem::exists(path, ec)) return std::optional<MemberLists>{};
  auto text = ReadWholeFile(path);
  // A file that exists but cannot be read is no error here: its reason goes to `unread` and the
  // result is empty, while a parse or match failure below is returned as an error.
  if (!text) {
    unread.push_back(CannotRead(path, text.error()));
    return std::optional<MemberLists>{};
  }
  auto lists = MembersOfText(path, *text, report);
  if (!lists) return errs::Fail(lists.error());
  return std::optional<MemberLists>(std::move(*lists));
}

// Earlier names are split into two sets by their monitored flag; a name absent from `earlier`, or
// with the same flag in both files, goes into neither list, and both lists follow `now`'s order.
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

// The members file: who each figure of a report counts, by name, and
// whether each is monitored; written by the run beside its report
// (MembersFileName, files.h) and read by brevant-view only together with
// the report, whose counts say where each group's rows end.
//
// The format: RFC 4180, UTF-8, CR LF line ends. The header names the
// columns of its table (below): "population,category,member,monitored". Then
// the deployment's rows, with an empty population: one per user the
// report's total users count (category "users", "yes" for those its
// monitored users count), then one per active asset its total entities
// count (category "entities", "yes" for those among the monitored assets,
// which are looked up from the known hosts, so the "yes" rows may be fewer
// than its monitored entities); then every population in the report's
// order, one row per member its "active" counts, "yes" for those its
// "monitored" counts. Members are sorted in byte order of their written text
// within each group. A text is written well-formed (ill-formed UTF-8 as
// U+FFFD, as the report writes texts), with a leading "'" before a text that
// begins with "=", "+", "-", "@", a tab, a carriage return or "'" (a
// spreadsheet then shows it as text, never as a formula; the reader drops
// it), and in double quotes, inner ones doubled, when it holds a comma, a
// quote, CR or LF.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "document/document.h"
#include "document/fields.h"
#include "errs/expected.h"

namespace document {

// One row of the file, its guard undone.
struct MemberRow {
  std::string Population, Category, Member;
  bool Monitored = false;

  friend bool operator==(const MemberRow&, const MemberRow&) = default;
};

// How a column's value is written.
enum class ColumnKind {
  Text,   // guarded and quoted as above
  YesNo,  // kYes or kNo
};

}  // namespace document

// The file's columns, in order: the header's name, the row's member, and
// how its value is written.
namespace document::fields {
template <>
struct Table<MemberRow> {
  using R = MemberRow;
  static constexpr auto kFields =
      std::tuple{F("population", &R::Population, ColumnKind::Text), F("category", &R::Category, ColumnKind::Text),
                 F("member", &R::Member, ColumnKind::Text), F("monitored", &R::Monitored, ColumnKind::YesNo)};
};
}  // namespace document::fields

namespace document {

inline constexpr const char* kYes = "yes";
inline constexpr const char* kNo = "no";

// Writing.

// "population,category,member,monitored" and CR LF.
std::string MembersHeader();

// One text field as the file writes it.
std::string CsvField(std::string_view text);

// A member of a group as the run hands it to the writer.
struct MemberOut {
  std::string_view Name;
  bool Monitored = false;
};

// The rows of one group (the deployment's users or entities with an empty
// population, or a population's members), sorted, handed to `out` a line at
// a time.
void WriteMemberGroup(std::string_view population, std::string_view category, std::vector<MemberOut> members,
                      const std::function<void(std::string_view)>& out);

// Reading.

struct Member {
  std::string Name;
  bool Monitored = false;

  friend bool operator==(const Member&, const Member&) = default;
};

// The members one figure counts.
struct MemberGroup {
  std::string Population;       // "" for the deployment's users and entities
  std::string Category;         // "users" or "entities"
  std::vector<Member> Members;  // in the file's order (byte order)

  friend bool operator==(const MemberGroup&, const MemberGroup&) = default;
};

// A report's members file, in the report's groups.
struct MemberLists {
  std::string Path;                      // as given
  MemberGroup Users, Entities;           // the deployment's
  std::vector<MemberGroup> Populations;  // in the report's order

  // The population of that category and name, or null.
  const MemberGroup* Find(std::string_view category, std::string_view population) const;

  friend bool operator==(const MemberLists&, const MemberLists&) = default;
};

// The rows of a members file's text. Refused with what is wrong and the line
// where the row starts: "not a members file: line 1: expected the header
// population,category,member,monitored", "not a members file: line 7:
// expected 4 fields, found 3", "... monitored is \"maybe\", not yes or no",
// "... a quoted field does not end". The category is the report's to check.
errs::Expected<std::vector<MemberRow>, std::string> ParseMemberRows(std::string_view text);

// The rows put into the report's groups: the first rows, as many as the
// report's total users, are the deployment's users, the next (its total
// entities) its entities, then each population's "active" rows in the
// report's order. Refused when the file does not match the report: "does
// not match the report: population \"crown jewels\" (entities): 2
// monitored, the report counts 1". The deployment's monitored entities may
// be fewer than the report's, never more.
errs::Expected<MemberLists, std::string> MatchReport(std::vector<MemberRow> rows, const Report& report);

// The members file at `path` for `report`; every refusal names the file:
// "r.members.csv: cannot read: No such file or directory".
errs::Expected<MemberLists, std::string> ReadMembers(const std::string& path, const Report& report);

// The members file beside the report at `reportPath` (MembersFileName), read
// for `report`; none when there is no such file, which is no error. One that
// is there and cannot be read (another account's: brevant writes it 0600)
// counts as missing too, and its reason, naming the file, goes into
// `unread` for a warning; one that is read and does not parse or does not
// match its report is refused.
errs::Expected<std::optional<MemberLists>, std::string> ReadMembersBeside(const std::string& reportPath,
                                                                          const Report& report,
                                                                          std::vector<std::string>& unread);

}  // namespace document

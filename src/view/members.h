// A report's members file as brevant-view reads it: who each figure counts,
// by name, and whether each is monitored. The file is read only together
// with its report, whose counts say where the deployment's rows end.
//
// The file ("<report stem>.members.csv", written by brevant beside the
// report): RFC 4180, UTF-8, CR LF line ends, the header
// "population,category,member,monitored", then the deployment's rows
// (empty population: its users, category "users", then its active assets,
// category "entities"), then every population in the report's order, one
// row per member, each group sorted in byte order. A field that begins with
// "'" carries a guard against spreadsheet formulas: the "'" is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errs/expected.h"
#include "view/report.h"

namespace view {

struct Member {
  std::string Name;
  bool Monitored = false;
};

// The members one figure counts.
struct MemberGroup {
  std::string Population;  // "" for the deployment's users and entities
  std::string Category;    // "users" or "entities"
  std::vector<Member> Members;  // in the file's order (byte order)
};

struct MemberLists {
  std::string Path;  // as given
  MemberGroup Users, Entities;  // the deployment's
  std::vector<MemberGroup> Populations;  // in the report's order

  // The population of that category and name, or null.
  const MemberGroup* Find(std::string_view category, std::string_view population) const;
};

// One row of the file, its guard undone.
struct MemberRow {
  std::string Population, Category, Member;
  bool Monitored = false;
};

// The rows of a members file's text. Refused with what is wrong and the line
// where the row starts: "not a members file: line 1: expected the header
// population,category,member,monitored", "not a members file: line 7:
// expected 4 fields, found 3", "... monitored is \"maybe\", not yes or no",
// "... a quoted field does not end". The category is the report's to check.
errs::Expected<std::vector<MemberRow>, std::string> ParseMemberRows(std::string_view text);

// The rows put into the report's groups: the first "totalUsers" rows are the
// deployment's users, the next "totalEntities" its entities, then each
// population's "active" rows in the report's order. Refused when the file
// does not match the report: "does not match the report: population
// \"crown jewels\" (entities): 2 monitored, the report counts 1". The
// deployment's monitored entities may be fewer than "monitoredEntities"
// (they are counted among the active assets only), never more.
errs::Expected<MemberLists, std::string> MatchReport(std::vector<MemberRow> rows, const Report& report);

// The members file at `path` for `report`; every refusal names the file:
// "r.members.csv: cannot read: No such file or directory".
errs::Expected<MemberLists, std::string> ReadMembers(const std::string& path, const Report& report);

// The members file beside the report at `reportPath`
// (document::MembersFileName), read
// for `report`; none when there is no such file, which is no error. One that
// is there and cannot be read (another account's: brevant writes it 0600)
// counts as missing too, and its reason, naming the file, goes into
// `unread` for a warning; one that is read and does not parse or does not
// match its report is refused.
errs::Expected<std::optional<MemberLists>, std::string> ReadMembersBeside(const std::string& reportPath,
                                                                          const Report& report,
                                                                          std::vector<std::string>& unread);

// What changed for one group between an earlier members file and this one.
struct Silence {
  std::vector<std::string> WentSilent;  // monitored then, members and not monitored now
  std::vector<std::string> CameBack;    // members and not monitored then, monitored now
};
Silence Compare(const MemberGroup& now, const MemberGroup& earlier);

}  // namespace view

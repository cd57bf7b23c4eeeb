/*
 * Checks the members CSV from both ends. CsvField quotes and guards a single field. Text built
 * from MembersHeader plus one WriteMemberGroup call per group, sent to a sink that appends each
 * piece, must come back through ParseMemberRows and MatchReport as the same MemberLists. The
 * parser's row rules and its line-numbered refusals are checked, as are MatchReport's refusals
 * when counts or populations differ from the report. ReadMembers does both steps from a path and
 * puts the path in front of any read error.
 */
#include "document/members_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/reports.h"

namespace {

using document::MemberRow;

constexpr const char* kHeader = "population,category,member,monitored\r\n";

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled. A
// field that starts with =, +, -, @, tab, CR or an apostrophe gets a leading apostrophe, and
// quoting then applies to the guarded text: =a,b becomes "'=a,b". Ill-formed bytes become U+FFFD,
// written as EF BF BD, while valid UTF-8 such as é stays as it is.
TEST(MembersFile, FieldsQuotedGuardedAndWellFormed) {
  const std::pair<std::string, std::string> cases[] = {
      {"alice", "alice"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"cr\r", "\"cr\r\""},
      {"=1+2", "'=1+2"},
      {"+x", "'+x"},
      {"-y", "'-y"},
      {"@z", "'@z"},
      {"\tt", "'\tt"},
      {"\rr", "\"'\rr\""},
      {"'q", "''q"},
      {"=a,b", "\"'=a,b\""},
      {"x=1", "x=1"},  // only a leading character is a formula start
      {"bad\xff", "bad\xEF\xBF\xBD"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(document::CsvField(text), field) << text;
}

// What the writer writes, the reader reads back into the report's groups
// as it was: texts that need quotes, guards and well-formed copies, members
// sorted within each group.
TEST(MembersFile, WrittenGroupsReadBackEqual) {
  // The counts equal what the written groups hold, so MatchReport accepts them. There are three
  // users with one monitored, one entity that is monitored, population a, "b" with active 2 and
  // monitored 1, and =pop with active 1 and monitored 0.
  document::Report report;
  report.Stats.TotalUsers = 3;
  report.Stats.MonitoredUsers = 1;
  report.Stats.TotalAssets = 1;
  report.Stats.MonitoredAssets = 1;
  report.PopulationsOfInterest = {{"users", "a, \"b\"", 2, 1, 0, 0}, {"entities", "=pop", 1, 0, 0, 0}};
  std::string text = document::MembersHeader();
  const auto out = [&text](std::string_view piece) { text += piece; };
  // Deployment-wide groups are written with an empty population name. The members are given out of
  // order, and the expected lists hold them sorted.
  document::WriteMemberGroup("", "users", {{"zed", false}, {"=1+2", true}, {"line\r\nfeed", false}}, out);
  document::WriteMemberGroup("", "entities", {{"host-1", true}}, out);
  document::WriteMemberGroup("a, \"b\"", "users", {{"'q", true}, {"bad\xff", false}}, out);
  document::WriteMemberGroup("=pop", "entities", {{"@h", false}}, out);
  // Parsing removes the quoting and the apostrophe guard. The U+FFFD written in place of \xff
  // stays, so want holds the replaced text.
  auto rows = document::ParseMemberRows(text);
  ASSERT_TRUE(rows) << rows.error() << "\n" << text;
  auto lists = document::MatchReport(std::move(*rows), report);
  ASSERT_TRUE(lists) << lists.error() << "\n" << text;
  document::MemberLists want;
  // Sorted by byte value: '=' is 0x3D, which comes before 'l' and 'z'.
  want.Users = {"", "users", {{"=1+2", true}, {"line\r\nfeed", false}, {"zed", false}}};
  want.Entities = {"", "entities", {{"host-1", true}}};
  want.Populations = {{"a, \"b\"", "users", {{"'q", true}, {"bad\xEF\xBF\xBD", false}}},
                      {"=pop", "entities", {{"@h", false}}}};
  EXPECT_TRUE(*lists == want) << text;
}

// Quoting follows RFC 4180, and a quoted field may hold CR LF. One leading guard apostrophe is
// removed, so ''q reads as 'q and '=pop reads as =pop. A row ends at CRLF, at a bare LF or at the
// end of the text, and an empty unquoted field reads as empty.
TEST(MembersFile, RowsAsRfc4180WithTheGuardUndone) {
  const std::string text = std::string(kHeader) +
                           ",users,alice,yes\r\n"
                           "\"a, \"\"b\"\"\",users,\"line\r\nfeed\",no\r\n"
                           "'=pop,entities,'=1+2,no\r\n"
                           "x,users,''q,yes\n"  // a bare line feed ends a row too
                           "x,users,,no";       // and so does the end of the text
  auto rows = document::ParseMemberRows(text);
  ASSERT_TRUE(rows) << rows.error();
  const std::vector<std::tuple<std::string, std::string, std::string, bool>> want = {
      {"", "users", "alice", true},
      {"a, \"b\"", "users", "line\r\nfeed", false},
      {"=pop", "entities", "=1+2", false},
      {"x", "users", "'q", true},
      {"x", "users", "", false}};
  ASSERT_EQ(rows->size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const MemberRow& r = (*rows)[i];
    EXPECT_EQ(std::tie(r.Population, r.Category, r.Member, r.Monitored),
              std::tie(std::get<0>(want[i]), std::get<1>(want[i]), std::get<2>(want[i]), std::get<3>(want[i])))
        << i;
  }
}

TEST(MembersFile, RefusalsNameTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a members file: line 1: expected the header population,category,member,monitored"},
      {"population,category,member\r\n", "not a members file: line 1: expected the header population,category,member,monitored"},
      {std::string(kHeader) + ",users,a,yes\r\n,users,b\r\n", "not a members file: line 3: expected 4 fields, found 3"},
      {std::string(kHeader) + ",users,\"a\nb\",yes\r\n,users,b,maybe\r\n",
       "not a members file: line 4: monitored is \"maybe\", not yes or no"},
      {std::string(kHeader) + ",users,\"open,no\r\n", "not a members file: line 2: a quoted field does not end"},
  };
  for (const auto& [text, why] : cases) {
    auto rows = document::ParseMemberRows(text);
    ASSERT_FALSE(rows) << text;
    EXPECT_EQ(rows.error(), why);
  }
}

// The fixed reports' members files put into the reports' groups.
TEST(MembersFile, MatchesItsReport) {
  const document::Report demo = viewtest::Load("demo");
  auto lists = document::ReadMembers(viewtest::MembersPath("demo"), demo);
  ASSERT_TRUE(lists) << lists.error();
  EXPECT_EQ(lists->Users.Members.size(), 288u);
  EXPECT_EQ(lists->Entities.Members.size(), 195u);
  ASSERT_EQ(lists->Populations.size(), demo.PopulationsOfInterest.size());
  // Find looks up a group by category and population name. The same name under the other category
  // gives null.
  const document::MemberGroup* dc = lists->Find("entities", "data center");
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->Members.size(), 64u);
  EXPECT_EQ(lists->Find("users", "data center"), nullptr);
  // Markup and a formula start come back as they were.
  const document::Report markup = viewtest::Load("markup");
  // The first population in the markup fixture holds HTML-like text and a formula, and both must
  // read back without a guard or escaping.
  auto odd = document::ReadMembers(viewtest::MembersPath("markup"), markup);
  ASSERT_TRUE(odd) << odd.error();
  EXPECT_EQ(odd->Populations[0].Members[0].Name, "<b>bold</b> & co");
  EXPECT_EQ(odd->Populations[0].Members[1].Name, "=HYPERLINK(\"http://x\")");
}

// A file that is not the report's: other counts, other populations.
TEST(MembersFile, OneOfAnotherReportIsRefused) {
  // Builds a report holding only what MatchReport compares: total and monitored users, monitored
  // assets and the populations. TotalAssets is fixed at 1.
  const auto report = [](int64_t users, int64_t monitoredUsers, int64_t monitoredEntities,
                         std::vector<document::PopulationOfInterest> pops) {
    document::Report r;
    r.Stats.TotalUsers = users;
    r.Stats.MonitoredUsers = monitoredUsers;
    r.Stats.TotalAssets = 1;
    r.Stats.MonitoredAssets = monitoredEntities;
    r.PopulationsOfInterest = std::move(pops);
    return r;
  };
  // The file holds two deployment users, one of them monitored, one monitored entity, and a users
  // population execs with the single monitored member a.
  const std::string text = std::string(kHeader) + ",users,a,yes\r\n,users,b,no\r\n,entities,h,yes\r\n"
                                                  "execs,users,a,yes\r\n";
  const document::PopulationOfInterest execs{"users", "execs", 1, 1, 0, 0};
  struct Case {
    document::Report report;
    std::string why;  // "" when it matches
  } cases[] = {
      {report(2, 1, 1, {execs}), ""},
      // Fewer monitored entities than the report: they are counted among
      // the active assets only.
      {report(2, 1, 3, {execs}), ""},
      {report(3, 1, 1, {execs}), "does not match the report: the deployment's users: 2 members, the report counts 3"},
      {report(2, 2, 1, {execs}), "does not match the report: the deployment's users: 1 monitored, the report counts 2"},
      {report(2, 1, 0, {execs}),
       "does not match the report: the deployment's entities: 1 monitored, the report counts 0"},
      {report(2, 1, 1, {{"entities", "execs", 1, 1, 0, 0}}),
       "does not match the report: population \"execs\" (entities): 0 members, the report counts 1"},
      {report(2, 1, 1, {execs, {"users", "interns", 2, 0, 0, 0}}),
       "does not match the report: population \"interns\" (users): 0 members, the report counts 2"},
      {report(2, 1, 1, {}), "does not match the report: population \"execs\" (users) is not in the report"},
  };
  // Users must match in both total and monitored counts. For entities, only a report whose
  // monitored count is below the file's is refused. A population is matched by both name and type,
  // so execs listed under entities counts as missing from the file. A population in the report but
  // not in the file, or the other way round, is refused and named.
  for (const Case& c : cases) {
    // The text is known to parse, so the result is dereferenced unchecked, and each case gets
    // freshly parsed rows.
    auto lists = document::MatchReport(*document::ParseMemberRows(text), c.report);
    if (c.why.empty()) {
      EXPECT_TRUE(lists) << lists.error();
    } else {
      ASSERT_FALSE(lists) << c.why;
      EXPECT_EQ(lists.error(), c.why);
    }
  }
  // When the file cannot be read, ReadMembers reports the path, then "cannot read", then the
  // system's error text.
  auto missing = document::ReadMembers("/nonexistent/r.members.csv", report(0, 0, 0, {}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "/nonexistent/r.members.csv: cannot read: No such file or directory");
}

}  // namespace

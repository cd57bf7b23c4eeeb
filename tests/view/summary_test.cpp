/*
 * Checks the terminal summary that view::Summary renders from a report, either alone or with the
 * Trend that view::Compare makes against an earlier report, by searching the output for expected
 * fragments. Reports come from named fixtures through viewtest::Load, or from a fixture's JSON
 * that a test edits and then passes to viewtest::Read. WithMembers also reads member lists into
 * view::Extras, whose pointers must outlive the Summary call. The tests cover wording, the change
 * column, control characters written as escapes, and a 100-column limit on every line.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reports.h"
#include "view/trend.h"
#include "view/fix.h"
#include "view/outputs.h"
#include "view/texts.h"

namespace {

using nlohmann::json;

// A substring test, not a whole-line match: a fragment passes anywhere in the text, so expected
// pieces carry their own "\n" where a line end matters.
bool Has(const std::string& text, const std::string& line) {
  return text.find(line) != std::string::npos;
}

// The demo report alone, then against the earlier one: the lines the
// summary must hold.
TEST(ViewSummary, FiguresUseCasesGapsAndTheirChanges) {
  // earlier names the fixture to compare against; an empty name means the summary is rendered with
  // no trend.
  struct Case {
    const char* earlier;
    std::vector<const char*> lines;
  };
  // The change column is after minus before: events 129,976 − 118,204 = +11,772, timeline 4,073 −
  // 3,890 = +183, monitored entities 180 − 171 = +9.
  const Case cases[] = {
      {"",
       {"Example Corp, Nov 15, 2026 to Dec 15, 2026\nFix first (threshold 80% monitored):\n"
        "   1. data center (entities): 3 of 64 monitored (5%), below the 80% threshold: 61 not monitored.\n"
        "   2. branch offices (entities):",
        "  events            129,976\n",
        "  users             288 (267 monitored)\n",
        "  entities          195 (180 monitored)\n",
        "  timeline          4,073 sessions and asset sequences\n",
        "  notables          197\n",
        "  raw log volume    17.31 MB\n                    0.58 MB a day over 30 days\n",
        "  use cases         14, coverage, weakest first:\n    Physical Access                0%  0 notables\n",
        "    Ransomware                   100%  0 notables\n",
        "    contractors (users)            3 members, 0 monitored, 1 notable, coverage 86% [none monitored]\n",
        "  applications      Office 365 101, Okta Dashboard 91, Zoom 72,"}},
      {"earlier",
       {"Example Corp, Nov 15, 2026 to Dec 15, 2026\nCompared with the report for Oct 16, 2026 – Nov 15, 2026.\n",
        "  events            129,976                         +11,772\n",
        "  entities          195 (180 monitored)             unchanged, monitored +9\n",
        "  timeline          4,073 sessions and asset sequences  +183\n",
        "  raw log volume    17.31 MB                        +1.51 MB\n",
        "    Physical Access                0%  0 notables   -100 pts\n",
        "    Brute Force                  100%  42 notables  unchanged\n",
        "    Cloud Application Misuse     100%  14 notables  new\n",
        "    gone use cases: Legacy VPN Abuse\n",
        "    Finance Team (users)           56 members, 51 monitored, 12 notables, coverage 93%\n"
        "      since the earlier report: members +2, monitored +4, notables -3, coverage +7 pts\n",
        "    research (users)               92 members, 84 monitored, 20 notables, coverage 93%\n"
        "      since the earlier report: new\n",
        "    gone populations: interns (users)\n",
        "Okta Dashboard 91 (-4), Zoom 72 (+8), Slack 70,",
        "    gone applications: Teams\n"}},
  };
  // Loaded once and shared by both cases; each case loads its earlier fixture anew.
  const view::Report now = viewtest::Load("demo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earlier);
    std::optional<view::Trend> t;
    // *c.earlier is the name's first character, so an empty name leaves t unset.
    if (*c.earlier) t = view::Compare(now, viewtest::Load(c.earlier));
    // The trend's address is passed only while t lives in this iteration; with no trend the
    // summary shows no change column.
    const std::string s = view::Summary(now, t ? &*t : nullptr);
    // Each fragment is checked on its own, and a failure prints that fragment with the whole
    // summary.
    for (const char* line : c.lines) EXPECT_TRUE(Has(s, line)) << line << "\nin\n" << s;
  }
}

// A report against itself (two demo runs in one minute): nothing moved.
TEST(ViewSummary, NothingMovedReadsUnchanged) {
  const view::Report now = viewtest::Load("demo");
  // The same report on both sides: every before equals its after, and the windows are the same.
  const view::Trend t = view::Compare(now, now);
  const std::string s = view::Summary(now, &t);
  EXPECT_TRUE(Has(s, "Compared with the report for Nov 15, 2026 – Dec 15, 2026. Both reports cover the same window.\n"));
  for (const char* figure : {"events", "users", "entities", "timeline", "notables", "raw log volume"}) {
    // The first occurrence of the label between two spaces and a trailing space; use-case and
    // population rows are indented further, and their labels are followed by other text.
    const size_t at = s.find(std::string("  ") + figure + " ");
    ASSERT_NE(at, std::string::npos) << figure;
    // The line runs to the next line feed, or to the end of the text when none follows.
    const std::string line = s.substr(at, s.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with("  unchanged")) << line;
  }
  EXPECT_FALSE(Has(s, "pts"));
  // No occurrence of "new" is allowed anywhere in the text, so no other wording in this summary
  // may contain those letters.
  EXPECT_FALSE(Has(s, "new"));
  EXPECT_FALSE(Has(s, "gone"));
}

// Texts from a report go to a terminal: control characters are shown, not
// obeyed (an escape sequence in a name could rewrite the screen).
TEST(ViewSummary, ControlCharactersAreShown) {
  // The empty fixture keeps every other line short, so only the planted names matter.
  json doc = viewtest::Fixture("empty");
  doc["metadata"]["customerName"] = "\x1b[2JAcme\r\nCorp";
  doc["applicationUserCounts"] = {{{"name", "Mail\x07"}, {"count", 1}},
                                  {{"name", "Csi\u009b2J"}, {"count", 1}}};
  const std::string s = view::Summary(viewtest::Read(doc), nullptr);
  // ESC, CR and LF are written as \x with two hex digits, so the name stays on the heading line.
  EXPECT_TRUE(s.starts_with("\\x1b[2JAcme\\x0d\\x0aCorp, Nov 15, 2026 to Dec 15, 2026\n")) << s;
  EXPECT_TRUE(Has(s, "Mail\\x07 1"));
  EXPECT_TRUE(Has(s, "Csi\\u009b2J 1")) << s;
  EXPECT_EQ(s.find("\u009b"), std::string::npos);
  EXPECT_EQ(s.find('\x1b'), std::string::npos);
}

// Columns as a terminal counts them: one per code point.
size_t Columns(const std::string& line) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "Ü" (two bytes) counts
  // as one column.
  return size_t(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// x is taken by value, and its Members and EarlierMembers point at locals, so the summary is
// rendered and returned as a string before they go. The * assumes the fixture's members file reads
// without error.
std::string WithMembers(const std::string& name, const std::string& earlier, view::Extras x = {}) {
  const view::Report now = viewtest::Load(name);
  const view::MemberLists members = *view::ReadMembers(viewtest::MembersPath(name), now);
  x.Members = &members;
  // With no earlier report there is no trend, and EarlierMembers keeps whatever the caller passed
  // in x.
  if (earlier.empty()) return view::Summary(now, nullptr, x);
  const view::Report before = viewtest::Load(earlier);
  const view::MemberLists earlierMembers = *view::ReadMembers(viewtest::MembersPath(earlier), before);
  x.EarlierMembers = &earlierMembers;
  // The newer report comes first, as in every call to Compare.
  const view::Trend t = view::Compare(now, before);
  return view::Summary(now, &t, x);
}

TEST(ViewSummary, MembersNotMonitoredAndUpToTenWentSilent) {
  const std::string alone = WithMembers("demo", "");
  // The not-monitored count is users minus monitored: 288 − 267 = 21.
  EXPECT_TRUE(Has(alone, "  users             288 (267 monitored)\n      21 not monitored\n")) << alone;
  // 64 members − 3 monitored = 61 not monitored.
  EXPECT_TRUE(Has(alone, "    data center (entities)         64 members, 3 monitored, 16 notables, coverage 64%\n"
                         "      61 not monitored\n"));
  EXPECT_FALSE(Has(alone, "silent"));

  // With the earlier report and its members, members monitored then and not now are named.
  const std::string s = WithMembers("demo", "earlier");
  // Went silent first in what to fix, then under each group, ten names at most.
  EXPECT_TRUE(Has(s, "Fix first (threshold 80% monitored):\n"
                     "   1. contractors (users): 2 members went silent: monitored in Oct 16, 2026 – Nov 15, "
                     "2026, not now.\n"))
      << s;
  // More came back than went silent: a change, after the faults.
  EXPECT_TRUE(Has(s, "  11. All users: A change, not a fault: 19 members went silent and 30 came back since Oct 16, 2026 –\n"
                     "      Nov 15, 2026; monitored 93% now, 89% then.\n"))
      << s;
  // At most ten names are listed, then the rest as a count: 19 − 10 = "and 9 more". Wrapped lines
  // continue with an eight-space indent.
  EXPECT_TRUE(Has(s, "      21 not monitored; 19 went silent since Oct 16, 2026 – Nov 15, 2026: ada.novak, "
                     "ben.moreau,\n        carla.eriksen, dmitri.lopez, elena.chen, elena.garcia, elena.novak, "
                     "grace.lopez, ines.lopez,\n        jonas.haas and 9 more; 30 came back\n"))
      << s;
  // Two names, fewer than ten, so there is no "and more".
  EXPECT_TRUE(Has(s, "      3 not monitored; 2 went silent since Oct 16, 2026 – Nov 15, 2026: jonas.fischer,\n"
                     "        quentin.brandt\n"));
}

// Every line of every summary fits 100 columns, whatever the names.
TEST(ViewSummary, LinesWithin100Columns) {
  json doc = viewtest::Fixture("demo");
  // A name much longer than a line, so the summary must wrap or cut it to stay within 100 columns.
  doc["populationsOfInterest"][0]["name"] = std::string(150, 'x') + " and a long tail";
  doc["populationsOfInterest"][1]["name"] = std::string(120, '7') + ". numbered";
  // Non-ASCII letters take two bytes each, so only a count of code points keeps this line within
  // the limit.
  doc["metadata"]["customerName"] = "Ünïcödé " + std::string(120, 'c');
  const view::Report longNames = viewtest::Read(doc);
  const view::Trend t = view::Compare(longNames, viewtest::Load("earlier"));
  // Four summaries: demo with members and a trend, markup with its members, the long names against
  // earlier, and the empty fixture.
  for (const std::string& s : {WithMembers("demo", "earlier"), WithMembers("markup", ""),
                               view::Summary(longNames, &t), view::Summary(viewtest::Load("empty"), nullptr)}) {
    size_t start = 0;
    // Splits at each line feed and checks every line it yields.
    while (start < s.size()) {
      const size_t end = s.find('\n', start);
      const std::string line = s.substr(start, end - start);
      EXPECT_LE(Columns(line), 100u) << line;
      start = end + 1;
    }
  }
}

TEST(ViewSummary, SmallWordingFaults) {
  json doc = viewtest::Fixture("demo");
  // An empty customer name is shown as "Unnamed deployment".
  doc["metadata"]["customerName"] = "";
  doc["generalStatistics"]["totalVolume"]["value"] = 2482.9;
  const view::Report r = viewtest::Read(doc);
  const std::string s = view::Summary(r, nullptr);
  EXPECT_TRUE(s.starts_with("Unnamed deployment, Nov 15, 2026 to Dec 15, 2026\n")) << s;
  // One notable is written in the singular; the next check makes sure the plural never follows a
  // 1.
  EXPECT_TRUE(Has(s, "    contractors (users)            3 members, 0 monitored, 1 notable, coverage 86%"));
  EXPECT_FALSE(Has(s, " 1 notables"));
  // 2482.9 MB gets a thousands separator and two decimals; a day's share is 2482.9 / 30 = 82.76
  // MB.
  EXPECT_TRUE(Has(s, "  raw log volume    2,482.90 MB\n                    82.76 MB a day over 30 days\n"));

  json other = viewtest::Fixture("earlier");
  // Only the customer differs, so the comparison warns right under the heading line.
  other["metadata"]["customerName"] = "Other Corp";
  const view::Trend t = view::Compare(r, viewtest::Read(other));
  const std::string compared = view::Summary(r, &t);
  EXPECT_TRUE(Has(compared, "Unnamed deployment, Nov 15, 2026 to Dec 15, 2026\nWARNING: the earlier report is of "
                            "another deployment;"))
      << compared;
  // The earlier report's volume is 15.8e6 bytes, which is 15.80 MB, so the change is 2,482.90 −
  // 15.80 = +2,467.10 MB.
  EXPECT_TRUE(Has(compared, "  raw log volume    2,482.90 MB                     +2,467.10 MB\n"));
}

}  // namespace

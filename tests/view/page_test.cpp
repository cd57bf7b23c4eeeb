/*
 * Tests the HTML page built from the fixed report files. Each test loads a named fixture through
 * viewtest and, when asked, compares it with an earlier fixture into a Trend. It renders the page
 * with view::Page, then cuts out one section by its id and looks for texts or their order. PageOf
 * covers the plain case, while WithMembers keeps the reports, member lists, trend and Extras
 * together so the pointers in Extras stay valid while pages render. Some tests edit the fixture
 * JSON and read it back to build a case the fixed files lack, and the format helpers are checked
 * directly.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/core.h>

#include <gtest/gtest.h>

#include "reports.h"
#include "view/format.h"
#include "view/trend.h"
#include "view/fix.h"
#include "view/outputs.h"
#include "view/texts.h"

namespace {

using nlohmann::json;

// Renders the named fixture on its own, or, given an earlier fixture name, with the Trend
// comparing the two; an empty earlier name means no trend is passed.
std::string PageOf(const std::string& name, const std::string& earlier = "") {
  const view::Report r = viewtest::Load(name);
  if (earlier.empty()) return view::Page(r, nullptr);
  // t outlives the Page call that gets its address, which is all the pointer needs.
  const view::Trend t = view::Compare(r, viewtest::Load(earlier));
  return view::Page(r, &t);
}

using viewtest::ExpectInOrder;
using viewtest::Section;

// Every page stands alone: nothing fetched, no script, printable, every
// section there whatever the lists hold.
TEST(ViewPage, SelfContainedWithEverySection) {
  // Both are fixture names; an empty earlier name renders without a trend.
  struct Case {
    const char* report;
    const char* earlier;
  };
  // Covers full, empty and markup-laden reports, plus trends both ways, including from demo down
  // to the empty report.
  const Case cases[] = {{"demo", ""}, {"empty", ""}, {"markup", ""}, {"demo", "earlier"}, {"empty", "demo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + c.earlier);
    const std::string page = PageOf(c.report, c.earlier);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    // Any of these would make the page load or run something from elsewhere; "://" catches
    // absolute links of every scheme.
    for (const char* outside : {"<script", "://", "@import", "url(", "<link", "<img", "<iframe", "<object", "<embed"})
      EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // These sections must exist even for the empty fixture, where they state that the list is
    // empty.
    for (const char* id : {"figures", "coverage", "populations", "applications", "activities"})
      EXPECT_FALSE(Section(page, id).empty()) << id;
    // The trend section is present exactly when an earlier report was given, since *c.earlier is
    // '\0' only for the empty name.
    EXPECT_EQ(Section(page, "trend").empty(), *c.earlier == '\0');
  }
}

// Names carry markup, quotes, ampersands and template braces: each comes
// out as text, escaped, and never as markup or as a template tag.
TEST(ViewPage, ReportTextsAreEscaped) {
  const std::string page = PageOf("markup");
  // The raw JSON supplies the exact texts, so the expected strings are not repeated here.
  const json doc = viewtest::Fixture("markup");
  const std::vector<std::string> texts = {
      doc["metadata"]["customerName"],
      doc["riskStatistics"][0]["display"],
      doc["riskStatistics"][0]["events"][0]["display"],
      doc["riskStatistics"][0]["events"][1]["display"],
      doc["populationsOfInterest"][0]["name"],
      doc["populationsOfInterest"][0]["popType"],
      doc["applicationUserCounts"][0]["name"],
      doc["activityUseCaseMetrics"][0]["name"],
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    // The raw form must appear nowhere, so each chosen text needs at least one character that the
    // escaping below changes.
    EXPECT_EQ(page.find(text), std::string::npos);
    // Builds the expected text with the five entity replacements; an ampersand becomes &amp; even
    // when it already starts an entity, e.g. "a&amp;" gives "a&amp;amp;".
    std::string escaped;
    for (char c : text) {
      switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
      }
    }
    EXPECT_NE(page.find(escaped), std::string::npos);
  }
  // The customer's "{{customer}}" is text, not expanded again.
  EXPECT_NE(page.find("Sons&apos; {{customer}}"), std::string::npos);
}

TEST(ViewPage, UseCasesWeakestFirstWithTheirGapsCalledOut) {
  const std::string page = PageOf("demo");
  const std::string coverage = Section(page, "coverage");
  // Weakest coverage first, so the use case with nothing observed leads.
  ExpectInOrder(coverage, {"Physical Access", "Data Exfiltration", "Insider Threat", "Account Manipulation",
                           "Brute Force", "Web Threats"});
  // The counts add up: 11 + 2 + 1 = 14.
  EXPECT_NE(coverage.find("14 use cases: 11 fully covered, 2 partly, 1 with no observed activity."),
            std::string::npos);
  EXPECT_NE(coverage.find("<tr class=\"gap\"><td class=\"name\">Physical Access</td>"), std::string::npos);
  // Observed activities and the one that is not.
  ExpectInOrder(coverage, {"Data Exfiltration", "<li class=\"on\">File Activity</li>",
                           "<li class=\"on\">Removable Media</li>", "<li class=\"off\">Email</li>"});

  // Shares come from the counts: 267 / 288 = 0.927 gives 93%, and 180 / 195 = 0.923 gives 92%.
  const std::string figures = Section(page, "figures");
  // Monitored shares: 267 of 288 users, 180 of 195 entities.
  ExpectInOrder(figures, {"Users monitored", "93%", "267 of 288 monitored", "Entities monitored", "92%",
                          "180 of 195 monitored"});
  // Populations with members and none monitored, and those with no members.
  const std::string pops = Section(page, "populations");
  // contractors has members but none monitored, so its row carries the gap class.
  EXPECT_NE(pops.find("<tr class=\"gap\"><td>users</td><td class=\"name\">contractors</td>"), std::string::npos);
  // By category, then by name whatever its letter case.
  ExpectInOrder(pops, {"branch offices", "crown jewels", "data center", "Domain Controllers", "PCI Servers",
                       "contractors", "Departing Employees", "executives", "finance peers", "Finance Team",
                       "privileged accounts", "Privileged Users", "research", "Service Accounts"});
  // No members: nothing to monitor, so no gap.
  EXPECT_NE(pops.find("<tr><td>users</td><td class=\"name\">Service Accounts</td>"), std::string::npos);
}

// Bar widths are percent of the largest value: 114 / 47,416 × 100 = 0.24 gives "0.2", and 21 / 101
// × 100 = 20.79 gives "20.8".
TEST(ViewPage, ChartsScaleToTheLargestValue) {
  const std::string page = PageOf("demo");
  // File Activity (47,416 events) is the longest bar, Removable Media 114.
  ExpectInOrder(Section(page, "activities"),
                {"File Activity", "width=\"100.0\"", "47,416", "Process Execution", "Removable Media",
                 "width=\"0.2\"", "114"});
  ExpectInOrder(Section(page, "applications"),
                {"Office 365", "width=\"100.0\"", "101", "4 Other Applications", "width=\"20.8\"", "21"});
}

TEST(ViewPage, EmptyListsSaySo) {
  const std::string page = PageOf("empty");
  EXPECT_NE(Section(page, "coverage").find("The report lists no use cases."), std::string::npos);
  EXPECT_NE(Section(page, "populations").find("The report lists no populations of interest."), std::string::npos);
  EXPECT_NE(Section(page, "applications").find("The report lists no applications."), std::string::npos);
  EXPECT_NE(Section(page, "activities").find("The report lists no activity events."), std::string::npos);
  // Nothing listed is neither a gap nor the absence of one; no share of nothing.
  const std::string figures = Section(page, "figures");
  // With no lists, the figures show neither a warning callout nor an all-clear one, and a dash
  // stands in for the share.
  EXPECT_EQ(figures.find("class=\"callout\""), std::string::npos);
  EXPECT_EQ(figures.find("class=\"callout ok\""), std::string::npos);
  EXPECT_NE(figures.find("<b>–</b>"), std::string::npos);
  // No table is drawn anywhere when every list is empty.
  EXPECT_EQ(page.find("<table"), std::string::npos);
  // A deployment that sees no user and no entity is no "nothing to fix".
  ExpectInOrder(Section(page, "fix"), {"All users", "No active user", "All entities", "No active entity"});
}

TEST(ViewPage, TrendShowsEachChangeAndWhatWasCompared) {
  const std::string page = PageOf("demo", "earlier");
  EXPECT_NE(page.find("Change since the earlier report: Oct 16, 2026 – Nov 15, 2026"), std::string::npos);
  const std::string figures = Section(page, "figures");
  // Each delta is now minus then: 129,976 − 118,204 = +11,772, 197 − 231 = −34, and 17.31 − 15.80
  // = +1.51 MB.
  ExpectInOrder(figures, {"Events", "129,976", "▲ +11,772</b> from 118,204", "Notables", "197",
                          "▼ -34</b> from 231", "Raw log volume", "17.31", "▲ +1.51 MB</b> from 15.80 MB",
                          "Entities", "195", "unchanged</b></div>"});
  const std::string coverage = Section(page, "coverage");
  ExpectInOrder(coverage, {"Physical Access", "-100 pts", "Data Exfiltration", "-33 pts", "Insider Threat",
                           "+34 pts"});
  // A use case absent from the earlier report gets "new" in place of a points change.
  EXPECT_NE(coverage.find("<td class=\"num cov new\">new</td>"), std::string::npos);

  const std::string trend = Section(page, "trend");
  EXPECT_NE(trend.find("Compared with the report for Oct 16, 2026 – Nov 15, 2026."), std::string::npos);
  ExpectInOrder(trend, {"Notables", "231", "197", "▼ -34", "Raw log volume", "15.80 MB", "17.31 MB", "+1.51 MB"});
  ExpectInOrder(trend, {"Physical Access", "No longer observed: Physical Security", "Insider Threat",
                        "Now observed: Database Access", "10 use cases unchanged."});
  // Finance Team's share moves from 86% to 93%; contractors drops from 2 to 0.
  ExpectInOrder(trend, {"Finance Team", "54 → 56", "47 → 51", "15 → 12", "86% → 93%", "contractors", "2 → 0",
                        "11 populations unchanged."});
  ExpectInOrder(trend, {"New use cases:", "Cloud Application Misuse", "Gone use cases:", "Legacy VPN Abuse",
                        "New populations:", "research (users)", "Gone populations:", "interns (users)",
                        "Gone applications:", "Teams", "Activities counted now, not before:", "Authentication",
                        "Activities counted before, not now:", "Physical Security"});
}

// The fixed reports with their members files.
struct WithMembers {
  // extras points at this object's own members fields, so a copy of a WithMembers would still
  // point at the original's lists.
  view::Report now, before;
  view::MemberLists members, earlierMembers;
  view::Trend trend;
  view::Extras extras;
  explicit WithMembers(const std::string& name, const std::string& earlier = "") : now(viewtest::Load(name)) {
    // The members file is matched against the report it belongs to.
    members = *view::ReadMembers(viewtest::MembersPath(name), now);
    extras.Members = &members;
    // Without an earlier name, before, earlierMembers and trend stay default-constructed and
    // EarlierMembers stays unset.
    if (!earlier.empty()) {
      before = viewtest::Load(earlier);
      earlierMembers = *view::ReadMembers(viewtest::MembersPath(earlier), before);
      trend = view::Compare(now, before);
      extras.EarlierMembers = &earlierMembers;
    }
  }
  // withTrend only decides whether the trend pointer is passed; the extras, with their member
  // lists, go along either way.
  std::string Page(bool withTrend) const { return view::Page(now, withTrend ? &trend : nullptr, extras); }
};

TEST(ViewPage, FixFirstIsRankedAndSaysWhyAndHowMuch) {
  const std::string fix = Section(PageOf("demo"), "fix");
  // Populations below the threshold lead, then weak use cases, then an empty population. For data
  // center, 3 / 64 = 4.7% gives 5%, and 64 − 3 leaves 61 not monitored.
  ExpectInOrder(fix, {"<ol class=\"fix\">", "data center (entities)",
                      "3 of 64 monitored (5%), below the 80% threshold: 61 not monitored.",
                      "branch offices (entities)", "contractors (users)", "0 of 3 monitored (0%)",
                      "crown jewels (entities)", "Domain Controllers (entities)", "Use case Physical Access",
                      "0 of 1 activity observed; not observed: Physical Security.", "Use case Data Exfiltration",
                      "not observed: Email.", "Use case Insider Threat", "Service Accounts (users)",
                      "No member: a list, group or watchlist that resolves to nobody is usually broken."});
  EXPECT_EQ(fix.find("Nothing to fix"), std::string::npos);

  // A lower threshold leaves the well-monitored populations out; a report
  // with nothing to fix says so.
  view::Extras low;
  // At 40, crown jewels (33%) is still below the threshold and stays, while Domain Controllers
  // (50%) drops out.
  low.Threshold = 40;
  const std::string lower = Section(view::Page(viewtest::Load("demo"), nullptr, low), "fix");
  EXPECT_NE(lower.find("Monitored below 40% is to fix."), std::string::npos);
  EXPECT_NE(lower.find("crown jewels (entities)"), std::string::npos);  // 33%
  EXPECT_EQ(lower.find("Domain Controllers (entities)"), std::string::npos);  // 50%
  // Builds a report with nothing to fix: no populations, every event checked, and use cases with
  // no events removed.
  json fine = viewtest::Fixture("demo");
  fine["populationsOfInterest"] = json::array();
  for (json& u : fine["riskStatistics"])
    for (json& e : u["events"]) e["checked"] = true;
  fine["riskStatistics"].erase(std::remove_if(fine["riskStatistics"].begin(), fine["riskStatistics"].end(),
                                              [](const json& u) { return u["events"].empty(); }),
                               fine["riskStatistics"].end());
  // Read rather than Load, since the fixture was edited in memory.
  const std::string nothing = Section(view::Page(viewtest::Read(fine), nullptr), "fix");
  EXPECT_NE(nothing.find("<b>Nothing to fix</b>"), std::string::npos) << nothing;
  EXPECT_EQ(nothing.find("<ol"), std::string::npos);
}

TEST(ViewPage, MembersNotMonitoredAndWentSilent) {
  // Without a members file no one is named.
  EXPECT_EQ(PageOf("demo").find("<details"), std::string::npos);

  WithMembers m("demo", "earlier");
  const std::string alone = m.Page(false);
  const std::string pops = Section(alone, "populations");
  // The row after contractors is a details box holding its names.
  ExpectInOrder(pops, {"contractors", "</tr>\n<tr class=\"who\"><td></td><td colspan=\"5\"><details class=\"who\">"
                       "<summary>3 not monitored</summary>", "jonas.fischer", "</details>"});
  // Fully monitored: no list.
  ExpectInOrder(pops, {"executives", "</tr>\n<tr><td>users</td><td class=\"name\">finance peers"});
  // Totals match the figures: 288 − 267 = 21 users and 195 − 180 = 15 entities not monitored.
  ExpectInOrder(Section(alone, "figures"), {"Users monitored", "<summary>21 not monitored</summary>",
                                             "Entities monitored", "<summary>15 not monitored</summary>"});
  // Without a trend there are no earlier members, so nobody is said to have gone silent.
  EXPECT_EQ(alone.find("went silent"), std::string::npos);

  // With the trend, EarlierMembers is compared against the current lists to find who went silent
  // or came back.
  const std::string page = m.Page(true);
  const std::string fix = Section(page, "fix");
  // Went silent: first in the ranked list, the changes last; then the
  // names in a box of their own under the list.
  ExpectInOrder(fix, {"<ol class=\"fix\">", "<li class=\"silent\"><b>contractors (users)</b>",
                      "2 members went silent: monitored in Oct 16, 2026 – Nov 15, 2026, not now.",
                      "data center (entities)</b><span class=\"kind\">not monitored",
                      // More came back than went silent: a change, below the faults.
                      "<li class=\"change\"><b>All users</b><span class=\"kind\">change</span><div>A change, "
                      "not a fault: 19 members went silent and 30 came back since Oct 16, 2026 – Nov 15, 2026; "
                      "monitored 93% now, 89% then.", "</ol>",
                      "<h3>Went silent since Oct 16, 2026 – Nov 15, 2026</h3>", "members who came back are listed too",
                      "<b>All users</b>: 19 went silent<div class=\"names\"><span class=\"tag silent\">ada.novak</span>",
                      "<summary>30 came back</summary>",
                      "<b>contractors (users)</b>: 2 went silent", "<span class=\"tag silent\">jonas.fischer</span>"});
  // Names that went silent are listed before the rest of the not-monitored names and carry their
  // own tag class.
  ExpectInOrder(Section(page, "populations"),
                {"contractors", "<summary>3 not monitored, 2 went silent since Oct 16, 2026 – Nov 15, 2026</summary>",
                 "<span class=\"tag silent\">jonas.fischer <small>went silent</small></span>"
                 "<span class=\"tag silent\">quentin.brandt <small>went silent</small></span><span class=\"tag\">"});
  ExpectInOrder(Section(page, "populations"), {"Finance Team", "7 came back", "<b>Came back:</b>"});
}

TEST(ViewPage, AtMost200NamesAGroup) {
  // A single population of 250 members with one monitored, built from the empty fixture plus CSV
  // rows made here.
  json doc = viewtest::Fixture("empty");
  doc["populationsOfInterest"] = json::array({{{"popType", "users"}, {"name", "big"}, {"active", 250},
                                               {"monitored", 1}, {"count", 0}, {"coverage", 0}}});
  // A header row, then CRLF-ended rows; only u000 is "yes", so 249 members are not monitored.
  std::string text = "population,category,member,monitored\r\n";
  for (int i = 0; i < 250; ++i) text += fmt::format("big,users,u{:03},{}\r\n", i, i == 0 ? "yes" : "no");
  const view::Report r = viewtest::Read(doc);
  auto lists = document::MatchReport(*document::ParseMemberRows(text), r);
  ASSERT_TRUE(lists) << lists.error();
  // The path is set so the overflow note can name the file, of which only the last part appears.
  lists->Path = "/var/lib/brevant/brevant-1-2-abcde.members.csv";
  view::Extras x;
  x.Members = &*lists;
  const std::string pops = Section(view::Page(r, nullptr, x), "populations");
  // At most 200 names show: u001 to u200, since u000 is monitored, and the remaining 249 − 200 =
  // 49 go in the note.
  EXPECT_NE(pops.find("u200</span>"), std::string::npos);
  EXPECT_EQ(pops.find("u201</span>"), std::string::npos);
  EXPECT_NE(pops.find("<span class=\"more\">and 49 more in brevant-1-2-abcde.members.csv</span>"), std::string::npos);
  EXPECT_EQ(pops.find(">u000<"), std::string::npos);  // monitored
}

TEST(ViewPage, MemberNamesAreText) {
  // The markup fixture's members file holds names with markup and a spreadsheet formula.
  WithMembers m("markup");
  const std::string page = m.Page(false);
  // Member names are escaped like report texts, so tags and quotes come out as entities.
  EXPECT_NE(page.find("<span class=\"tag\">&lt;b&gt;bold&lt;/b&gt; &amp; co</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"tag\">=HYPERLINK(&quot;http://x&quot;)</span>"), std::string::npos);
  EXPECT_EQ(page.find("<b>bold</b>"), std::string::npos);
}

TEST(ViewPage, AnotherDeploymentIsSaidAtTheTopAndDrawsNoArrows) {
  json other = viewtest::Fixture("earlier");
  // A changed customer name is enough to mark the earlier report as another deployment.
  other["metadata"]["customerName"] = "Other Corp";
  const view::Report now = viewtest::Load("demo");
  const view::Trend t = view::Compare(now, viewtest::Read(other));
  const std::string page = view::Page(now, &t);
  // The warning comes first in main, before the fix section, and quotes both customer names.
  ExpectInOrder(page, {"<main>", "<div class=\"warning\" role=\"alert\"><b>Compared with another deployment</b>",
                       "&ldquo;Other Corp&rdquo;", "&ldquo;Example Corp&rdquo;", "<section id=\"fix\">"});
  for (const char* arrow : {"▲", "▼", "class=\"delta up\"", "class=\"delta down\"", "chg up", "chg down",
                            "cov up", "cov down"})
    EXPECT_EQ(page.find(arrow), std::string::npos) << arrow;
  // The numbers still differ and are shown, just without a direction.
  EXPECT_NE(Section(page, "figures").find("+11,772</b> from 118,204"), std::string::npos);
  const view::Trend same = view::Compare(now, viewtest::Load("earlier"));
  // Comparing the same customer gives no warning.
  EXPECT_EQ(view::Page(now, &same).find("class=\"warning\""), std::string::npos);
}

TEST(ViewPage, SameWindowColumnsSayWhichIsEarlier) {
  const view::Report now = viewtest::Load("demo");
  // Comparing a report with itself gives two columns with the same time window.
  const view::Trend t = view::Compare(now, now);
  view::Extras x;
  x.Written = "2026-12-15 10:05";
  x.EarlierWritten = "2026-12-15 09:58";
  // With the same window, the columns are told apart by their written times when Extras carries
  // them.
  ExpectInOrder(Section(view::Page(now, &t, x), "trend"),
                {"<th class=\"num\">Earlier report, written 2026-12-15 09:58</th>",
                 "<th class=\"num\">This report, written 2026-12-15 10:05</th>"});
  // Without written times, the headings only say which report is which.
  ExpectInOrder(Section(view::Page(now, &t), "trend"),
                {"<th class=\"num\">Earlier report</th>", "<th class=\"num\">This report</th>"});
  const view::Trend before = view::Compare(now, viewtest::Load("earlier"));
  // Different windows label each column with its date range instead.
  ExpectInOrder(Section(view::Page(now, &before, x), "trend"),
                {"<th class=\"num\">Oct 16, 2026 – Nov 15, 2026</th>", "<th class=\"num\">Nov 15, 2026 – Dec 15, 2026</th>"});
}

TEST(ViewPage, VolumePerDayOfTheWindow) {
  // 17.31 MB over a 30-day window is 0.577, so 0.58 MB a day.
  ExpectInOrder(Section(PageOf("demo"), "figures"), {"Raw log volume", "17.31", "0.58 MB a day over 30 days"});
  json oneDay = viewtest::Fixture("demo");
  // A window that starts and ends on the same day shows the total alone, with no per-day figure.
  oneDay["metadata"]["timeRange"] = {"Dec 15, 2026", "Dec 15, 2026"};
  oneDay["generalStatistics"]["totalVolume"]["value"] = 2482.9;
  const std::string figures = Section(view::Page(viewtest::Read(oneDay), nullptr), "figures");
  EXPECT_NE(figures.find("2,482.90"), std::string::npos);
  EXPECT_EQ(figures.find("a day"), std::string::npos);
}

TEST(ViewFormat, FiguresReadRight) {
  const std::pair<int64_t, const char*> thousands[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& [n, text] : thousands) EXPECT_EQ(view::Thousands(n), text);

  // No share reads as all or nothing unless it is.
  const std::pair<double, const char*> percents[] = {
      {0, "0%"}, {0.001, "1%"}, {0.5, "50%"}, {2.0 / 3, "67%"}, {0.996, "99%"}, {1, "100%"}, {1.5, "150%"}};
  for (const auto& [share, text] : percents) EXPECT_EQ(view::Percent(share), text) << share;

  // Widths are clamped to the 0 to 100 range.
  EXPECT_EQ(view::BarWidth(-0.2), "0.0");
  EXPECT_EQ(view::BarWidth(1.7), "100.0");
  // The difference saturates at INT64_MAX instead of wrapping when INT64_MAX − (−1) would
  // overflow.
  EXPECT_EQ(view::Difference(INT64_MAX, -1), INT64_MAX);
  // The last argument adds a sign: negatives always show "−", and positives show "+" only when it
  // is true.
  EXPECT_EQ(view::BytesIn(-1.5e9, "GB", true), "-1.50 GB");
  EXPECT_EQ(view::BytesIn(15.8e6, "MB", false), "15.80 MB");
  EXPECT_EQ(view::BytesIn(-2482.9e6, "MB", true), "-2,482.90 MB");
  EXPECT_EQ(view::BytesIn(1234567.891e6, "MB", true), "+1,234,567.89 MB");
  // 999.999 rounds up to 1,000.00, with the separator added after rounding.
  EXPECT_EQ(view::Decimal(999.999), "1,000.00");
  EXPECT_EQ(view::VolumePerDay({"GB", 3}, 1), "3.00 GB a day over 1 day");
  // A window of zero days gives no per-day text at all.
  EXPECT_EQ(view::VolumePerDay({"GB", 3}, 0), "");
}

}  // namespace

// The log sources on the page, in the summary, in the fix-first list and in
// --json, from assessments built by hand; and the run records read from
// beside the reports.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "reports.h"
#include "view/fix.h"
#include "view/logs.h"
#include "view/strip.h"
#include "view/view.h"

namespace {

using nlohmann::json;
using sources::State;

// Builds a December 2026 date with a zero-padded day, so Day(3) gives "2026-12-03"; the strips,
// figures and missing-collection days all use these strings.
std::string Day(int d) { return fmt::format("2026-12-{:02}", d); }

// Ten days: COUNTS[i] events on day i+1 (-1: no collection); the last day
// is not complete.
std::vector<sources::StripDay> Days(const std::vector<int64_t>& counts) {
  // Day i+1 of the list is built from COUNTS[i]: a negative count becomes an empty optional (no
  // collection that day), and the third field is true for every day except the last. Days({10, -1,
  // 0}) thus gives a counted complete day, a missing complete day and an incomplete day with zero
  // events.
  std::vector<sources::StripDay> days;
  for (size_t i = 0; i < counts.size(); ++i)
    days.push_back({Day(int(i) + 1), counts[i] < 0 ? std::nullopt : std::optional<int64_t>(counts[i]),
                    i + 1 < counts.size()});
  return days;
}

// The names passed as no-input use cases are also copied into UseCases, so a use case left with no
// input also counts as one that needs the source. Further names pushed into UseCases alone are
// rendered as losing an activity.
sources::Blinds Blinding(std::vector<std::string> noInput, std::vector<sources::RuleCategory> rules) {
  sources::Blinds b;
  b.UseCases = noInput;
  b.UseCasesNoInput = std::move(noInput);
  b.Rules = std::move(rules);
  return b;
}

// Every parser gets the same ten-day strip and figures: usual 1240 a day, 1230 now, last seen on
// the tenth. Tests override these where a state needs other numbers.
sources::ParserState Parser(std::string name, State what, std::vector<std::string> types,
                            sources::Blinds blinds = {}) {
  sources::ParserState p;
  p.Parser = std::move(name);
  p.What = what;
  p.EventTypes = std::move(types);
  // A silent or never-seen parser has all its event types silent; a partly silent one is left to
  // list its silent types itself, as mail-c does.
  if (what == State::Silent || what == State::NeverSeen) p.SilentEventTypes = p.EventTypes;
  p.Blinded = std::move(blinds);
  // The last count, 400, falls on the day Days marks incomplete, so a low final bar is not a drop.
  p.Strip = Days({1200, 1250, 1190, 1240, 1300, 900, 1210, 1260, 1230, 400});
  p.Figures.Usual = 1240;
  p.Figures.Now = 1230;
  p.Figures.LastSeen = Day(10);
  return p;
}

// A deployment whose web proxy stopped on Dec 06, leaving Web Threats with
// no input; one parser partly silent, one dropped, one event type of no
// known parser never seen, one parser healthy and one not evaluated, and
// two days without a sessions collection.
sources::Assessment Sample() {
  // The assessment covers days 1 to 10, matching the strips, so the page can state "10 days of run
  // records, 2026-12-01 to 2026-12-10".
  sources::Assessment a;
  for (int d = 1; d <= 10; ++d) a.Days.push_back(Day(d));
  sources::ParserState proxy = Parser("proxy-a", State::Silent, {"web-activity", "web-upload"},
                                      Blinding({"Web Threats"}, {{"Data Exfiltration", 3, 5, 0}}));
  proxy.Blinded.UseCases.push_back("Insider Threat");
  // Day 3 has no collection and days 6 to 10 have zero events; the page draws the "silent since"
  // line between bars 5 and 6.
  proxy.Strip = Days({1200, 1250, -1, 1240, 1300, 0, 0, 0, 0, 0});
  // Positional fields in the order since, last seen, usual per day, now per day; the --json test
  // reads them back as "since" 2026-12-06, "lastSeen" 2026-12-05, 1240 and 0.
  proxy.Figures = {Day(6), Day(5), 1240, 0};
  sources::ParserState mail = Parser("mail-c", State::PartlySilent, {"mail-in", "mail-out"},
                                     Blinding({}, {{"Data Exfiltration", 1, 5, 2}}));
  mail.SilentEventTypes = {"mail-out"};
  sources::ParserState dns = Parser("dns-b", State::DroppedCritical, {"dns-query"});
  // A dropped parser still receiving 80 events a day, which the page words as nothing lost yet.
  dns.Figures.Now = 80;
  a.Parsers = {proxy, mail, dns, Parser("vpn-d", State::Healthy, {"vpn-login"}),
               Parser("edr-e", State::NotEvaluated, {"process-start"})};
  sources::EventTypeState badge;
  badge.EventType = "badge-swipe";
  badge.What = State::NeverSeen;
  // Ten zero days with ActivityUnknown set: an event type never seen whose use cases cannot be
  // named.
  badge.Strip = Days({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  badge.Blinded.ActivityUnknown = true;
  sources::EventTypeState web;  // built by a known parser: shown under it
  web.EventType = "web-activity";
  web.What = State::Silent;
  // Naming proxy-a as its parser means the event type is shown inside proxy-a's row, not as a row
  // of its own.
  web.Parsers = std::vector<std::string>{"proxy-a"};
  a.EventTypes = {badge, web};
  // Sessions went uncollected on days 3 and 4, giving the "Collection of sessions" item and the
  // "No collection of sessions" line.
  a.Missing = {{document::Source::Sessions, {Day(3), Day(4)}}};
  return a;
}

using viewtest::ExpectInOrder;
using viewtest::Section;

// Counts overlapping occurrences too, since each search restarts one character after the last
// match.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Reduces fix-first items to their subjects so an order can be compared as a whole.
std::vector<std::string> Subjects(const std::vector<view::FixItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.Subject);
  return out;
}

// Sources come before any member item of the demo report. Among sources, blinding comes before
// mere silence, and the missing collection comes after the drops.
TEST(ViewLogSources, FixFirstRanksSourcesByWhatTheyBlindBeforeMembers) {
  const view::LogSources logs{Sample(), {}};
  view::Extras x;
  x.Logs = &logs;
  const std::vector<view::FixItem> items = view::FixFirst(viewtest::Load("demo"), nullptr, x);
  // At least six items are needed because the first six subjects are checked by position below.
  ASSERT_GT(items.size(), 6u);
  // Blinding first (the worse state first), then the other silences, then
  // drops, then the missing collection; healthy and not evaluated are no fault.
  const std::vector<std::string> subjects = Subjects(items);
  // proxy-a blinds a use case and mail-c blinds rules. Then come the never-seen badge-swipe, the
  // critical drop dns-b and the missing sessions. The first member item follows. vpn-d (healthy)
  // and edr-e (not evaluated) yield no item.
  EXPECT_EQ(std::vector<std::string>(subjects.begin(), subjects.begin() + 6),
            (std::vector<std::string>{"Parser proxy-a", "Parser mail-c", "Event type badge-swipe",
                                      "Parser dns-b", "Collection of sessions", "data center (entities)"}));
  EXPECT_EQ(items[0].What, view::FixItem::Kind::SourceSilent);
  // The reason starts with the shared state description built from the parser's figures. It then
  // lists the event types and what the source blinds, ending with a full stop.
  EXPECT_EQ(items[0].Why, sources::Describe(State::Silent, logs.Assessed->Parsers[0].Figures) +
                              "; event types: web-activity, web-upload. Blinds: Web Threats left with no input; Insider Threat loses an activity; "
                              "3 of 5 rules of category Data Exfiltration cannot fire.");
  // A partly silent parser lists all its event types with the silent ones in parentheses.
  EXPECT_NE(items[1].Why.find("; event types: mail-in, mail-out (silent: mail-out). Blinds: 1 of 5 rules"),
            std::string::npos)
      << items[1].Why;
  EXPECT_EQ(items[2].What, view::FixItem::Kind::SourceNeverSeen);
  EXPECT_EQ(items[3].What, view::FixItem::Kind::SourceDropped);
  // Two missing days are both listed, and the text says nothing was read on them.
  EXPECT_EQ(items[4].Why, "No collection on 2 days: 2026-12-03, 2026-12-04; nothing of it was read those days.");

  // Not judged: no source item at all.
  const view::LogSources none;
  // A default LogSources holds no assessment, so no source item appears and a member item leads.
  x.Logs = &none;
  EXPECT_EQ(view::FixFirst(viewtest::Load("demo"), nullptr, x).front().Subject, "data center (entities)");
}

// Each case feeds only parsers into an empty assessment and keeps source items, so member items
// from the report cannot interleave.
TEST(ViewLogSources, RankWithinTheSources) {
  struct Case {
    const char* what;
    std::vector<sources::ParserState> parsers;
    std::vector<std::string> order;
  };
  // Builds noInput copies of the use case "UC" and, when cannotFire is non-zero, one category "C"
  // with that many of 9 rules unable to fire. blinds(0, 0) therefore blinds nothing.
  const auto blinds = [](size_t noInput, int64_t cannotFire) {
    return Blinding(std::vector<std::string>(noInput, "UC"), cannotFire ? std::vector<sources::RuleCategory>{
                                                                              {"C", cannotFire, 9, 0}}
                                                                        : std::vector<sources::RuleCategory>{});
  };
  // Whether a source blinds anything ranks above its state. Within that, the worse state comes
  // first: silent, then partly silent, then critical drop, then drop. Ties go to the source
  // blinding more, then to the name. In the fourth case c blinds one use case and one rule, while
  // a and b tie and fall back to alphabetical order.
  const std::vector<Case> cases = {
      {"a drop that blinds outranks a silence that does not",
       {Parser("s", State::Silent, {"t"}), Parser("d", State::Dropped, {"u"}, blinds(1, 0))},
       {"Parser d", "Parser s"}},
      {"rules that cannot fire blind as much as a use case",
       {Parser("n", State::NeverSeen, {"t"}), Parser("r", State::Silent, {"u"}, blinds(0, 2))},
       {"Parser r", "Parser n"}},
      {"among those that blind, the worse state first",
       {Parser("p", State::PartlySilent, {"t"}, blinds(3, 3)), Parser("s", State::Silent, {"u"}, blinds(1, 0))},
       {"Parser s", "Parser p"}},
      {"same state: more blinded first, then by name",
       {Parser("b", State::Silent, {"t"}, blinds(1, 0)), Parser("c", State::Silent, {"u"}, blinds(1, 1)),
        Parser("a", State::Silent, {"v"}, blinds(1, 0))},
       {"Parser c", "Parser a", "Parser b"}},
      {"silences before drops, critical drops before others",
       {Parser("d", State::Dropped, {"t"}), Parser("k", State::DroppedCritical, {"u"}),
        Parser("p", State::PartlySilent, {"v"})},
       {"Parser p", "Parser k", "Parser d"}},
      {"healthy and not evaluated are no fault",
       {Parser("h", State::Healthy, {"t"}), Parser("e", State::NotEvaluated, {"u"})},
       {}},
  };
  // The empty report has no member findings to add.
  const view::Report empty = viewtest::Load("empty");
  for (const Case& c : cases) {
    view::LogSources logs{sources::Assessment{}, {}};
    logs.Assessed->Parsers = c.parsers;
    view::Extras x;
    x.Logs = &logs;
    std::vector<std::string> got;
    for (const view::FixItem& i : view::FixFirst(empty, nullptr, x))
      if (i.Source) got.push_back(i.Subject);
    EXPECT_EQ(got, c.order) << c.what;
  }
}

// Every combination of blinds yields words, down to no blinds at all. Categories are joined by ";
// ", use cases by commas and a final "and", and "rule" is singular when a category has one rule.
TEST(ViewLogSources, WhatASourceBlindsNeverSaysNone) {
  const std::vector<std::pair<sources::Blinds, std::string>> cases = {
      {Blinding({"Web Threats"}, {}), "Web Threats left with no input"},
      {Blinding({"Web Threats", "Malware", "Phishing"}, {}), "Web Threats, Malware and Phishing left with no input"},
      {Blinding({}, {{"Data Exfiltration", 3, 5, 0}, {"Lateral Movement", 1, 1, 0}}),
       "3 of 5 rules of category Data Exfiltration cannot fire; 1 of 1 rule of category Lateral Movement "
       "cannot fire"},
      {Blinding({}, {{"Data Exfiltration", 1, 5, 2}}),
       "1 of 5 rules of category Data Exfiltration cannot fire (2 more of unknown event types)"},
      {sources::Blinds{{"Insider Threat", "Malware"}, {}, {}, false}, "Insider Threat and Malware lose an activity"},
      {sources::Blinds{{}, {}, {}, true}, "use cases unknown (an event type of no activity)"},
      {sources::Blinds{{}, {}, {}, false, 2}, "2 rules of unknown event types may watch it too"},
      {sources::Blinds{}, "no use case or rule known to need it"},
  };
  // BlindsText is compared whole, so extra words or separators fail the case.
  for (const auto& [blinds, text] : cases) EXPECT_EQ(view::BlindsText(blinds), text);
}

TEST(ViewLogSources, PageSectionAfterWhatToFixFirst) {
  const view::LogSources logs{Sample(), {}};
  view::Extras x;
  x.Logs = &logs;
  const std::string page = view::Page(viewtest::Load("demo"), nullptr, x);
  // The sources section sits between the fix-first section and the figures.
  ExpectInOrder(page, {"<section id=\"fix\">", "</section>", "<section id=\"sources\">", "</section>",
                       "<section id=\"figures\">"});
  // The bars are 4.5 wide on a 6-unit pitch, so day 3 starts at x 12, day 6 at 30 and day 10 at 54
  // in a 58.5 by 32 view. A 1200 count against the strip's largest, 1300, is 29.5 high. The since
  // line at 29.25 is halfway between the end of bar 5 (28.5) and bar 6 (30).
  const std::string s = Section(page, "sources");
  // The faulty ones in the fix-first order, each with its state, its
  // numbers, its strip, the last day seen and what it blinds.
  ExpectInOrder(s, {"<h2>Log sources</h2>", "10 days of run records, 2026-12-01 to 2026-12-10.",
                    "<tbody>", "<td class=\"name\">proxy-a<div class=\"sub\">parser</div>",
                    "<span class=\"state silent\">silent</span>", "last seen 2026-12-05",
                    "<svg class=\"strip\" viewBox=\"0 0 58.5 32\"",
                    "<rect class=\"count\" x=\"0\" y=\"2.5\" width=\"4.5\" height=\"29.5\"><title>2026-12-01: 1,200 "
                    "events</title></rect>",
                    "<rect class=\"missing\" x=\"12\" y=\"0\" width=\"4.5\" height=\"32\"><title>2026-12-03: no "
                    "collection</title>",
                    "<rect class=\"zero\" x=\"30\" y=\"29\" width=\"4.5\" height=\"3\"><title>2026-12-06: no "
                    "events</title>",
                    "<rect class=\"zero part\" x=\"54\"", "<title>2026-12-10: no events (incomplete day)</title>",
                    "<line class=\"since\" x1=\"29.25\" x2=\"29.25\" y1=\"0\" y2=\"32\"><title>silent since "
                    "2026-12-06</title></line></svg>",
                    "<div class=\"blinds\">Web Threats left with no input; Insider Threat loses an activity; 3 of 5 "
                    "rules of category Data Exfiltration cannot fire</div>",
                    "Event types: web-activity, web-upload",
                    "mail-c", "<span class=\"state silent\">partly silent</span>", "Silent: mail-out",
                    "badge-swipe<div class=\"sub\">event type, parsers unknown</div>", "never seen",
                    "use cases unknown (an event type of no activity)", "Parsers: unknown",
                    "dns-b", "<span class=\"state dropped\">dropped (critical)</span>",
                    "nothing lost yet: its events still come, fewer than usual",
                    "</table>",
                    "<b>No collection of sessions</b> on 2 days: 2026-12-03, 2026-12-04.",
                    "<details class=\"sources\"><summary>1 healthy, 1 not evaluated",
                    "edr-e", "<span class=\"state unjudged\">not evaluated</span>",
                    "vpn-d", "<span class=\"state ok\">healthy</span>", "</details>"});
  // A row per source: four faulty, two folded; an event type of a known
  // parser is no row of its own. A bar per day in every strip.
  EXPECT_EQ(Count(s, "<tr class=\"src\">"), 6u);
  // Six rows of ten days each give 60 bars, so every row, the folded healthy and unevaluated ones
  // included, draws a full strip.
  EXPECT_EQ(Count(s, "<rect "), 60u);
  // web-activity belongs to proxy-a and must not get its own name cell.
  EXPECT_EQ(Count(s, "web-activity<div"), 0u);
  // What a faulty source blinds is never rendered as "none".
  EXPECT_EQ(s.find("<div class=\"blinds\">none"), std::string::npos);
}

TEST(ViewLogSources, NamesAreTextAndEveryStateHasItsWords) {
  sources::Assessment a;
  a.Days = {Day(1)};
  // Parser, event type and use case names carry markup and quotes to show they are escaped as text
  // on the page.
  a.Parsers = {Parser("<script>alert(1)</script>", State::Silent, {"<b>t</b>"},
                      Blinding({"\"Web\" & <Threats>"}, {}))};
  const view::LogSources logs{a, {}};
  view::Extras x;
  x.Logs = &logs;
  const std::string s = Section(view::Page(viewtest::Load("empty"), nullptr, x), "sources");
  // The assertion message prints the whole section, making a failed escape visible.
  EXPECT_NE(s.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << s;
  EXPECT_NE(s.find("&quot;Web&quot; &amp; &lt;Threats&gt; left with no input"), std::string::npos);
  // No raw tag from any name survives into the section.
  EXPECT_EQ(s.find("<script>"), std::string::npos);
  EXPECT_EQ(s.find("<b>t"), std::string::npos);
}

TEST(ViewLogSources, NotEvaluatedAndRecordsNotRead) {
  const view::Report demo = viewtest::Load("demo");
  // No assessment, plus one message for a record that could not be read; the page shows the
  // message as a warning and still treats the record as missing.
  const view::LogSources unread{std::nullopt, {"/r/brevant-1.run.jsonl: line 1: not a run record"}};
  struct Case {
    const view::LogSources* logs;
    std::vector<std::string> page, text;
  };
  // With no LogSources at all, and with an unread record, both the page and the text summary say
  // log sources were not evaluated. The unread case adds its warning before that.
  const std::vector<Case> cases = {
      {nullptr,
       {"<p class=\"empty\">No run record: log sources not evaluated.</p>"},
       {"Log sources:\n  no run record: log sources not evaluated\n"}},
      {&unread,
       {"<div class=\"warning\" role=\"alert\"><b>Run record not read</b>/r/brevant-1.run.jsonl: line 1: not a "
        "run record. It is taken as missing.</div>",
        "No run record: log sources not evaluated."},
       {"Log sources:\n  run record not read, taken as missing: /r/brevant-1.run.jsonl: line 1: not a run "
        "record\n  no run record: log sources not evaluated\n"}},
  };
  for (const Case& c : cases) {
    view::Extras x;
    x.Logs = c.logs;
    const std::string s = Section(view::Page(demo, nullptr, x), "sources");
    for (const std::string& part : c.page) EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
    // Without an assessment no table of sources is drawn.
    EXPECT_EQ(s.find("<table"), std::string::npos);
    const std::string text = view::Summary(demo, nullptr, x);
    for (const std::string& part : c.text) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

TEST(ViewLogSources, TextSectionAfterWhatToFixFirstWithin100Columns) {
  sources::Assessment a = Sample();
  // A 120-character name is longer than the 100-column limit, so the wrap check below has to cope
  // with a word that fits no line.
  a.Parsers[0].Parser = std::string(120, 'p');  // a name no line holds
  const view::LogSources logs{a, {}};
  view::Extras x;
  x.Logs = &logs;
  const std::string text = view::Summary(viewtest::Load("demo"), nullptr, x);
  // The fix-first entry breaks after "Parser" and puts the long name on its own indented line.
  // mail-c's text strip maps 1300 to the full block and 400 to a low one. The event type list is
  // joined with "and" in text, not with the commas used on the page.
  ExpectInOrder(text, {"Fix first (threshold 80% monitored):\n   1. Parser\n      ppp",
                       "Log sources: 2026-12-01 to 2026-12-10\n",
                       "  Parser mail-c: partly silent: ",
                       "\n    days ▇█▇██▆███▃  last seen 2026-12-10\n"
                       "    event types: mail-in and mail-out; silent: mail-out\n"
                       "    blinds: 1 of 5 rules of category Data Exfiltration cannot fire (2 more of unknown event "
                       "types)\n",
                       "  Event type badge-swipe: never seen in these days\n    days ··········\n"
                       "    parsers: unknown\n    blinds: use cases unknown (an event type of no activity)\n",
                       "  Parser dns-b: dropped (critical): ",
                       "  healthy: vpn-d\n  not evaluated (too few earlier days): edr-e\n"
                       "  no collection of sessions on 2 days: 2026-12-03 and 2026-12-04\n"
                       "  (days: ▁ to █ events, · none, × no collection)\n",
                       "  events            129,976\n"});
  // proxy-a's text strip: × for the missing day 3 and · for each zero day from day 6 on.
  EXPECT_NE(text.find("    days ▇█×██·····  last seen 2026-12-05\n"), std::string::npos) << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t columns = 0;
    // Counts code points, not bytes: in UTF-8 a byte whose top bits are 10 continues a character,
    // so only the other bytes start a new column.
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    EXPECT_LE(columns, 100u) << line;
  }
}

TEST(ViewLogSources, StripsMarkMissingZeroAndIncompleteDays) {
  // Five days: 10, 5, missing, 0 and 20, the last incomplete.
  std::vector<sources::StripDay> days = Days({10, 5, -1, 0, 20});
  // Bars scale to the largest count, 20, over a height of 32, so 10 gives 16 and 20 fills the
  // strip from y 0. Zero and missing days get their own classes, and the incomplete day adds
  // "part".
  const view::Strip s = view::PageStrip(days);
  ASSERT_EQ(s.Bars.size(), 5u);
  std::vector<std::string> classes;
  for (const auto& b : s.Bars) classes.push_back(b.Class);
  EXPECT_EQ(classes, (std::vector<std::string>{"count", "count", "missing", "zero", "count part"}));
  EXPECT_EQ(s.Bars[0].Height, 16);  // half the largest
  EXPECT_EQ(s.Bars[4].Height, 32);
  EXPECT_EQ(s.Bars[4].Y, 0);
  EXPECT_EQ(s.Bars[4].Title, "2026-12-05: 20 events (incomplete day)");
  EXPECT_EQ(s.First, "2026-12-01");
  EXPECT_EQ(s.Last, "2026-12-05");
  // Without a since day no line is drawn, which SinceX marks as -1.
  EXPECT_EQ(s.SinceX, -1);
  // Bar 3 ends at 16.5 and bar 4 starts at 18, so the line lands at 17.25.
  EXPECT_EQ(view::PageStrip(days, Day(4)).SinceX, 17.25);  // between the third bar and the fourth
  // A since day before the first day of the strip draws no line.
  EXPECT_EQ(view::PageStrip(days, "2026-11-30").SinceX, -1);  // before the strip
  // The text strip scales like the page: 10 and 5 of 20 give mid and low blocks, then ×, ·, and
  // the full block for 20.
  EXPECT_EQ(view::TextStrip(days), "▅▃×·█");
  // A tiny count still shows; a long history shows its last days.
  EXPECT_GT(view::PageStrip(Days({100000, 1})).Bars[1].Height, 1);
  std::vector<sources::StripDay> year;
  // A year of complete days with counts 0 to 364, named d000 to d364.
  for (int i = 0; i < 365; ++i) year.push_back({fmt::format("d{:03}", i), i, true});
  const view::Strip last = view::PageStrip(year);
  // Only the last kPageStripDays days are drawn, and Left counts the days dropped before them.
  EXPECT_EQ(last.Bars.size(), view::kPageStripDays);
  EXPECT_EQ(last.Left, 365 - view::kPageStripDays);
  // The first bar drawn is d245, so 120 days are shown here.
  EXPECT_EQ(last.First, "d245");
  const std::string text = view::TextStrip(year);
  // A text strip cut short begins with an ellipsis.
  EXPECT_TRUE(text.starts_with("…"));
  // An empty history draws no bars rather than failing.
  EXPECT_TRUE(view::PageStrip({}).Bars.empty());
}

// The fixed report and its members file, the earlier one's too.
struct Members {
  // Members are initialized in declaration order, so now and before are loaded before their member
  // lists are read against them. ReadMembers is dereferenced unchecked, so a missing members file
  // stops the test there.
  view::Report now = viewtest::Load("demo"), before = viewtest::Load("earlier");
  view::MemberLists members = *view::ReadMembers(viewtest::MembersPath("demo"), now);
  view::MemberLists earlier = *view::ReadMembers(viewtest::MembersPath("earlier"), before);
  // The trend from the earlier report to now feeds member items such as went silent and change.
  view::Trend trend = view::Compare(now, before);
};

TEST(ViewLogSources, JsonLinesInTheFixFirstOrder) {
  const view::LogSources logs{Sample(), {}};
  Members m;
  view::Extras x;
  x.Logs = &logs;
  x.Members = &m.members;
  x.EarlierMembers = &m.earlier;
  const std::vector<view::FixItem> items = view::FixFirst(m.now, &m.trend, x);
  // FixJson writes one JSON object per line, one line per item, in the item order.
  const std::string out = view::FixJson(items);
  std::istringstream in(out);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  // Matching counts show no item was dropped or split across lines.
  ASSERT_EQ(lines.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(lines[i]["subject"], items[i].Subject);
    EXPECT_EQ(lines[i]["why"], items[i].Why);
  }
  EXPECT_EQ(lines[0]["kind"], "source silent");
  EXPECT_EQ(lines[0]["state"], "silent");
  EXPECT_EQ(lines[0]["parser"], "proxy-a");
  EXPECT_EQ(lines[0]["since"], "2026-12-06");
  EXPECT_EQ(lines[0]["lastSeen"], "2026-12-05");
  EXPECT_EQ(lines[0]["usualPerDay"], 1240);
  EXPECT_EQ(lines[0]["nowPerDay"], 0);
  EXPECT_EQ(lines[0]["eventTypes"], json({"web-activity", "web-upload"}));
  EXPECT_EQ(lines[0]["useCasesNoInput"], json({"Web Threats"}));
  // rulesCannotFire is the cannotFire total over the categories, 3 here from the single category.
  EXPECT_EQ(lines[0]["rulesCannotFire"], 3);
  EXPECT_EQ(lines[0]["ruleCategories"],
            json::parse(R"([{"category":"Data Exfiltration","cannotFire":3,"rules":5,"unknown":0}])"));
  EXPECT_EQ(lines[2]["kind"], "source never seen");
  // The never-seen event type has no known parser and was never seen, so it has no last day seen.
  EXPECT_EQ(lines[2]["parsers"], "unknown");
  EXPECT_EQ(lines[2]["lastSeen"], nullptr);
  EXPECT_EQ(lines[2]["useCasesUnknown"], true);
  EXPECT_EQ(lines[3]["kind"], "source dropped");
  EXPECT_EQ(lines[3]["nowPerDay"], 80);
  // The missing collection reports its first missing day as since.
  EXPECT_EQ(lines[4]["kind"], "collection missing");
  EXPECT_EQ(lines[4]["collection"], "sessions");
  EXPECT_EQ(lines[4]["since"], "2026-12-03");
  // Then the members: went silent (more went than came back, the share
  // fell), the populations and use cases; the changes last.
  EXPECT_EQ(lines[5]["kind"], "went silent");
  EXPECT_EQ(lines[5]["subject"], "contractors (users)");
  EXPECT_EQ(lines[5]["wentSilent"], 2);
  EXPECT_EQ(lines[5]["members"], json({"jonas.fischer", "quentin.brandt"}));
  // 3 of 64 members monitored against an 80% threshold puts this population below it.
  EXPECT_EQ(lines[6]["kind"], "below threshold");
  EXPECT_EQ(lines[6]["monitored"], 3);
  EXPECT_EQ(lines[6]["total"], 64);
  EXPECT_EQ(lines[6]["threshold"], 80);
  std::vector<std::string> changes;
  // Use case and change items are found by kind, so their place in the order beyond "changes last"
  // is not fixed.
  for (const json& l : lines) {
    if (l["kind"] == "use case" && l["subject"] == "Use case Data Exfiltration") {
      EXPECT_EQ(l["notObserved"], json({"Email"}));
    }
    if (l["kind"] == "change") changes.push_back(l["subject"]);
  }
  // All users: 30 came back for 19 gone; Domain Controllers: as many came
  // back as went, the share the same.
  EXPECT_EQ(changes, (std::vector<std::string>{"All users", "All entities", "Domain Controllers (entities)",
                                               "Finance Team (users)", "branch offices (entities)",
                                               "data center (entities)", "finance peers (users)"}));
  // Change items end the output.
  EXPECT_EQ(lines.back()["kind"], "change");
  // Not UTF-8: replaced, never a failure.
  view::FixItem odd;
  // A byte that cannot start any UTF-8 character.
  odd.Subject = "bad \xff name";
  // The bad byte is replaced on output rather than making serialization throw.
  EXPECT_EQ(json::parse(view::FixJson({odd}))["subject"], "bad \xef\xbf\xbd name");
}

// A line of --json shows no control and no invisible format character, and
// decodes to the text as it was.
TEST(ViewFixJson, UnsafeCharactersAreEscapesOfThemselves) {
  // Each subject has to appear in the line exactly as written and parse back to the same bytes. A
  // bidi override, a next-line, a line separator and a tab are escaped. A character beyond the
  // Basic Multilingual Plane comes out as a surrogate-pair escape. An accented letter and a
  // zero-width joiner stay literal.
  struct Case {
    std::string subject;
    std::string written;
  } cases[] = {
      {"ada\u202e" "txt.exe", "ada\\u202etxt.exe"},
      {"next\u0085line", "next\\u0085line"},
      {"sep\u2028", "sep\\u2028"},
      {"tag\U000E0041", "tag\\udb40\\udc41"},
      {"tab\t", "tab\\t"},
      {"caf\u00e9 \u200d", "caf\u00e9 \u200d"},
  };
  for (const Case& c : cases) {
    view::FixItem item;
    item.Subject = c.subject;
    const std::string line = view::FixJson({item});
    EXPECT_NE(line.find("\"subject\":\"" + c.written + "\""), std::string::npos) << line;
    EXPECT_EQ(json::parse(line)["subject"], c.subject);
  }
}

// Run records beside reports, read for one report or for several.
class ViewRunRecords : public ::testing::Test {
 protected:
  // Named after the process id, so test processes running at the same time each get their own
  // directory.
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / fmt::format("brevant-logs-{}", ::getpid());
    std::filesystem::create_directories(dir);
  }
  // Removes the records written for each test, so none carries over.
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Only a path: the report file itself is never written, since the record is found from the
  // report's name.
  std::string Report(const std::string& name) { return (dir / (name + ".json")).string(); }
  void Record(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any read.
    std::ofstream(document::RunRecordFileName(Report(name))) << text;
  }
  // A record for one day and one event type, written by the same writer the program uses. A schema
  // argument is accepted, while the newer-schema case edits the written text instead.
  static std::string Valid(int schema = document::kRunRecordSchema) {
    document::RunRecord r;
    r.Schema = schema;
    r.From = "2026-12-01T00:00:00Z";
    r.To = "2026-12-02T00:00:00Z";
    r.Types = {"web-activity"};
    document::EventTypeInfo info;
    info.EventType = "web-activity";
    r.EventTypes = {info};
    document::RunDay day;
    day.Day = "2026-12-01";
    day.Counts = {5};
    day.Sessions.Counts = {5};
    day.AssetSequences.Counts = {0};
    day.Events.Counts = {0};
    r.Days = {day};
    std::string text;
    // The writer hands over its output in pieces, which are joined into a single string.
    document::WriteRunRecord(r, [&](std::string_view line) { text += line; });
    return text;
  }
};

TEST_F(ViewRunRecords, NoneBrokenNewerAndJudged) {
  // A report without a record is no error: the read succeeds and holds nothing.
  EXPECT_FALSE(*view::ReadRunRecordBeside(Report("none")));
  Record("good", Valid());
  const auto good = view::ReadRunRecordBeside(Report("good"));
  ASSERT_TRUE(good) << good.error();
  ASSERT_TRUE(*good);
  EXPECT_EQ((*good)->Types, std::vector<std::string>{"web-activity"});

  std::string newer = Valid();
  // Turns the written schema into 99, a schema newer than the reader accepts. The replaced length
  // of 10 is exactly the text "\"schema\":1".
  newer.replace(newer.find("\"schema\":1"), 10, "\"schema\":99");
  Record("newer", newer);
  Record("broken", "{\"file\":\"something else\"}\n");
  for (const char* name : {"newer", "broken"}) {
    const auto read = view::ReadRunRecordBeside(Report(name));
    ASSERT_FALSE(read) << name;
    // Each error starts with the record's path, so a reader can tell which file failed.
    EXPECT_TRUE(read.error().starts_with(document::RunRecordFileName(Report(name)))) << read.error();
  }

  struct Case {
    std::vector<std::string> reports;  // oldest first
    bool judged;
    size_t unread;
  };
  // Whether sources are judged depends only on the newest report having a readable record, so good
  // followed by none is not judged. Every unreadable record in the list is counted, as broken and
  // newer are before good.
  const std::vector<Case> cases = {
      {{"none"}, false, 0},
      {{"good"}, true, 0},
      {{"broken"}, false, 1},
      {{"good", "none"}, false, 0},  // the earlier record says nothing of the report shown
      {{"broken", "newer", "good"}, true, 2},
      {{"none", "good"}, true, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    for (const std::string& r : c.reports) paths.push_back(Report(r));
    const view::LogSources logs = view::AssessBeside(paths);
    EXPECT_EQ(logs.Assessed.has_value(), c.judged) << ::testing::PrintToString(c.reports);
    // The report list is printed on failure, so a failing case can be identified.
    EXPECT_EQ(logs.Unread.size(), c.unread) << ::testing::PrintToString(c.reports);
  }
}

}  // namespace

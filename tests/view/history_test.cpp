#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/history.h"
#include "view/plot.h"

namespace {

namespace fs = std::filesystem;
using Why = view::LeftOut::Why;

std::string HistoryFolder() { return std::string(BREVANT_SOURCE_DIR) + "/tests/view/reports/history"; }

// The year of weekly reports made by tests/view/make_history.py, the last
// six with their members files, copied so that the rerun of the window
// ending Aug 01, 2026 is the file modified last.
class Year : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/view_history_test.XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    root_ = new fs::path(dir);
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::directory_iterator(HistoryFolder())) {
      const fs::path copy = *root_ / entry.path().filename();
      fs::copy_file(entry.path(), copy);
      fs::last_write_time(copy, then);
    }
    fs::last_write_time(*root_ / "brevant-20260725-20260801-0b7c2.json", then + std::chrono::hours(1));
    auto series = view::Gather({root_->string()});
    ASSERT_TRUE(series) << series.error();
    std::vector<std::string> unread;
    const auto rosters = view::ReadRosters(*series, unread);
    history_ = new view::History(view::MakeHistory(std::move(*series), rosters));
    history_->MembersUnread = std::move(unread);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
    delete history_;
  }

  static std::string Path(const std::string& name) { return (*root_ / name).string(); }
  static const view::History& H() { return *history_; }

  static fs::path* root_;
  static view::History* history_;
};

fs::path* Year::root_ = nullptr;
view::History* Year::history_ = nullptr;

std::vector<std::string> Names(const std::vector<view::Track>& tracks) {
  std::vector<std::string> names;
  for (const auto& t : tracks) names.push_back(t.Name);
  return names;
}

// The windows in order, the usual step and the one missed run, and the
// files the folder rule left out, the rerun counting.
TEST_F(Year, WindowsStepAndLeftOut) {
  const view::History& h = H();
  EXPECT_EQ(h.Customer, "Example Corp");
  ASSERT_EQ(h.Windows.size(), 51u);
  EXPECT_EQ(h.Windows.front().From, "Dec 27, 2025");
  EXPECT_EQ(h.Windows.back().To, "Dec 26, 2026");
  EXPECT_EQ(h.Step, 7);
  std::vector<std::string> missed;
  for (size_t i = 0; i < h.Windows.size(); ++i)
    if (h.Windows[i].Missed) missed.push_back(view::MissedText(h, i));
  EXPECT_EQ(missed, std::vector<std::string>{
                        "1 run missed: no report for the 14 days between the windows ending May 30, "
                        "2026 and Jun 13, 2026 (usually 7)"});

  const auto rerun = std::find_if(h.Windows.begin(), h.Windows.end(),
                                  [](const view::WindowFigures& w) { return w.To == "Aug 01, 2026"; });
  ASSERT_NE(rerun, h.Windows.end());
  EXPECT_EQ(rerun->Path, Path("brevant-20260725-20260801-0b7c2.json"));
  EXPECT_EQ(rerun->Stats.TotalEvents, 131777);

  ASSERT_EQ(h.Left.size(), 3u);
  EXPECT_EQ(h.Left[0].Reason, Why::NotAReport);
  EXPECT_EQ(h.Left[0].Path, Path("brevant-20261107-20261114-c0ffe.json"));
  EXPECT_EQ(h.Left[1].Reason, Why::SameWindow);
  EXPECT_EQ(h.Left[1].Path, Path("brevant-20260725-20260801-e9d41.json"));
  EXPECT_EQ(h.Left[2].Reason, Why::OtherCustomer);
  EXPECT_EQ(h.Left[2].Detail, "Other <Corp> & Co");

  // Volumes in bytes, whatever unit the report wrote: 900 MB in the first
  // window, 1.1025 GB in the last.
  EXPECT_DOUBLE_EQ(*h.VolumeBytes.front(), 9e8);
  EXPECT_DOUBLE_EQ(*h.VolumeBytes.back(), 1.1025e9);
  EXPECT_EQ(h.Windows.front().Stats.TotalVolume.Unit, "MB");
  EXPECT_EQ(h.Windows.back().Stats.TotalVolume.Unit, "GB");
}

// Weakest now first; a use case that came later has no value before it, one
// the newest report no longer lists goes last; a population without members
// has no share.
TEST_F(Year, UseCasesAndPopulationsWeakestNowFirst) {
  const view::History& h = H();
  EXPECT_EQ(Names(h.UseCases),
            (std::vector<std::string>{"Data exfiltration", "<script>alert(\"uc\")</script> & \"Co\"",
                                      "Account takeover", "Cloud access", "Lateral movement",
                                      "Legacy VPN"}));
  const view::Track& exfil = h.UseCases[0];
  EXPECT_EQ(*exfil.Shares.front(), 0.75);
  EXPECT_EQ(*exfil.Shares.back(), 0.25);
  const view::Track& cloud = h.UseCases[3];
  EXPECT_FALSE(cloud.Shares[9]);
  EXPECT_EQ(*cloud.Shares[10], 0.5);
  const view::Track& vpn = h.UseCases[5];
  EXPECT_FALSE(vpn.InNewest);
  EXPECT_TRUE(vpn.Shares[38]);  // the window ending Oct 03, 2026 (a week was missed before)
  EXPECT_FALSE(vpn.Shares[39]);

  EXPECT_EQ(Names(h.Populations), (std::vector<std::string>{"branch offices", "Finance Team",
                                                            "<b>crown & jewels</b>", "Service Accounts"}));
  const view::Track& finance = h.Populations[1];
  EXPECT_EQ(finance.Type, "users");
  EXPECT_EQ(*finance.Members.front(), 40);
  EXPECT_EQ(*finance.Members.back(), 57);
  EXPECT_DOUBLE_EQ(*finance.Shares.back(), 54.0 / 57);
  const view::Track& service = h.Populations[3];
  EXPECT_TRUE(std::none_of(service.Shares.begin(), service.Shares.end(),
                           [](const auto& v) { return v.has_value(); }));
}

// The points of a chart, read back from the page, through the chart's
// frame and scale.
struct Point {
  double X, Y;
};

std::vector<std::vector<Point>> ChartLines(const std::string& page, const std::string& id) {
  const size_t at = page.find("id=\"chart-" + id + "\"");
  const size_t end = page.find("</svg>", at);
  const std::string chart = page.substr(at, end - at);
  std::vector<std::vector<Point>> lines;
  const std::regex polyline("<polyline class=\"line [ab]\" points=\"([^\"]*)\"");
  for (std::sregex_iterator it(chart.begin(), chart.end(), polyline), stop; it != stop; ++it) {
    lines.emplace_back();
    std::istringstream points((*it)[1].str());
    double x, y;
    char comma;
    while (points >> x >> comma >> y) lines.back().push_back({x, y});
  }
  return lines;
}

double ValueAt(double y, double top) {
  const view::Frame& f = view::kChartFrame;
  return top * (f.Bottom - y) / (f.Bottom - f.Top);
}

TEST_F(Year, ChartPointsAreTheFigures) {
  const view::History& h = H();
  const std::string page = view::HistoryPage(h);
  const view::Frame& f = view::kChartFrame;
  // A tenth of a unit of the SVG, in the figure's terms.
  const auto tolerance = [&](double top) { return top * 0.051 / (f.Bottom - f.Top); };
  const int first = h.Windows.front().ToDay, span = h.Windows.back().ToDay - first;

  const auto events = ChartLines(page, "events");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].size(), h.Windows.size());
  for (size_t i = 0; i < h.Windows.size(); ++i) {
    const double x = f.Left + (f.Right - f.Left) * (h.Windows[i].ToDay - first) / span;
    EXPECT_NEAR(events[0][i].X, x, 0.051) << i;
    EXPECT_NEAR(ValueAt(events[0][i].Y, 200000), double(h.Windows[i].Stats.TotalEvents), tolerance(200000))
        << h.Windows[i].To;
  }
  // The missed week is twice the usual step wide.
  EXPECT_NEAR(events[0][22].X - events[0][21].X, 2 * (events[0][21].X - events[0][20].X), 0.11);

  // Volumes drawn in bytes on a scale to 2 GB, across the change of unit.
  const auto volume = ChartLines(page, "volume");
  ASSERT_EQ(volume.size(), 1u);
  ASSERT_EQ(volume[0].size(), h.Windows.size());
  for (size_t i = 0; i < h.Windows.size(); ++i)
    EXPECT_NEAR(ValueAt(volume[0][i].Y, 2e9), double(h.Windows[i].Stats.TotalEvents) * 9000, tolerance(2e9));
  EXPECT_NE(page.find(">2 GB</text>"), std::string::npos);

  // Shares on 0 to 100%: users, then entities.
  const auto shares = ChartLines(page, "monitored");
  ASSERT_EQ(shares.size(), 2u);
  for (size_t i = 0; i < h.Windows.size(); ++i) {
    const document::Stats& s = h.Windows[i].Stats;
    EXPECT_NEAR(ValueAt(shares[0][i].Y, 1), double(s.MonitoredUsers) / double(s.TotalUsers), tolerance(1));
    EXPECT_NEAR(ValueAt(shares[1][i].Y, 1), double(s.MonitoredAssets) / double(s.TotalAssets), tolerance(1));
  }
  // Each point names its window and figure.
  EXPECT_NE(page.find("<title>Dec 27, 2025 – Jan 03, 2026: 100,000</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>Dec 19, 2026 – Dec 26, 2026: 85% users</title>"), std::string::npos);
}

// Names from the reports are text on the page: the use case's, the
// population's and the other customer's.
TEST_F(Year, NamesAreEscaped) {
  const std::string page = view::HistoryPage(H());
  for (const char* escaped :
       {"&lt;script&gt;alert(&quot;uc&quot;)&lt;/script&gt; &amp; &quot;Co&quot;",
        "&lt;b&gt;crown &amp; jewels&lt;/b&gt;", "Other &lt;Corp&gt; &amp; Co"})
    EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
  for (const char* raw : {"<script", "<b>crown", "Other <Corp>"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
}

size_t Columns(const std::string& line) {
  return size_t(std::count_if(line.begin(), line.end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(Year, TextHistory) {
  const std::string text = view::HistoryText(H());
  const auto lines = Lines(text);
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines[0], "Example Corp, 51 reports from Dec 27, 2025 to Dec 26, 2026, usually every 7 days");
  EXPECT_EQ(lines[1], "missed run          no report between the windows ending May 30, 2026 and Jun 13, 2026");
  EXPECT_EQ(lines[2], "left out            3 files: 1 of another customer, 1 of a window already counted, "
                      "1 not a report");
  EXPECT_EQ(lines[3], "left out            1 members file not read");
  // Without run records beside the reports their log sources are not judged.
  EXPECT_EQ(lines[5], "Log sources:");
  EXPECT_EQ(lines[6], "  no run record: log sources not evaluated");
  // Events: a column a week, the missed one blank, from the lowest to the
  // highest; the drop when the feed stopped.
  EXPECT_EQ(lines[8], "events              ▁▁▁▂▁▂▂▂▂▃▃▃▃▄▄▄▄▅▅▅▅▅ ▆▆▆▇▇▇▇█████▂▂▂▃▃▃▃▃▄▄▄▄▅▅▅▅▆");
  EXPECT_EQ(lines[9], "                    first 100,000 (Jan 03, 2026)  last 122,500 (Dec 26, 2026)");
  EXPECT_EQ(lines[10], "                    lowest 100,000 (Jan 03, 2026)  highest 135,000 (Aug 29, 2026)");
  EXPECT_NE(text.find("\n                    first 0.90 GB (Jan 03, 2026)  last 1.10 GB (Dec 26, 2026)\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  Data exfiltration          ▇▇▇▇▇▇▇▇▇▇▇▇▇▇▇▇▇▅▃▃▃▃▃▃▃▃  75% → 25%  low 25% high 75%\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  Legacy VPN                 ▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅▅        50% → 50%  gone after Oct 03, 2026\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  branch offices (entities)  █████████████████▅▁▁▁▁▁▁▁▁  94% → 6% of 32  low 6% high 94%\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  Service Accounts (users)                               no members in any report\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  the deployment's users: 2 went silent\n"
                      "    from the window ending Dec 26, 2026: user-012\n"
                      "    from the window ending Dec 12, 2026: user-007\n"),
            std::string::npos);
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 100u) << line;
}

// The members files beside the last six reports: who went silent, and
// since which window; the file that does not match its report is left out
// and its report counts as one without a file.
TEST_F(Year, MembersThatWentSilent) {
  const view::History& h = H();
  EXPECT_TRUE(h.HasMembers);
  EXPECT_EQ(h.MembersUnread,
            std::vector<std::string>{Path("brevant-20261121-20261128-39de9.members.csv") +
                                     ": does not match the report: population \"Finance Team\" (users): "
                                     "54 members, the report counts 55"});
  std::vector<std::string> silent;
  for (const view::SilentGroup& g : h.Silent)
    for (const view::WentSilent& m : g.Members)
      silent.push_back(g.Type + "/" + g.Name + ": " + m.Member + " since " + h.Windows[m.Since].To);
  // The branch offices went quiet before the first members file: no file
  // says who was monitored before.
  EXPECT_EQ(silent, (std::vector<std::string>{"users/: user-012 since Dec 26, 2026",
                                              "users/: user-007 since Dec 12, 2026",
                                              "entities/: host-042 since Dec 19, 2026",
                                              "users/Finance Team: fin-09 since Dec 19, 2026"}));
}

// A history made by hand: windows ending on the given days, every 7 days
// as the usual step.
view::History Made(const std::vector<int>& days, int step = 7) {
  view::History h;
  for (int d : days) {
    view::WindowFigures w;
    w.ToDay = d;
    h.Windows.push_back(w);
  }
  h.Step = step;
  return h;
}

TEST(Sparkline, ColumnsByTime) {
  using V = view::Values;
  struct Case {
    const char* name;
    std::vector<int> days;
    int step;
    V values;
    size_t width;
    std::string line;
  };
  const Case cases[] = {
      {"a column a week", {0, 7, 14, 21, 28}, 7, V{0, 1, 2, 3, 4}, 60, "▁▃▅▇█"},
      {"a missed week is blank", {0, 7, 21}, 7, V{1, 2, 3}, 60, "▁▅ █"},
      {"no value is blank", {0, 7, 14}, 7, V{1, std::nullopt, 3}, 60, "▁ █"},
      {"a flat line sits in the middle", {0, 7, 14}, 7, V{5, 5, 5}, 60, "▅▅▅"},
      {"one report", {0}, 0, V{5}, 60, "▅"},
      // Ten weeks in five columns: each the average of two windows.
      {"at most WIDTH columns", {0, 7, 14, 21, 28, 35, 42, 49, 56, 63}, 7, V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5,
       "▁▃▅▆█"},
  };
  for (const Case& c : cases) {
    const view::History h = Made(c.days, c.step);
    double low = 1e18, high = -1e18;
    for (const auto& v : c.values)
      if (v) low = std::min(low, *v), high = std::max(high, *v);
    EXPECT_EQ(view::Sparkline(h, c.values, low, high, c.width), c.line) << c.name;
  }
}

// Texts from the reports reach the terminal shown, not obeyed; a deployment
// without a name is called so.
TEST(TextHistory, ControlCharactersAreShown) {
  view::History h = Made({0, 7});
  h.Customer = "Evil\x1b[2J Corp";
  h.Windows[0].From = h.Windows[0].To = h.Windows[1].From = h.Windows[1].To = "Jan 01, 2026";
  h.Events = h.Notables = h.VolumeBytes = h.Users = h.Entities = {1, 2};
  h.UserShares = h.EntityShares = h.Coverage = {0.5, 0.5};
  h.UseCases.push_back(view::Track{"uc", "red\x1b[31m", "", {0.5, 1}, {}, true});
  const std::string text = view::HistoryText(h);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_TRUE(text.starts_with("Evil\\x1b[2J Corp, 2 reports")) << text;
  EXPECT_NE(text.find("  red\\x1b[31m "), std::string::npos) << text;

  h.Customer = "";
  EXPECT_TRUE(view::HistoryText(h).starts_with("Unnamed deployment, 2 reports"));
}

// Members that went silent, from the members files of four reports (the
// second has none): since the first report after the last one that saw
// them monitored; one never monitored, or that joined unmonitored, has not
// gone silent; a group the earlier report lacks ends the walk.
TEST(Silent, SinceTheLastReportThatSawThem) {
  using R = view::Roster;
  const std::vector<view::Rosters> rosters = {
      std::vector<R>{{"users", "", {{"alice", true}, {"bob", true}, {"carol", false}}},
                     {"entities", "", {{"db-01", true}}}},
      std::nullopt,
      std::vector<R>{{"users", "", {{"alice", false}, {"bob", true}, {"carol", false}, {"dave", false}}},
                     {"entities", "", {{"db-01", true}}},
                     {"users", "Finance", {{"bob", true}}}},
      std::vector<R>{{"users", "Finance", {{"alice", false}, {"bob", false}}},
                     {"entities", "crown <jewels>", {{"db-01", false}}},
                     {"entities", "", {{"db-01", false}}},
                     {"users", "", {{"alice", false}, {"bob", false}, {"carol", false}, {"dave", false},
                                    {"erin", false}}}},
  };
  const auto groups = view::FindSilent(rosters);
  const auto brief = [](const view::SilentGroup& g) {
    std::string out = g.Type + "/" + g.Name + ":";
    for (const auto& m : g.Members) out += " " + m.Member + "@" + std::to_string(m.Since);
    return out;
  };
  std::vector<std::string> got;
  for (const auto& g : groups) got.push_back(brief(g));
  EXPECT_EQ(got, (std::vector<std::string>{"users/: bob@3 alice@2", "entities/: db-01@3",
                                           "users/Finance: bob@3"}));

  // The newest report without a members file: nothing to say.
  auto noNewest = rosters;
  noNewest.back() = std::nullopt;
  EXPECT_TRUE(view::FindSilent(noNewest).empty());
}

// The page and the text name them, escaped, newest first.
TEST(Silent, OnThePageAndInTheText) {
  view::History h = Made({0, 7, 14});
  for (auto* w : {&h.Windows[0], &h.Windows[1], &h.Windows[2]}) w->From = "Jan 01, 2026";
  h.Windows[0].To = "Jan 08, 2026";
  h.Windows[1].To = "Jan 15, 2026";
  h.Windows[2].To = "Jan 22, 2026";
  h.Events = h.Notables = h.VolumeBytes = h.Users = h.Entities = h.UserShares = h.EntityShares =
      h.Coverage = {1, 1, 1};
  h.HasMembers = true;
  h.Silent = {{"users", "<b>Finance</b>", {{"bob", 2}, {"<img src=x>", 1}}}};
  const std::string page = view::HistoryPage(h);
  EXPECT_NE(page.find("<section id=\"silent\">"), std::string::npos);
  EXPECT_NE(page.find("<summary><b>&lt;b&gt;Finance&lt;/b&gt;</b> <small>(users)</small>: 2 went silent</summary>"),
            std::string::npos);
  EXPECT_LT(page.find("<td>bob</td><td class=\"num\">since Jan 01, 2026 – Jan 22, 2026</td>"),
            page.find("<td>&lt;img src=x&gt;</td><td class=\"num\">since Jan 01, 2026 – Jan 15, 2026</td>"));
  EXPECT_EQ(page.find("<img"), std::string::npos);

  const std::string text = view::HistoryText(h);
  EXPECT_NE(text.find("\nwent silent (monitored in an earlier report, not in the newest), newest first:\n"
                      "  <b>Finance</b> (users): 2 went silent\n"
                      "    from the window ending Jan 22, 2026: bob\n"
                      "    from the window ending Jan 15, 2026: <img src=x>\n"),
            std::string::npos)
      << text;

  // Eleven and more: ten named, wrapped within 100 columns, the rest counted.
  h.Silent[0].Members.clear();
  for (int i = 0; i < 12; ++i) h.Silent[0].Members.push_back({"member-with-a-long-name-" + std::to_string(i), 2});
  const auto lines = Lines(view::HistoryText(h));
  for (const auto& line : lines) EXPECT_LE(Columns(line), 100u) << line;
  EXPECT_EQ(lines.back(), "    and 2 more");

  h.Silent.clear();
  EXPECT_NE(view::HistoryPage(h).find("None: every member monitored"), std::string::npos);
  EXPECT_NE(view::HistoryText(h).find("newest first: none\n"), std::string::npos);
}

}  // namespace

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/dates.h"
#include "reports.h"
#include "support/temp_dir.h"
#include "view/folder.h"

namespace {

namespace fs = std::filesystem;
using Why = view::LeftOut::Why;

// A temporary folder of report files made from the demo report, each with
// its window, customer and modification time.
class Folder : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // age: hours before now of the file's modification time.
  std::string Report(const std::string& name, const std::string& from, const std::string& to,
                     const std::string& customer = "Example Corp", int age = 0) {
    nlohmann::json doc = viewtest::Fixture("demo");
    doc["metadata"]["timeRange"] = {from, to};
    doc["metadata"]["customerName"] = customer;
    return Write(name, doc.dump(), age);
  }

  std::string Write(const std::string& name, const std::string& text, int age = 0) {
    const std::string path = Path(name);
    std::ofstream(path) << text;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age));
    return path;
  }

  std::vector<std::string> Order(const view::Series& s) const {
    std::vector<std::string> names;
    for (const view::Dated& d : s.Reports) names.push_back(fs::path(d.Path).filename().string());
    return names;
  }

  TempDir dir_;
  const fs::path& root_ = dir_.path;
};

// Windows in order of their end, then their start, whatever the file names.
TEST_F(Folder, ReportsInOrderOfTheirWindows) {
  Report("brevant-a.json", "Nov 15, 2026", "Dec 15, 2026");
  Report("brevant-b.json", "Oct 15, 2026", "Nov 15, 2026");
  Report("brevant-c.json", "Dec 01, 2026", "Dec 15, 2026");  // same end, later start
  Report("brevant-d.json", "Dec 31, 2025", "Jan 30, 2026");  // across a year
  const auto s = view::Gather({root_.string()});
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(Order(*s), (std::vector<std::string>{"brevant-d.json", "brevant-b.json",
                                                 "brevant-a.json", "brevant-c.json"}));
  EXPECT_TRUE(s->Left.empty());
  EXPECT_EQ(s->Reports.back().From, document::ParseReportDate("Dec 01, 2026")->Days);
}

// What is left out, and why: only brevant-*.json files directly in the
// folder are looked at; of one window the file modified last counts, not
// the one named last; the newest report's customer is the deployment.
TEST_F(Folder, LeftOutWithTheReason) {
  Report("brevant-old.json", "Oct 15, 2026", "Nov 15, 2026");
  Report("brevant-1-rerun.json", "Nov 15, 2026", "Dec 15, 2026", "Example Corp", 1);
  Report("brevant-2-first.json", "Nov 15, 2026", "Dec 15, 2026", "Example Corp", 5);
  Report("brevant-other.json", "Sep 15, 2026", "Oct 15, 2026", "Other Corp");
  const std::string broken = Write("brevant-broken.json", "{");
  const std::string undated = Report("brevant-undated.json", "Nov 15, 2026", "15.12.2026");
  Write("notes.txt", "not looked at");
  Write("report.json", "not looked at either");
  fs::create_directory(root_ / "brevant-folder.json");
  Report("brevant-folder.json/brevant-inner.json", "Dec 15, 2026", "Jan 15, 2027");

  const auto s = view::Gather({root_.string()});
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(Order(*s), (std::vector<std::string>{"brevant-old.json", "brevant-1-rerun.json"}));
  ASSERT_EQ(s->Left.size(), 4u);
  EXPECT_EQ(s->Left[0].Path, broken);
  EXPECT_EQ(s->Left[0].Reason, Why::NotAReport);
  EXPECT_EQ(s->Left[0].Detail, broken + ": not JSON: parse error at line 1, column 2: "
                                        "syntax error while parsing object key - unexpected "
                                        "end of input; expected string literal");
  EXPECT_EQ(s->Left[1].Reason, Why::NotAReport);
  EXPECT_EQ(s->Left[1].Detail,
            undated + ": not a report: metadata.timeRange[1]: not a date: \"15.12.2026\"");
  EXPECT_EQ(s->Left[2].Path, Path("brevant-2-first.json"));
  EXPECT_EQ(s->Left[2].Reason, Why::SameWindow);
  EXPECT_EQ(s->Left[2].Detail, Path("brevant-1-rerun.json"));
  EXPECT_EQ(s->Left[3].Reason, Why::OtherCustomer);
  EXPECT_EQ(s->Left[3].Detail, "Other Corp");

  EXPECT_EQ(view::Describe(s->Left[0]), "left out " + s->Left[0].Detail);
  EXPECT_EQ(view::Describe(s->Left[2]), "left out " + Path("brevant-2-first.json") +
                                            ": the same window as " +
                                            Path("brevant-1-rerun.json") + ", modified later");
  EXPECT_EQ(view::Describe(s->Left[3]),
            "left out " + Path("brevant-other.json") + ": another customer (\"Other Corp\")");
}

// A new customer name in the newest report starts a new deployment.
TEST_F(Folder, TheNewestReportNamesTheDeployment) {
  Report("brevant-a.json", "Oct 15, 2026", "Nov 15, 2026", "Example Corp");
  Report("brevant-b.json", "Nov 15, 2026", "Dec 15, 2026", "Example Corp (renamed)");
  const auto s = view::Gather({root_.string()});
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(Order(*s), std::vector<std::string>{"brevant-b.json"});
  ASSERT_EQ(s->Left.size(), 1u);
  EXPECT_EQ(s->Left[0].Detail, "Example Corp");
}

// Files named on the command line are refused rather than left out, even
// when a folder named before them holds them; a file named and found in its
// folder counts once.
TEST_F(Folder, NamedFilesAndRefusals) {
  const std::string a = Report("brevant-a.json", "Oct 15, 2026", "Nov 15, 2026");
  const std::string elsewhere = Report("kept.json", "Sep 15, 2026", "Oct 15, 2026");
  const std::string broken = Write("broken.json", "[]");
  const std::string inFolder = Write("brevant-broken.json", "[]");
  fs::create_directory(root_ / "empty");
  const std::string empty = Path("empty");

  auto both = view::Gather({root_.string(), a, elsewhere});
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(Order(*both), (std::vector<std::string>{"kept.json", "brevant-a.json"}));

  const struct {
    std::vector<std::string> paths;
    std::string error;
  } refusals[] = {
      {{broken}, broken + ": not a report: expected an object"},
      {{root_.string(), broken}, broken + ": not a report: expected an object"},
      {{root_.string(), inFolder}, inFolder + ": not a report: expected an object"},
      {{Path("missing")}, Path("missing") + ": cannot read: No such file or directory"},
      {{empty}, "no report in " + empty},
      {{empty, empty + "/"}, "no report in " + empty + ", " + empty + "/"},
  };
  for (const auto& c : refusals) {
    const auto s = view::Gather(c.paths);
    ASSERT_FALSE(s) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

// The folder rule dates a series by the dates as brevant writes them: a
// one-digit day, which the comparison of two reports reads, leaves a report
// out of a folder.
TEST_F(Folder, DatesOnlyAsBrevantWritesThem) {
  Report("brevant-a.json", "Nov 15, 2026", "Dec 15, 2026");
  const std::string edited = Report("brevant-edited.json", "Nov 5, 2026", "Dec 5, 2026");
  const auto s = view::Gather({root_.string()});
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(Order(*s), (std::vector<std::string>{"brevant-a.json"}));
  ASSERT_EQ(s->Left.size(), 1u);
  EXPECT_EQ(s->Left[0].Detail, edited + ": not a report: metadata.timeRange[0]: not a date: \"Nov 5, 2026\"");
}

}  // namespace

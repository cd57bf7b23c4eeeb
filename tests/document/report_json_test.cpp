/*
 * Checks report JSON both ways. Reports round-trip through EncodeReport and ParseReport, the fixed
 * demo report reads whole, and the tests pin which JSON number forms a count or a coverage
 * accepts. They also check the field path in each refusal, documents that are not reports, ignored
 * unknown keys, ReadReport's file errors and VolumeBytes' unit scaling. Fixture gives a fixture as
 * JSON, which a test changes before ParseReport reads its text; Load gives the parsed report and
 * ReportPath the file.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>

#include <gtest/gtest.h>

#include "document/report_json.h"
#include "document/volume.h"
#include "view/reports.h"

namespace {

using nlohmann::json;
using viewtest::Fixture;

// What the writer writes, the reader reads back as it was: every field of
// every record and row, texts with each escape the writer uses, numbers at
// the edges of their forms.
TEST(ReportJson, WrittenReportsReadBackEqual) {
  // filled holds the int64 limits, 0.1, 1e-7 and 1e21 on both sides of the formatter's thresholds,
  // and a customer name needing every kind of escape. emptyLists leaves every list empty but keeps
  // two empty dates.
  document::Report filled;
  filled.Stats = {INT64_MAX, 3, 1, 9, 4, 2, INT64_MIN, {"GB", 0.1}};
  filled.Metadata = {{"Feb 04, 2024", "Mar 05, 2024"}, "Acme & Sons <EU> \"quoted\" \\ \t\n\x01 \u2028 caf\u00e9"};
  filled.PopulationsOfInterest = {{"users", "Finance", 3, 1, 2, 0.125}, {"entities", "", 0, 0, 0, 1e-7}};
  filled.ApplicationUserCounts = {{"app", 2}, {"Other", -1}};
  filled.ActivityUseCaseMetrics = {{"a1", 5, "Logins"}};
  filled.RiskStatistics = {{"uc", "Use case", 1, 4, {{"e1", "Logins", true}, {"e2", "Other", false}}},
                           {"empty", "Empty", 1e21, 0, {}}};
  document::Report emptyLists;
  emptyLists.Stats.TotalVolume.Unit = "MB";
  emptyLists.Metadata.TimeRange = {"", ""};
  // Each report must parse back equal to itself, and encoding the parsed copy must give the same
  // bytes again.
  for (const document::Report& report : {filled, emptyLists}) {
    const auto text = document::EncodeReport(report);
    ASSERT_TRUE(text) << text.error();
    const auto back = document::ParseReport(*text);
    ASSERT_TRUE(back) << back.error() << "\n" << *text;
    EXPECT_TRUE(*back == report) << *text;
    // And written again, the same bytes.
    EXPECT_EQ(document::EncodeReport(*back).value_or(""), *text);
  }
}

// The report reads whole, with the kinds and values brevant writes.
TEST(ReportJson, DemoReportReadsEverySection) {
  const document::Report r = viewtest::Load("demo");
  EXPECT_EQ(r.Metadata.CustomerName, "Example Corp");
  EXPECT_EQ(r.Metadata.TimeRange[0], "Nov 15, 2026");
  EXPECT_EQ(r.Metadata.TimeRange[1], "Dec 15, 2026");
  EXPECT_EQ(r.Stats.TotalEvents, 129976);
  EXPECT_EQ(r.Stats.MonitoredAssets, 180);
  EXPECT_EQ(r.Stats.TotalVolume.Unit, "MB");
  EXPECT_DOUBLE_EQ(r.Stats.TotalVolume.Value, 17.308241266666666);
  EXPECT_EQ(r.PopulationsOfInterest.size(), 14u);
  EXPECT_EQ(r.ApplicationUserCounts.size(), 12u);
  EXPECT_EQ(r.ActivityUseCaseMetrics.size(), 10u);
  ASSERT_EQ(r.RiskStatistics.size(), 14u);
  const document::RiskStat& first = r.RiskStatistics[0];
  EXPECT_EQ(first.ID, "account-manipulation");
  // A coverage written as the integer 1 still reads into the double field.
  EXPECT_EQ(first.Coverage, 1);  // written as the integer 1
  ASSERT_EQ(first.Events.size(), 1u);
  EXPECT_TRUE(first.Events[0].Checked);
}

// Any JSON number is taken where the report has a number; counts must be
// whole and fit 64 bits.
TEST(ReportJson, NumbersInEveryJsonForm) {
  // Each literal is read first as a coverage, which takes any number, then as notables, a count
  // that must be whole and fit int64. So 1.0 and 3e0 pass as 1 and 3, 0.5 and 5e-1 fail, and 2^63
  // and 1e19 fail while INT64_MIN passes.
  struct Case {
    const char* literal;
    double coverage;       // read into a coverage
    const char* asCount;   // the refusal as a count, or "" for 0/1/3 read
    int64_t count;
  };
  const Case cases[] = {
      {"0", 0, "", 0},
      {"1", 1, "", 1},
      {"1.0", 1, "", 1},
      {"3e0", 3, "", 3},
      {"-0", 0, "", 0},
      {"0.5", 0.5, "expected a whole number", 0},
      {"5e-1", 0.5, "expected a whole number", 0},
      {"9223372036854775807", 9223372036854775807.0, "", INT64_MAX},
      {"9223372036854775808", 9223372036854775808.0, "number out of range", 0},
      {"-9223372036854775808", -9223372036854775808.0, "", INT64_MIN},
      {"1e19", 1e19, "number out of range", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    // The empty fixture with one risk statistic, so the literal lands in
    // riskStatistics[0].coverage.
    json doc = Fixture("empty");
    doc["riskStatistics"] = json::array(
        {{{"id", "u"}, {"display", "U"}, {"coverage", json::parse(c.literal)}, {"count", 0}, {"events", json::array()}}});
    auto r = document::ParseReport(doc.dump());
    ASSERT_TRUE(r) << r.error();
    EXPECT_DOUBLE_EQ(r->RiskStatistics[0].Coverage, c.coverage);

    // The document still holds the coverage that just parsed, so only notables decides this second
    // parse.
    doc["generalStatistics"]["notables"] = json::parse(c.literal);
    r = document::ParseReport(doc.dump());
    if (*c.asCount) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), std::string("not a report: generalStatistics.notables: ") + c.asCount);
    } else {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(r->Stats.Notables, c.count);
    }
  }
}

// What does not fit the document is refused with the path of the field.
TEST(ReportJson, RefusalsNameTheField) {
  struct Case {
    const char* pointer;  // where the demo report is changed
    json value;           // the new value; null removes the field
    const char* error;
  };
  const Case cases[] = {
      {"/riskStatistics/3/coverage", "0.5", "riskStatistics[3].coverage: expected a number"},
      {"/riskStatistics/3/count", true, "riskStatistics[3].count: expected a number"},
      {"/riskStatistics/0/events/0/checked", "yes", "riskStatistics[0].events[0].checked: expected true or false"},
      {"/riskStatistics/0/events", json::object(), "riskStatistics[0].events: expected a list"},
      {"/riskStatistics/2/display", 7, "riskStatistics[2].display: expected a text"},
      {"/riskStatistics", nullptr, "riskStatistics: missing"},
      {"/generalStatistics", nullptr, "generalStatistics: missing"},
      {"/generalStatistics", json::array(), "generalStatistics: expected an object"},
      {"/generalStatistics/totalUsers", nullptr, "generalStatistics.totalUsers: missing"},
      {"/generalStatistics/totalVolume/unit", "XB", "generalStatistics.totalVolume.unit: unknown unit \"XB\""},
      {"/generalStatistics/totalVolume/value", "17", "generalStatistics.totalVolume.value: expected a number"},
      {"/metadata/timeRange", json::array({"Nov 15, 2026"}), "metadata.timeRange: expected a list of two dates"},
      {"/metadata/timeRange/1", 20261215, "metadata.timeRange[1]: expected a text"},
      {"/metadata/customerName", nullptr, "metadata.customerName: missing"},
      {"/populationsOfInterest", "none", "populationsOfInterest: expected a list"},
      {"/populationsOfInterest/4/popType", nullptr, "populationsOfInterest[4].popType: missing"},
      {"/applicationUserCounts/1", 91, "applicationUserCounts[1]: expected an object"},
      {"/activityUseCaseMetrics/2/count", json::array(), "activityUseCaseMetrics[2].count: expected a number"},
  };
  // A null value erases the key through the parent pointer; any other value is set at the pointer.
  // The refusal names the field with dots and [i], not with the pointer's slashes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    json doc = Fixture("demo");
    const json::json_pointer at(c.pointer);
    if (c.value.is_null())
      doc[at.parent_pointer()].erase(at.back());
    else
      doc[at] = c.value;
    const auto r = document::ParseReport(doc.dump());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::string("not a report: ") + c.error);
  }
}

// A syntax error reports line and column, a number beyond double range is reported apart from
// syntax errors, and valid JSON that is not an object or lacks generalStatistics is refused as not
// a report. Only the start of each message is compared.
TEST(ReportJson, DocumentsThatAreNotReports) {
  struct Case {
    const char* text;
    const char* error;  // the start of the message
  };
  const Case cases[] = {
      {"", "not JSON: parse error at line 1, column 1"},
      {"{\"generalStatistics\": ", "not JSON: parse error"},
      {"{} {}", "not JSON: parse error"},
      {"{\"generalStatistics\": {\"notables\": 1e400}}", "unreadable JSON: number overflow parsing '1e400'"},
      {"[1, 2]", "not a report: expected an object"},
      {"\"report\"", "not a report: expected an object"},
      {"{}", "not a report: generalStatistics: missing"},
      {"{\"name\": \"a settings file\"}", "not a report: generalStatistics: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = document::ParseReport(c.text);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with(c.error)) << r.error();
  }
}

// Extra keys at any depth, of any type, including null, do not stop the parse.
TEST(ReportJson, UnknownKeysAreIgnored) {
  json doc = Fixture("demo");
  doc["signature"] = {{"by", "someone"}};
  doc["generalStatistics"]["totalAlerts"] = "many";
  doc["riskStatistics"][0]["events"][0]["weight"] = nullptr;
  const auto r = document::ParseReport(doc.dump());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->RiskStatistics.size(), 14u);
}

// A missing path, a directory and a file that is not JSON each give the path followed by the
// reason. Reading the empty fixture shows that a good file passes. The temporary directory is
// removed at the end.
TEST(ReportJson, FileErrorsNameTheFile) {
  char dir[] = "/tmp/view_read_test.XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string base = dir;
  const std::string notJson = base + "/notes.json";
  { std::ofstream(notJson) << "this is not json"; }

  struct Case {
    std::string path;
    std::string error;  // the start of the message
  };
  const Case cases[] = {
      {base + "/missing.json", base + "/missing.json: cannot read: No such file or directory"},
      {base, base + ": cannot read: Is a directory"},
      {notJson, notJson + ": not JSON: parse error at line 1, column 2"},
  };
  for (const Case& c : cases) {
    const auto r = document::ReadReport(c.path);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with(c.error)) << r.error();
  }
  EXPECT_TRUE(document::ReadReport(viewtest::ReportPath("empty")));
  std::filesystem::remove_all(base);
}

TEST(ReportJson, VolumeInBytesWhateverTheUnit) {
  struct Case {
    const char* unit;
    double value;
    double bytes;
  };
  const Case cases[] = {{"MB", 17.5, 17.5e6}, {"GB", 0.0158, 15.8e6}, {"TB", 2, 2e12}, {"kB", 3, 3e3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(document::VolumeBytes({c.unit, c.value}), c.bytes) << c.unit;
}

}  // namespace

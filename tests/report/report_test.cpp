/*
 * Checks the report stage end to end. Generate turns the stages' results into a report document,
 * Encode renders it as JSON text or fails on a non-finite number, and Write or WriteAt place the
 * run record, the optional members file and the report under the home directory. A Fixture holds
 * hand-filled stage results and hands them out as Inputs, with the logger captured into a string
 * so tests can check the INFO lines and their order. TempHome points BREVANT_HOME at a fresh
 * temporary directory for one test, so file tests can list exactly what was left behind. Helper
 * tests cover CSV field quoting, the members file's row order, run-record assembly and a write to
 * a full device.
 */
#include "report/json.h"
#include "report/report.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>

namespace report {
namespace {

namespace fs = std::filesystem;

// One day in milliseconds: 24 * 3600 * 1000.
constexpr int64_t kDay = 86400000;
constexpr int64_t kMar5 = 1709596800000;  // 2024-03-05 00:00:00 UTC

// Reads the whole file at path into a string, so written output can be compared byte for byte.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Owns a fresh directory for one test: BREVANT_HOME points at it until destruction, when the
// variable is unset and the directory is removed with everything in it.
struct TempHome {
  fs::path path;
  TempHome() {
    // mkdtemp fills the XXXXXX in place, so the template has to be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/report_test.XXXXXX";
    path = mkdtemp(tmpl);
    setenv("BREVANT_HOME", path.c_str(), 1);
  }
  ~TempHome() {
    unsetenv("BREVANT_HOME");
    fs::remove_all(path);
  }
  // Lists the directory's top-level entries, so tests can assert that no temporary or partial file
  // remains.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path());
    return out;
  }
};

// The stage results of a run, filled by hand.
struct Fixture {
  // The defaults leave the customer name empty, which the empty-run test expects.
  settings::Settings conf = settings::Defaults();
  // Thirty days back from Mar 5 crosses Feb 29 of 2024: Mar 5 minus 5 days is Feb 29, and 25 more
  // give Feb 4, the first date the reports and file names show. Both ends are UTC instants,
  // because the local flag is false.
  scope::Window window{{kMar5 - 30 * kDay, false}, {kMar5, false}};
  stages::activities::Results activities;
  stages::notables::Results notables;
  stages::assets::Results assets;
  stages::users::Results users;
  stages::populations::Results poi;
  stages::timeline::Results timeline;
  stages::volume::Results volume;
  catalogue::Catalogue catalogue;
  logging::Logger log;
  // Receives the logger's text once CaptureTo is set; a test clears it when only a later call
  // matters.
  std::string lines;

  Fixture() {
    // No other outputs, so a test prints nothing and all log text lands in lines.
    log.SetOutputs({});
    log.CaptureTo(&lines);
  }
  // Bundles the stage results in the order Inputs takes them; tests change the fields first and
  // then call In.
  Inputs In() const {
    return Inputs{conf, window, activities, notables, assets, users, poi, timeline, volume, catalogue};
  }
};

// Even with nothing counted, every section and key is present: zero statistics, a zero volume in
// MB, empty arrays and the dates of the fixture window.
TEST(Report, EmptyRunHasTheFullShape) {
  Fixture f;
  auto text = Encode(Generate(f.In(), f.log));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n"
            "\"generalStatistics\": {\n"
            "\"totalEvents\": 0,\n"
            "\"totalUsers\": 0,\n"
            "\"monitoredUsers\": 0,\n"
            "\"timelineCount\": 0,\n"
            "\"notables\": 0,\n"
            "\"totalEntities\": 0,\n"
            "\"monitoredEntities\": 0,\n"
            "\"totalVolume\": {\n"
            "\"unit\": \"MB\",\n"
            "\"value\": 0\n"
            "}\n"
            "},\n"
            "\"metadata\": {\n"
            "\"timeRange\": [\n"
            "\"Feb 04, 2024\",\n"
            "\"Mar 05, 2024\"\n"
            "],\n"
            "\"customerName\": \"\"\n"
            "},\n"
            "\"populationsOfInterest\": [],\n"
            "\"applicationUserCounts\": [],\n"
            "\"activityUseCaseMetrics\": [],\n"
            "\"riskStatistics\": []\n"
            "}");
}

TEST(Report, FilledRunInKeyOrder) {
  Fixture f;
  f.conf.Customer.Name = "Acme & Sons <EU>";
  // totalEvents is taken from this Count, not summed from the observed activities (that sum would
  // be 5).
  f.activities.Count = 120;
  f.activities.ObservedActivities["a1"] = {"a1", 5, "Logins", {"e"}, true, {}};
  f.activities.ObservedActivities["a2"] = {"a2", 0, "Never seen", {}, true, {}};  // no row
  // totalUsers and monitoredUsers are the sizes of these sets, 3 and 1; the asset sets below give
  // totalEntities 2 and monitoredEntities 1.
  f.users.ActiveUsers = {"u1", "u2", "u3"};
  f.users.MonitoredUsers = {"u1"};
  f.users.ApplicationUsers = {{"app", 2}, {"Other", 1}};
  f.assets.ActiveAssets = {"h1", "h2"};
  f.assets.MonitoredAssets = {"h1"};
  f.timeline.Count = 9;
  f.notables.Count = 4;
  // Rows follow the use cases' names, ids made from the names.
  f.notables.UseCaseCoverages = {{"Use case", {"Use case", {"Logins"}, {"Logins", "Other"}, 1.0, 4}},
                                 {"Empty", {"Empty", {}, {}, 0.0, 0}}};
  // The values land in popType, name, active, monitored, count and coverage, in that order; 0.125
  // is exact in binary, so it prints as written.
  f.poi.PopulationsOfInterest["p"] = {"department", "Finance", 3, 1, 2, 0.125};
  f.volume.Volume = 3e9;
  // The volume's unit and scale are the estimate's own business.
  stages::volume::VolumeDisplay volume = stages::volume::GetVolumeDisplay(f.volume.Volume, f.log);

  // riskStatistics come out in use-case name order (Empty before Use case), each id lower-cased
  // with spaces turned into hyphens. Every listed activity becomes an event, checked only if it is
  // in the covered list, and a coverage of 1.0 prints as 1.
  auto text = Encode(Generate(f.In(), f.log));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n\"generalStatistics\": {\n\"totalEvents\": 120,\n\"totalUsers\": 3,\n"
            "\"monitoredUsers\": 1,\n\"timelineCount\": 9,\n\"notables\": 4,\n"
            "\"totalEntities\": 2,\n\"monitoredEntities\": 1,\n\"totalVolume\": {\n"
            "\"unit\": \"" + volume.Unit + "\",\n\"value\": " + *json::FormatFloat(volume.Value) + "\n}\n},\n"
            "\"metadata\": {\n\"timeRange\": [\n\"Feb 04, 2024\",\n\"Mar 05, 2024\"\n],\n"
            "\"customerName\": \"Acme \\u0026 Sons \\u003cEU\\u003e\"\n},\n"
            "\"populationsOfInterest\": [\n{\n\"popType\": \"department\",\n\"name\": "
            "\"Finance\",\n\"active\": 3,\n\"monitored\": 1,\n\"count\": 2,\n\"coverage\": "
            "0.125\n}\n],\n"
            "\"applicationUserCounts\": [\n{\n\"name\": \"app\",\n\"count\": 2\n},\n{\n"
            "\"name\": \"Other\",\n\"count\": 1\n}\n],\n"
            "\"activityUseCaseMetrics\": [\n{\n\"id\": \"a1\",\n\"count\": 5,\n\"name\": "
            "\"Logins\"\n}\n],\n"
            "\"riskStatistics\": [\n{\n\"id\": \"empty\",\n"
            "\"display\": \"Empty\",\n\"coverage\": 0,\n\"count\": 0,\n\"events\": []\n},\n"
            "{\n\"id\": \"use-case\",\n\"display\": \"Use case\",\n"
            "\"coverage\": 1,\n\"count\": 4,\n\"events\": [\n{\n\"id\": \"logins\",\n"
            "\"display\": \"Logins\",\n\"checked\": true\n},\n{\n\"id\": \"other\",\n"
            "\"display\": \"Other\",\n\"checked\": false\n}\n]\n}\n]\n}");
}

// A NaN coverage passes Generate, but Encode refuses it and names the value in the error.
TEST(Report, NotFiniteNumberFailsTheEncoding) {
  Fixture f;
  f.poi.PopulationsOfInterest["p"] = {"t", "n", 0, 0, 0, std::nan("")};
  auto text = Encode(Generate(f.In(), f.log));
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().text, "unsupported value: NaN");
}

TEST(Report, FileNameCarriesTheWindowAndFiveRandomHexDigits) {
  TempHome home;
  Fixture f;
  std::set<std::string> names;
  // The dates are the window's From and To as yyyymmdd, followed by five lowercase hex digits
  // before .json, directly in the home directory.
  const std::regex form(home.path.string() + "/brevant-20240204-20240305-[0-9a-f]{5}\\.json");
  for (int i = 0; i < 20; ++i) {
    std::string name = FileName(settings::Files::At(), f.window);
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    names.insert(name);
  }
  // With 16^5 = 1,048,576 possible suffixes, 20 draws almost never repeat, so more than 15
  // distinct names shows that the suffix varies from call to call.
  EXPECT_GT(names.size(), 15u);  // 20 draws from 16^5 names
}

TEST(Report, NewUUIDIsVersion4) {
  // The digit after the second hyphen must be 4, and the fourth group must start with 8, 9, a or
  // b.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (int i = 0; i < 50; ++i) {
    std::string id = NewUUID();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
  }
}

TEST(Report, WriteFileReplacesWholeAndLeavesNothingElse) {
  TempHome home;
  fs::path path = home.path / "out.json";
  // umask 027 clears group write and every bit for others; the expected 0640 is 0666 under that
  // mask, so the file's mode follows the process umask.
  mode_t old = umask(027);
  // The second text is shorter, so reading back exactly "second" shows that the file was replaced
  // and not overwritten in place.
  ASSERT_TRUE(WriteFile(path, "first, longer text"));
  ASSERT_TRUE(WriteFile(path, "second"));
  umask(old);
  EXPECT_EQ(ReadFile(path), "second");
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the target remains: neither write left a temporary file behind.
  EXPECT_EQ(home.Files(), std::vector<fs::path>{path});
}

TEST(Report, WriteFileFailuresLeaveNoFile) {
  TempHome home;
  // A parent directory that does not exist fails before any file is made, and the error carries
  // the system's error text.
  auto missing = WriteFile(home.path / "no-such-dir" / "out.json", "x");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().text.find("No such file or directory"), std::string::npos);

  // The final name is taken by a directory: the rename fails, the temporary goes.
  fs::create_directory(home.path / "taken.json");
  auto taken = WriteFile(home.path / "taken.json", "x");
  ASSERT_FALSE(taken);
  // The error starts with "rename", so the failure came at the final step, and the temporary
  // written before it has been removed; only the blocking directory is left.
  EXPECT_EQ(taken.error().text.rfind("rename ", 0), 0u) << taken.error().text;
  EXPECT_EQ(home.Files(), std::vector<fs::path>{home.path / "taken.json"});
}

TEST(Report, WriteStageWritesTheReportUnderHome) {
  TempHome home;
  Fixture f;
  // Write picks the file name itself from the settings and the window, so only the directory is
  // checked.
  auto path = Write(f.In(), f.log);
  ASSERT_TRUE(path) << path.error().text;
  EXPECT_EQ(fs::path(*path).parent_path(), home.path);
  std::string text = ReadFile(*path);
  // The text starts with the first key and ends with the closing brace, with no trailing newline.
  EXPECT_EQ(text.rfind("{\n\"generalStatistics\": {\n", 0), 0u);
  EXPECT_EQ(text.back(), '}');
  // Both INFO lines must be in the captured log, the second naming the exact path that was
  // returned.
  EXPECT_NE(f.lines.find("[INFO] Generating report\n"), std::string::npos);
  EXPECT_NE(f.lines.find("[INFO] Report written to " + *path + "\n"), std::string::npos) << f.lines;
}

TEST(Report, WriteStageFailuresAreFatalWithNoFile) {
  TempHome home;
  Fixture f;
  // An infinite coverage fails the encoding; Write turns this into an error with the +Inf text
  // appended, and no file remains in the home.
  f.notables.UseCaseCoverages = {{"uc", {"uc", {}, {}, std::numeric_limits<double>::infinity(), 0}}};
  auto bad = Write(f.In(), f.log);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text,
            "Error: main - Could not marshal the report to JSON: unsupported value: +Inf");
  EXPECT_TRUE(home.Files().empty());

  // A home that is not there: the run record, written first, fails first
  // (no setting turns it off).
  f.notables.UseCaseCoverages.clear();
  // The members file is turned off, so only the run record and the report are left to write.
  f.conf.Environment.MembersFile = false;
  setenv("BREVANT_HOME", (home.path / "missing").c_str(), 1);
  // Files::At is read again after BREVANT_HOME changes, so the settings now point into a directory
  // that does not exist, and the first open fails.
  f.conf.Files = settings::Files::At();
  bad = Write(f.In(), f.log);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, errs::Kind::Fatal);
  EXPECT_EQ(bad.error().text.rfind("Error: main - Could not write the run record: open ", 0), 0u)
      << bad.error().text;
  // The other directory was never created, so the real home is still empty.
  EXPECT_TRUE(home.Files().empty());
}

}  // namespace
}  // namespace report

namespace report {
namespace {

// One population counted by the run: its members (each once) and the
// monitored ones, as the populations stage keeps them.
void Count(Fixture& f, const std::string& id, const std::string& type,
           const std::vector<std::pair<std::string, bool>>& members) {
  // Builds one population's members: names are interned into MemberNames to get their ids, the
  // monitored flags run parallel to the ids, and monitored counts the true flags.
  stages::populations::RowMembers c;
  int64_t monitored = 0;
  for (const auto& [name, yes] : members) {
    c.ids.push_back(f.poi.MemberNames.Intern(name));
    c.monitored.push_back(yes);
    monitored += yes;
  }
  // The row's name is the id, and active is the number of members; count and coverage are left at
  // zero.
  f.poi.PopulationsOfInterest[id] = {type, id, int64_t(members.size()), monitored, 0, 0};
  f.poi.CountedMembers[id] = std::move(c);
}

// Runs WriteMembers with a sink that appends each piece, so the whole CSV can be compared as one
// string.
std::string MembersText(const Fixture& f) {
  std::string text;
  WriteMembers(f.users, f.assets, f.poi, [&text](std::string_view piece) { text += piece; });
  return text;
}

TEST(MembersFile, FieldsQuotedGuardedAndWellFormed) {
  // Each pair is the input, then the expected field. A field is quoted when it holds a comma, a
  // quote, CR or LF, with its quotes doubled. One starting with =, +, -, @, tab, CR or an
  // apostrophe gets an apostrophe in front, and quoting then applies to the prefixed text.
  // Malformed byte sequences become one fixed three-byte sequence, while well-formed multibyte
  // text passes through unchanged.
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
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

// The .json ending gives way to .members.csv in the same directory.
TEST(MembersFile, NameBesideTheReport) {
  EXPECT_EQ(MembersFileName("/b/brevant-20240204-20240305-3f9a1.json"),
            "/b/brevant-20240204-20240305-3f9a1.members.csv");
}

// The deployment's rows first (users, then entities), then the populations
// in the report's order; each group sorted by its written text.
TEST(MembersFile, RowsInTheReportsOrder) {
  Fixture f;
  // '=bob sorts first because its apostrophe prefix comes before letters, and zed's bad byte is
  // replaced before the row is sorted and written.
  f.users.ActiveUsers = {"carol", "alice", "=bob", "zed\xff"};
  f.users.MonitoredUsers = {"alice", "zed\xff"};
  // Entity rows come from the active assets, each marked yes or no by the monitored set.
  f.assets.ActiveAssets = {"web-01", "db-01"};
  f.assets.MonitoredAssets = {"ws-01", "web-01"};  // ws-01 is not active
  Count(f, "servers", "entities", {{"10.0.0.2", false}, {"10.0.0.10", true}});
  Count(f, "", "users", {{"dave", false}});
  // A population with no members writes no rows.
  Count(f, "empty", "users", {});
  // The quoted "a, b" comes first because its opening quote sorts before b; the two b names write
  // the same text, and their rows keep the order in which they were counted.
  Count(f, "execs", "users", {{"b\xfe", true}, {"b\xef\xbf\xbd", false}, {"a, b", false}});
  // A header, then rows ended with CRLF; the deployment's rows leave the population column empty.
  EXPECT_EQ(MembersText(f),
            "population,category,member,monitored\r\n"
            ",users,'=bob,no\r\n"
            ",users,alice,yes\r\n"
            ",users,carol,no\r\n"
            ",users,zed\xEF\xBF\xBD,yes\r\n"
            ",entities,db-01,no\r\n"
            ",entities,web-01,yes\r\n"
            ",users,dave,no\r\n"
            "execs,users,\"a, b\",no\r\n"
            "execs,users,b\xEF\xBF\xBD,yes\r\n"
            "execs,users,b\xEF\xBF\xBD,no\r\n"
            "servers,entities,10.0.0.10,yes\r\n"
            "servers,entities,10.0.0.2,no\r\n");
}

TEST(MembersFile, WrittenBeforeTheReportWithMode0600) {
  TempHome home;
  Fixture f;
  f.users.ActiveUsers = {"alice"};
  // With umask 0 nothing is masked, so 0600 for the members file and 0644 for the run record are
  // modes the writer sets itself.
  mode_t old = umask(0);
  auto path = Write(f.In(), f.log);
  umask(old);
  ASSERT_TRUE(path) << path.error().text;
  const std::string members = MembersFileName(*path);
  EXPECT_EQ(ReadFile(members), "population,category,member,monitored\r\n,users,alice,no\r\n");
  struct stat st{};
  ASSERT_EQ(stat(members.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The run record beside them, 0644: it names no person.
  const std::string record = document::RunRecordFileName(*path);
  ASSERT_EQ(stat(record.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The record's From and To come back as UTC text to the second, the fixture window's two ends.
  auto read = document::ReadRunRecord(record);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->From, "2024-02-04T00:00:00Z");
  EXPECT_EQ(read->To, "2024-03-05T00:00:00Z");
  const std::vector<fs::path> listed = home.Files();
  const std::set<fs::path> files(listed.begin(), listed.end());
  // Exactly three files: the report, the members file and the run record, and no temporary.
  EXPECT_EQ(files, (std::set<fs::path>{*path, members, record}));
  const size_t recordLine = f.lines.find("[INFO] Run record written to " + record + "\n");
  const size_t line = f.lines.find("[INFO] Members file written to " + members + "\n");
  EXPECT_NE(recordLine, std::string::npos) << f.lines;
  EXPECT_NE(line, std::string::npos) << f.lines;
  // The log shows the order of writing: run record, then members file, then report.
  EXPECT_LT(recordLine, line) << f.lines;
  EXPECT_LT(line, f.lines.find("[INFO] Report written to ")) << f.lines;

  // With the members file off, the run record is still written, and nothing in the log mentions
  // members.
  f.conf.Environment.MembersFile = false;
  f.lines.clear();
  auto alone = Write(f.In(), f.log);
  ASSERT_TRUE(alone);
  EXPECT_FALSE(fs::exists(MembersFileName(*alone)));
  EXPECT_TRUE(fs::exists(document::RunRecordFileName(*alone)));
  EXPECT_EQ(f.lines.find("Members"), std::string::npos);
}

TEST(MembersFile, FailedWritesLeaveNeitherFile) {
  TempHome home;
  Fixture f;
  // WriteAt takes a fixed report path, and the record and members file names are derived from it.
  const fs::path report = home.path / "brevant-20240204-20240305-00000.json";
  const fs::path record = document::RunRecordFileName(report);
  // A directory where the run record goes: fatal, and nothing else written.
  fs::create_directory(record);
  // The record's rename fails first, so neither the members file nor the report is attempted.
  auto unrecorded = WriteAt(f.In(), f.log, report);
  ASSERT_FALSE(unrecorded);
  EXPECT_EQ(unrecorded.error().kind, errs::Kind::Fatal);
  EXPECT_EQ(unrecorded.error().text.rfind("Error: main - Could not write the run record: rename ", 0), 0u)
      << unrecorded.error().text;
  // Only the blocking directory is left.
  EXPECT_EQ(home.Files(), std::vector<fs::path>{record});
  fs::remove(record);

  // A directory where the members file goes: fatal, and no report; the run
  // record written first is taken away again.
  fs::create_directory(MembersFileName(report));
  auto blocked = WriteAt(f.In(), f.log, report);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, errs::Kind::Fatal);
  EXPECT_EQ(blocked.error().text.rfind("Error: main - Could not write the members file: rename ", 0), 0u)
      << blocked.error().text;
  EXPECT_EQ(home.Files(), std::vector<fs::path>{MembersFileName(report)});
  fs::remove(MembersFileName(report));

  // A directory where the report goes: the run record and the members file
  // written first are taken away again.
  fs::create_directory(report);
  auto taken = WriteAt(f.In(), f.log, report);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().text.rfind(
                "Error: main - Could not write the report JSON to the output file: rename ", 0),
            0u)
      << taken.error().text;
  EXPECT_EQ(home.Files(), std::vector<fs::path>{report});
  // The log, gathered over all three attempts, holds no "written to" line, although a run record
  // was written before the second and third failures.
  EXPECT_EQ(f.lines.find("written to"), std::string::npos) << f.lines;
}

// The run record, assembled from what the stages kept.

using Names = std::vector<std::string>;
using Status = document::SourceDay::Status;

constexpr int64_t kMar4 = kMar5 - kDay;  // 2024-03-04 00:00:00 UTC

// Builds one day's counts by source: sessions with their counts, asset sequences with the given
// state and counts, and events marked NotRead with none.
stages::activities::DayCounts day(std::string name, bool complete,
                                  std::map<std::string, int64_t> sessions, Status assets,
                                  std::map<std::string, int64_t> assetCounts = {}) {
  stages::activities::DayCounts d;
  d.Day = std::move(name);
  d.Complete = complete;
  // Of returns the entry for one source, and assigning through it fills that source; the sessions
  // state is left as constructed, yet the record shows it as Read.
  d.Of(document::Source::Sessions).Counts = std::move(sessions);
  d.Of(document::Source::AssetSequences) = {assets, std::move(assetCounts)};
  d.Of(document::Source::Events).State = Status::NotRead;
  return d;
}

TEST(RunRecord, AssembledFromTheStages) {
  Fixture f;
  // Ends now, in the local zone and not on a whole second: the record gives
  // UTC to the second.
  f.window = {{kMar4, false}, {kMar4 + 36 * 3600000 + 30250, true}, true};
  f.activities.Days = {day("2024-03-04", true, {{"logon", 3}, {"mystery", 2}}, Status::Missing),
                       day("2024-03-05", false, {{"logon", 1}}, Status::Read, {{"file-read", 4}})};
  f.volume.EventParsers = {{"logon", {"p1", "p2"}}, {"vpn", {}}};
  catalogue::Catalogue& catalogue = f.catalogue;
  // noise is filtered out, so Files keeps only file-read in the record.
  catalogue.Activities = {{"Logons", {"logon", "shared"}}, {"Remote", {"shared", "vpn"}}, {"Files", {"file-read", "noise"}}};
  catalogue.FilteredOutActivities = {"noise"};
  catalogue.UseCases = {{"Access", {"logon", "vpn"}}, {"Data", {"file-read", "usb"}}};
  // Use cases reach an event type through its activity: Remote is named by Access and Wide, so vpn
  // lists both, while usb, which only UseCases names, gets none.
  catalogue.UseCaseToActivity = {{"Access", {"Logons", "Remote"}}, {"Data", {"Files"}}, {"Wide", {"Remote"}}};
  // R1 loses noise from its types; R2 has no type list and keeps nullopt.
  catalogue.Rules = {{"R1", "Access", Names{"logon", "noise", "rule-only"}}, {"R2", "Data", std::nullopt}};
  const document::RunRecord r = MakeRunRecord(f.In());
  EXPECT_EQ(r.From, "2024-03-04T00:00:00Z");
  EXPECT_EQ(r.To, "2024-03-05T12:00:30Z");
  EXPECT_TRUE(r.EndsNow);
  // Every type a day, an activity, a use case or a rule names; the filtered
  // one nowhere, not even in the rule that watches it.
  EXPECT_EQ(r.Types, (Names{"file-read", "logon", "mystery", "rule-only", "shared", "usb", "vpn"}));
  // Each entry gives type, parsers, activity, use cases and rules, sorted by type like Types.
  const std::vector<document::EventTypeInfo> want{
      {"file-read", std::nullopt, "Files", {"Data"}, {}},
      {"logon", Names{"p1", "p2"}, "Logons", {"Access"}, {"R1"}},
      {"mystery", std::nullopt, std::nullopt, {}, {}},
      {"rule-only", std::nullopt, std::nullopt, {}, {"R1"}},
      {"shared", std::nullopt, "Logons", {"Access"}, {}},  // the first activity holding it
      {"usb", std::nullopt, std::nullopt, {}, {}},
      {"vpn", std::nullopt, "Remote", {"Access", "Wide"}, {}},  // no parser named: unknown
  };
  EXPECT_EQ(r.EventTypes, want);
  EXPECT_EQ(r.Rules, (std::vector<document::RuleInfo>{{"R1", "Access", Names{"logon", "rule-only"}},
                                                       {"R2", "Data", std::nullopt}}));

  ASSERT_EQ(r.Days.size(), 2u);
  //                          file-read logon mystery rule-only shared usb vpn
  const std::vector<int64_t> first{0, 3, 2, 0, 0, 0, 0}, second{4, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(r.Days[0].Day, "2024-03-04");
  EXPECT_TRUE(r.Days[0].Complete);
  EXPECT_EQ(r.Days[0].Counts, first);
  // Sessions were read, so their counts equal the day's counts; asset sequences were Missing and
  // carry no counts.
  EXPECT_EQ(r.Days[0].Sessions, (document::SourceDay{Status::Read, first}));
  EXPECT_EQ(r.Days[0].AssetSequences, (document::SourceDay{Status::Missing, {}}));
  EXPECT_EQ(r.Days[0].Events, (document::SourceDay{Status::NotRead, {}}));
  EXPECT_FALSE(r.Days[1].Complete);
  // Day two adds the sources together: 4 file-read from asset sequences and 1 logon from sessions.
  EXPECT_EQ(r.Days[1].Counts, second);
  EXPECT_EQ(r.Days[1].AssetSequences.Counts, (std::vector<int64_t>{4, 0, 0, 0, 0, 0, 0}));
}

// A full disk: the write's failure is kept and nothing after it is written.
TEST(MembersFile, FullDeviceFailsTheWrite) {
  // /dev/full opens for writing, but every write to it fails with no space left on the device.
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileOut out(fd, "/dev/full");
  Fixture f;
  // 20,000 rows of a 23-character name give enough text to reach the device through the buffered
  // sink.
  f.users.ActiveUsers.assign(20000, "a-rather-long-user-name");
  WriteMembers(f.users, f.assets, f.poi, [&out](std::string_view text) { out.Append(text); });
  auto flushed = out.Flush();
  ::close(fd);
  ASSERT_FALSE(flushed);
  // The error reads write, the path, then the system's error text.
  EXPECT_EQ(flushed.error().text, "write /dev/full: No space left on device");
}

}  // namespace
}  // namespace report

/*
 * Tests the run record, a text of one JSON object per line that WriteRunRecord hands line by line
 * to a callback and ParseRunRecord reads back into a RunRecord. Sample builds a record covering
 * unknown mappings, zero counts, unread and missing sources and names that need escaping. The
 * tests check that writing then parsing gives back an equal record and that the header line is
 * exact. They also check that the reader tolerates lines in any order, unknown lines and blank
 * lines, and that each kind of bad input gets its exact error text. The last tests cover file
 * naming and RunDay::AllMissing.
 */
#include "document/run_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using document::ParseRunRecord;
using document::RunDay;
using document::RunRecord;
using document::SourceDay;
using Status = document::SourceDay::Status;

// The callback appends each line exactly as given, so the '\n' that later tests search for must
// come from the writer itself.
std::string Text(const RunRecord& r) {
  std::string out;
  document::WriteRunRecord(r, [&out](std::string_view line) { out += line; });
  return out;
}

// Two event types, two days: one day whose asset sequences are missing and
// whose events were not read, names that need escaping, unknown mappings.
RunRecord Sample() {
  RunRecord r;
  r.From = "2024-03-01T00:00:00Z";
  r.To = "2024-03-02T12:00:00Z";
  r.EndsNow = true;
  r.Types = {"email-sent", "web \"proxy\" é"};
  // The second type has no known parsers or activity (nullopt), which the writer must render as
  // "unknown" and null rather than as an empty list.
  r.EventTypes = {{"email-sent", std::vector<std::string>{"mail-a", "mail-b"}, "Email", {"Data Exfiltration"}, {"Big Mail"}},
                  {"web \"proxy\" é", std::nullopt, std::nullopt, {}, {}}};
  // Counts follow the order of Types, so {3, 5} gives email-sent 3 and the second type 5. The
  // three empty members are overwritten on the next lines.
  RunDay first{"2024-03-01", true, {3, 5}, {}, {}, {}};
  first.Sessions = {Status::Read, {1, 5}};
  first.AssetSequences = {Status::Read, {2, 0}};
  first.Events = {Status::NotRead, {}};
  // Every count on this day is zero, and the writer leaves zero counts out, so this day is
  // expected to appear as "eventTypes":{} and "sessions":{}.
  RunDay second{"2024-03-02", false, {0, 0}, {}, {}, {}};
  second.Sessions = {Status::Read, {0, 0}};
  // A source that is Missing or NotRead carries no counts and is written as the text "missing" or
  // "not read" in place of an object.
  second.AssetSequences = {Status::Missing, {}};
  second.Events = {Status::NotRead, {}};
  r.Days = {first, second};
  // A rule whose event types are nullopt is written with "eventTypes":"unknown".
  r.Rules = {{"Big Mail", "Data Exfiltration", std::vector<std::string>{"email-sent"}},
             {"Odd One", "Malware", std::nullopt}};
  return r;
}

// The whole record must compare equal after the round trip, so nullopt and empty lists must stay
// distinct through writing and parsing.
TEST(RunRecord, RoundTripsAndWritesOneObjectALine) {
  const RunRecord r = Sample();
  const std::string text = Text(r);
  auto back = ParseRunRecord(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, r);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            R"({"file":"brevant run record","schema":1,"from":"2024-03-01T00:00:00Z",)"
            R"("to":"2024-03-02T12:00:00Z","endsNow":true})");
  // Zero counts are left out; a source without counts says why.
  EXPECT_NE(text.find(R"({"day":"2024-03-02","complete":false,"eventTypes":{},"sessions":{},)"
                      R"("assetSequences":"missing","events":"not read"})"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("parsers":"unknown","activity":null)"), std::string::npos);
  EXPECT_NE(text.find(R"({"rule":"Odd One","category":"Malware","eventTypes":"unknown"})"), std::string::npos);
}

// "\xff" is not valid UTF-8, so the writer puts U+FFFD (EF BF BD) in its place. The parsed record
// therefore differs from r, and only Types is compared.
TEST(RunRecord, IllFormedNamesAreWrittenWithReplacementCharacters) {
  RunRecord r;
  r.Types = {"bad\xff"};
  r.EventTypes = {{"bad\xff", std::nullopt, std::nullopt, {}, {}}};
  auto back = ParseRunRecord(Text(r));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->Types, std::vector<std::string>{"bad\xEF\xBF\xBD"});
}

// The input has a CRLF header, a rule before the days, days out of date order, a line with an
// unknown key and a blank line. It ends with no final newline. All of these must parse.
TEST(RunRecord, ReaderTakesLinesInAnyOrderAndNamesTypesOnlyDaysCount) {
  const std::string text =
      "{\"file\":\"brevant run record\",\"schema\":1,\"from\":\"a\",\"to\":\"b\",\"endsNow\":false}\r\n"
      "{\"rule\":\"R\",\"category\":\"C\",\"eventTypes\":[\"x\"]}\n"
      "{\"day\":\"2024-03-02\",\"complete\":true,\"eventTypes\":{\"y\":2},\"sessions\":{\"y\":2},"
      "\"assetSequences\":{},\"events\":\"not read\"}\n"
      "{\"somethingNewer\":1}\n"
      "\n"
      "{\"day\":\"2024-03-01\",\"complete\":true,\"eventTypes\":{},\"sessions\":{},"
      "\"assetSequences\":{},\"events\":\"missing\"}\n"
      "{\"eventType\":\"x\",\"parsers\":[],\"activity\":\"A\",\"useCases\":[],\"rules\":[\"R\"]}";
  auto r = ParseRunRecord(text);
  ASSERT_TRUE(r) << r.error();
  // "x" comes from the rule and event-type lines, while "y" is named only by the 2024-03-02 day's
  // counts. Both must end up in Types.
  EXPECT_EQ(r->Types, (std::vector<std::string>{"x", "y"}));
  ASSERT_EQ(r->Days.size(), 2u);
  EXPECT_EQ(r->Days[0].Day, "2024-03-01");  // sorted
  // Counts are indexed by Types: "x" has no count on that day, so it gives 0, and "y" gives 2.
  EXPECT_EQ(r->Days[1].Counts, (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(r->Days[1].Sessions.Counts, (std::vector<int64_t>{0, 2}));
  EXPECT_EQ(r->IndexOf("y"), 1);
  EXPECT_EQ(r->IndexOf("z"), -1);
  // "y" has no event-type line, so its Parsers stays nullopt (unknown) rather than becoming an
  // empty list.
  EXPECT_FALSE(r->EventTypes[1].Parsers);  // named by a day alone: unknown
}

// Line numbers count from 1 and include the header. A day listed twice is reported without a line
// number, and a line cut off mid-object is reported as not a JSON object.
TEST(RunRecord, RefusesWhatItCannotRead) {
  const std::string head = "{\"file\":\"brevant run record\",\"schema\":1,\"from\":\"a\",\"to\":\"b\",\"endsNow\":false}\n";
  const std::string day = "{\"day\":\"2024-03-01\",\"complete\":true,\"eventTypes\":{},\"sessions\":{},\"assetSequences\":{},\"events\":{}}\n";
  const struct {
    std::string text, error;
  } cases[] = {
      {"", "empty: not a brevant run record"},
      {"[1]\n", "line 1: not a JSON object"},
      {"{\"brevant\":1}\n", "line 1: not a brevant run record"},
      {"{\"file\":\"brevant run record\",\"schema\":2,\"from\":\"a\",\"to\":\"b\",\"endsNow\":false}\n",
       "line 1: schema 2 is newer than the 1 this program reads"},
      {"{\"file\":\"brevant run record\",\"schema\":\"1\"}\n", "line 1: \"schema\" is not a whole number from 1"},
      {head + "{\"day\":\"2024-3-1\",\"complete\":true}\n", "line 2: \"day\" is not a day of the form YYYY-MM-DD"},
      {head + "{\"day\":\"2024-03-01\",\"complete\":1}\n", "line 2: \"complete\" is not true or false"},
      {head + "{\"day\":\"2024-03-01\",\"complete\":true,\"eventTypes\":{\"x\":-1}}\n",
       "line 2: the count of \"x\" is not a whole number from 0"},
      {head + "{\"day\":\"2024-03-01\",\"complete\":true,\"eventTypes\":{\"x\":1.5}}\n",
       "line 2: the count of \"x\" is not a whole number from 0"},
      {head + "{\"day\":\"2024-03-01\",\"complete\":true,\"eventTypes\":{},\"sessions\":\"gone\"}\n",
       "line 2: \"sessions\" is not an object of counts, \"missing\" or \"not read\""},
      {head + day + day, "the day 2024-03-01 is listed twice"},
      {head + "{\"eventType\":\"x\",\"parsers\":[1]}\n", "line 2: \"parsers\" is not a list of texts"},
      {head + "{\"rule\":7}\n", "line 2: \"rule\" is not a text"},
      {head + "{\"day\":", "line 2: not a JSON object"},
  };
  for (const auto& c : cases) {
    auto r = ParseRunRecord(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
}

// A trailing ".json" is replaced by the new suffix; a name without ".json" simply has the suffix
// appended. An unreadable path gives the error "<path>: cannot be read".
TEST(RunRecord, FileNamesBesideTheReportAndFileReading) {
  EXPECT_EQ(document::RunRecordFileName("/h/brevant-2024-03-01-2024-03-08-ab12c.json"),
            "/h/brevant-2024-03-01-2024-03-08-ab12c.run.jsonl");
  EXPECT_EQ(document::MembersFileName("logs/brevant-20240101-20240131-ab12c.json"),
            "logs/brevant-20240101-20240131-ab12c.members.csv");
  EXPECT_EQ(document::RunRecordFileName("odd"), "odd.run.jsonl");
  auto missing = document::ReadRunRecord("/nonexistent/x.run.jsonl");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "/nonexistent/x.run.jsonl: cannot be read");
}

// NotRead counts as not read, so Missing, Missing and NotRead together give true. Once a single
// source is Read, the result is false.
TEST(RunRecord, AllMissingOnlyWhenNoSourceWasRead) {
  RunDay d;
  d.Sessions.State = Status::Missing;
  d.AssetSequences.State = Status::Missing;
  d.Events.State = Status::NotRead;
  EXPECT_TRUE(d.AllMissing());
  d.AssetSequences.State = Status::Read;
  EXPECT_FALSE(d.AllMissing());
}

}  // namespace

// The run record's writer and reader, side by side: every key of the file is
// spelled once, in the constants below, and both directions use them.
#include "document/run_record.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace document {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFileKey = "file";
constexpr const char* kFileName = "brevant run record";
constexpr const char* kSchema = "schema";
constexpr const char* kFrom = "from";
constexpr const char* kTo = "to";
constexpr const char* kEndsNow = "endsNow";

constexpr const char* kDay = "day";
constexpr const char* kComplete = "complete";
constexpr const char* kEventTypes = "eventTypes";
constexpr const char* kMissing = "missing";
constexpr const char* kNotRead = "not read";

constexpr const char* kEventType = "eventType";
constexpr const char* kParsers = "parsers";
constexpr const char* kActivity = "activity";
constexpr const char* kUseCases = "useCases";
constexpr const char* kRules = "rules";
constexpr const char* kUnknown = "unknown";

constexpr const char* kRule = "rule";
constexpr const char* kCategory = "category";

std::string Line(const Json& j) {
  // Ill-formed UTF-8 in a name is written as U+FFFD rather than refused.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json Counts(const std::vector<std::string>& types, const std::vector<int64_t>& counts) {
  Json out = Json::object();
  for (size_t i = 0; i < counts.size() && i < types.size(); ++i)
    if (counts[i] != 0) out[types[i]] = counts[i];
  return out;
}

Json SourceValue(const std::vector<std::string>& types, const SourceDay& day) {
  switch (day.State) {
    case SourceDay::Status::Missing: return kMissing;
    case SourceDay::Status::NotRead: return kNotRead;
    case SourceDay::Status::Read: break;
  }
  return Counts(types, day.Counts);
}

Json Texts(const std::vector<std::string>& texts) {
  Json out = Json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

Json TextsOrUnknown(const std::optional<std::vector<std::string>>& texts) {
  return texts ? Texts(*texts) : Json(kUnknown);
}

// Reading: each failure is a text that the caller prefixes with the line.
struct Bad {
  std::string why;
};

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

const Json& Member(const Json& j, const char* key) {
  static const Json kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

std::string Text(const Json& j, const char* key) {
  const Json& v = Member(j, key);
  if (!v.is_string()) throw Bad{Quoted(key) + " is not a text"};
  return v.get<std::string>();
}

std::vector<std::string> TextList(const Json& v, const char* key) {
  if (!v.is_array()) throw Bad{Quoted(key) + " is not a list of texts"};
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const Json& e : v) {
    if (!e.is_string()) throw Bad{Quoted(key) + " is not a list of texts"};
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::optional<std::vector<std::string>> TextListOrUnknown(const Json& j, const char* key) {
  const Json& v = Member(j, key);
  if (v.is_string() && v.get<std::string>() == kUnknown) return std::nullopt;
  return TextList(v, key);
}

bool Flag(const Json& j, const char* key) {
  const Json& v = Member(j, key);
  if (!v.is_boolean()) throw Bad{Quoted(key) + " is not true or false"};
  return v.get<bool>();
}

int64_t Count(const Json& v, const std::string& type) {
  if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max()))
    return v.get<int64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return v.get<int64_t>();
  throw Bad{"the count of \"" + type + "\" is not a whole number from 0"};
}

// "2024-03-01": the form, not the calendar (the writer only writes real days).
bool IsDay(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

// A day's counts as read, by name, before the record's types are known.
using Named = std::map<std::string, int64_t, std::less<>>;
struct ReadDay {
  RunDay day;
  Named total;
  Named sources[3];
};

Named NamedCounts(const Json& v, const char* key) {
  if (!v.is_object()) throw Bad{Quoted(key) + " is not an object of counts"};
  Named out;
  for (const auto& [type, n] : v.items()) out.emplace(type, Count(n, type));
  return out;
}

ReadDay ReadDayLine(const Json& j) {
  ReadDay r;
  r.day.Day = Text(j, kDay);
  if (!IsDay(r.day.Day)) throw Bad{"\"day\" is not a day of the form YYYY-MM-DD"};
  r.day.Complete = Flag(j, kComplete);
  r.total = NamedCounts(Member(j, kEventTypes), kEventTypes);
  for (Source source : kSources) {
    const char* key = SourceKey(source);
    const Json& v = Member(j, key);
    SourceDay& into = r.day.Of(source);
    if (v.is_string() && v.get<std::string>() == kMissing) {
      into.State = SourceDay::Status::Missing;
    } else if (v.is_string() && v.get<std::string>() == kNotRead) {
      into.State = SourceDay::Status::NotRead;
    } else if (v.is_object()) {
      r.sources[int(source)] = NamedCounts(v, key);
    } else {
      throw Bad{Quoted(key) + " is not an object of counts, \"missing\" or \"not read\""};
    }
  }
  return r;
}

EventTypeInfo ReadEventTypeLine(const Json& j) {
  EventTypeInfo e;
  e.EventType = Text(j, kEventType);
  e.Parsers = TextListOrUnknown(j, kParsers);
  const Json& activity = Member(j, kActivity);
  if (activity.is_string()) e.Activity = activity.get<std::string>();
  else if (!activity.is_null()) throw Bad{"\"activity\" is not a text or null"};
  e.UseCases = TextList(Member(j, kUseCases), kUseCases);
  e.Rules = TextList(Member(j, kRules), kRules);
  return e;
}

RuleInfo ReadRuleLine(const Json& j) {
  RuleInfo r;
  r.Name = Text(j, kRule);
  r.Category = Text(j, kCategory);
  r.EventTypes = TextListOrUnknown(j, kEventTypes);
  return r;
}

std::vector<int64_t> Indexed(const Named& counts, const RunRecord& record) {
  std::vector<int64_t> out(record.Types.size(), 0);
  for (const auto& [type, n] : counts) out[size_t(record.IndexOf(type))] = n;
  return out;
}

}  // namespace

std::string RunRecordFileName(const std::string& reportPath) {
  constexpr std::string_view kJson = ".json";
  std::string_view stem = reportPath;
  if (stem.ends_with(kJson)) stem.remove_suffix(kJson.size());
  return std::string(stem) + ".run.jsonl";
}

const char* SourceKey(Source source) {
  switch (source) {
    case Source::Sessions: return "sessions";
    case Source::AssetSequences: return "assetSequences";
    case Source::Events: break;
  }
  return "events";
}

const SourceDay& RunDay::Of(Source source) const {
  switch (source) {
    case Source::Sessions: return Sessions;
    case Source::AssetSequences: return AssetSequences;
    case Source::Events: break;
  }
  return Events;
}

SourceDay& RunDay::Of(Source source) {
  return const_cast<SourceDay&>(static_cast<const RunDay&>(*this).Of(source));
}

bool RunDay::AllMissing() const {
  bool anyMissing = false;
  for (Source source : kSources) {
    const SourceDay& d = Of(source);
    if (d.State == SourceDay::Status::Read) return false;
    anyMissing = anyMissing || d.State == SourceDay::Status::Missing;
  }
  return anyMissing;
}

int RunRecord::IndexOf(std::string_view eventType) const {
  auto it = std::lower_bound(Types.begin(), Types.end(), eventType);
  return it != Types.end() && *it == eventType ? int(it - Types.begin()) : -1;
}

void WriteRunRecord(const RunRecord& record, const std::function<void(std::string_view)>& out) {
  Json head;
  head[kFileKey] = kFileName;
  head[kSchema] = record.Schema;
  head[kFrom] = record.From;
  head[kTo] = record.To;
  head[kEndsNow] = record.EndsNow;
  out(Line(head));
  for (const RunDay& day : record.Days) {
    Json j;
    j[kDay] = day.Day;
    j[kComplete] = day.Complete;
    j[kEventTypes] = Counts(record.Types, day.Counts);
    for (Source source : kSources) j[SourceKey(source)] = SourceValue(record.Types, day.Of(source));
    out(Line(j));
  }
  for (const EventTypeInfo& e : record.EventTypes) {
    Json j;
    j[kEventType] = e.EventType;
    j[kParsers] = TextsOrUnknown(e.Parsers);
    j[kActivity] = e.Activity ? Json(*e.Activity) : Json(nullptr);
    j[kUseCases] = Texts(e.UseCases);
    j[kRules] = Texts(e.Rules);
    out(Line(j));
  }
  for (const RuleInfo& r : record.Rules) {
    Json j;
    j[kRule] = r.Name;
    j[kCategory] = r.Category;
    j[kEventTypes] = TextsOrUnknown(r.EventTypes);
    out(Line(j));
  }
}

errs::Expected<RunRecord, std::string> ParseRunRecord(std::string_view text) {
  RunRecord record;
  std::vector<ReadDay> days;
  std::map<std::string, EventTypeInfo, std::less<>> infos;
  size_t lineNo = 0;
  bool headRead = false;
  try {
    while (!text.empty()) {
      ++lineNo;
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (line.empty()) continue;
      const Json j = Json::parse(line, nullptr, false);
      if (j.is_discarded() || !j.is_object()) throw Bad{"not a JSON object"};
      if (!headRead) {
        const Json& file = Member(j, kFileKey);
        if (!file.is_string() || file.get<std::string>() != kFileName) throw Bad{"not a brevant run record"};
        const Json& schema = Member(j, kSchema);
        if (!schema.is_number_integer() || schema.get<int64_t>() < 1)
          throw Bad{"\"schema\" is not a whole number from 1"};
        if (schema.get<int64_t>() > kRunRecordSchema) {
          throw Bad{"schema " + std::to_string(schema.get<int64_t>()) + " is newer than the " +
                    std::to_string(kRunRecordSchema) + " this program reads"};
        }
        record.Schema = int(schema.get<int64_t>());
        record.From = Text(j, kFrom);
        record.To = Text(j, kTo);
        record.EndsNow = Flag(j, kEndsNow);
        headRead = true;
      } else if (j.contains(kDay)) {
        days.push_back(ReadDayLine(j));
      } else if (j.contains(kEventType)) {
        EventTypeInfo e = ReadEventTypeLine(j);
        std::string name = e.EventType;
        if (!infos.emplace(std::move(name), std::move(e)).second) throw Bad{"an event type listed twice"};
      } else if (j.contains(kRule)) {
        record.Rules.push_back(ReadRuleLine(j));
      }
      // A line of another kind is a newer writer's addition: passed over.
    }
  } catch (const Bad& bad) {
    return errs::Fail("line " + std::to_string(lineNo) + ": " + bad.why);
  } catch (const std::exception& e) {
    return errs::Fail("line " + std::to_string(lineNo) + ": " + e.what());
  }
  if (!headRead) return errs::Fail(std::string("empty: not a brevant run record"));

  // Every name a day counts has its type, listed or not.
  for (const ReadDay& d : days) {
    for (const Named* counts : {&d.total, &d.sources[0], &d.sources[1], &d.sources[2]})
      for (const auto& entry : *counts)
        if (!infos.contains(entry.first))
          infos.emplace(entry.first, EventTypeInfo{entry.first, std::nullopt, std::nullopt, {}, {}});
  }
  record.Types.reserve(infos.size());
  record.EventTypes.reserve(infos.size());
  for (auto& entry : infos) {
    record.Types.push_back(entry.first);
    record.EventTypes.push_back(std::move(entry.second));
  }
  std::sort(days.begin(), days.end(), [](const ReadDay& a, const ReadDay& b) { return a.day.Day < b.day.Day; });
  for (size_t i = 1; i < days.size(); ++i)
    if (days[i].day.Day == days[i - 1].day.Day) return errs::Fail("the day " + days[i].day.Day + " is listed twice");
  record.Days.reserve(days.size());
  for (ReadDay& d : days) {
    d.day.Counts = Indexed(d.total, record);
    for (Source source : kSources) {
      SourceDay& s = d.day.Of(source);
      if (s.State == SourceDay::Status::Read) s.Counts = Indexed(d.sources[int(source)], record);
    }
    record.Days.push_back(std::move(d.day));
  }
  return record;
}

errs::Expected<RunRecord, std::string> ReadRunRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errs::Fail(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return errs::Fail(path + ": cannot be read");
  auto record = ParseRunRecord(text.str());
  if (!record) return errs::Fail(path + ": " + record.error());
  return record;
}

}  // namespace document

// The run record's writer and reader, side by side: every key of the file is
// spelled once, in the constants below, and both directions use them.
#include "document/run_record.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

namespace document {

namespace {

// Lines are written in the documented key order; they are read into the
// map-based type, whose objects take many keys without a linear search each.
using Json = nlohmann::ordered_json;
using Read = nlohmann::json;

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

// Ill-formed UTF-8 in a name is written as U+FFFD rather than refused.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string Line(const Json& j) { return Dump(j) + "\n"; }

// A day's counts, written directly: a day may name hundreds of event types.
std::string Counts(const std::vector<std::string>& types, const std::vector<int64_t>& counts) {
  std::string out = "{";
  for (size_t i = 0; i < counts.size() && i < types.size(); ++i) {
    if (counts[i] == 0) continue;
    if (out.size() > 1) out += ',';
    out += Dump(types[i]);
    out += ':';
    out += std::to_string(counts[i]);
  }
  return out + "}";
}

std::string SourceValue(const std::vector<std::string>& types, const SourceDay& day) {
  switch (day.State) {
    case SourceDay::Status::Missing: return Dump(kMissing);
    case SourceDay::Status::NotRead: return Dump(kNotRead);
    case SourceDay::Status::Read: break;
  }
  return Counts(types, day.Counts);
}

std::string Field(const char* key, const std::string& value, bool first = false) {
  return (first ? "{" : ",") + Dump(key) + ":" + value;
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

const Read& Member(const Read& j, const char* key) {
  static const Read kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

std::string Text(const Read& j, const char* key) {
  const Read& v = Member(j, key);
  if (!v.is_string()) throw Bad{Quoted(key) + " is not a text"};
  return v.get<std::string>();
}

std::vector<std::string> TextList(const Read& v, const char* key) {
  if (!v.is_array()) throw Bad{Quoted(key) + " is not a list of texts"};
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const Read& e : v) {
    if (!e.is_string()) throw Bad{Quoted(key) + " is not a list of texts"};
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::optional<std::vector<std::string>> TextListOrUnknown(const Read& j, const char* key) {
  const Read& v = Member(j, key);
  if (v.is_string() && v.get<std::string>() == kUnknown) return std::nullopt;
  return TextList(v, key);
}

bool Flag(const Read& j, const char* key) {
  const Read& v = Member(j, key);
  if (!v.is_boolean()) throw Bad{Quoted(key) + " is not true or false"};
  return v.get<bool>();
}

int64_t Count(const Read& v, const std::string& type) {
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

// Event types numbered as they first appear; put in byte order at the end.
class Names {
 public:
  uint32_t Id(const std::string& name) {
    auto [it, fresh] = ids_.try_emplace(name, uint32_t(names_.size()));
    if (fresh) names_.push_back(name);
    return it->second;
  }
  bool Has(const std::string& name) const { return ids_.contains(name); }
  const std::vector<std::string>& All() const { return names_; }

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<std::string> names_;
};

// A day's counts as read, by number, before the record's order is known.
using Numbered = std::vector<std::pair<uint32_t, int64_t>>;
struct ReadDay {
  RunDay day;
  Numbered total;
  Numbered sources[3];
};

Numbered NumberedCounts(const Read& v, const char* key, Names& names) {
  if (!v.is_object()) throw Bad{Quoted(key) + " is not an object of counts"};
  Numbered out;
  out.reserve(v.size());
  for (const auto& [type, n] : v.items()) out.emplace_back(names.Id(type), Count(n, type));
  return out;
}

ReadDay ReadDayLine(const Read& j, Names& names) {
  ReadDay r;
  r.day.Day = Text(j, kDay);
  if (!IsDay(r.day.Day)) throw Bad{"\"day\" is not a day of the form YYYY-MM-DD"};
  r.day.Complete = Flag(j, kComplete);
  r.total = NumberedCounts(Member(j, kEventTypes), kEventTypes, names);
  for (Source source : kSources) {
    const char* key = SourceKey(source);
    const Read& v = Member(j, key);
    SourceDay& into = r.day.Of(source);
    if (v.is_string() && v.get<std::string>() == kMissing) {
      into.State = SourceDay::Status::Missing;
    } else if (v.is_string() && v.get<std::string>() == kNotRead) {
      into.State = SourceDay::Status::NotRead;
    } else if (v.is_object()) {
      r.sources[int(source)] = NumberedCounts(v, key, names);
    } else {
      throw Bad{Quoted(key) + " is not an object of counts, \"missing\" or \"not read\""};
    }
  }
  return r;
}

EventTypeInfo ReadEventTypeLine(const Read& j) {
  EventTypeInfo e;
  e.EventType = Text(j, kEventType);
  e.Parsers = TextListOrUnknown(j, kParsers);
  const Read& activity = Member(j, kActivity);
  if (activity.is_string()) e.Activity = activity.get<std::string>();
  else if (!activity.is_null()) throw Bad{"\"activity\" is not a text or null"};
  e.UseCases = TextList(Member(j, kUseCases), kUseCases);
  e.Rules = TextList(Member(j, kRules), kRules);
  return e;
}

RuleInfo ReadRuleLine(const Read& j) {
  RuleInfo r;
  r.Name = Text(j, kRule);
  r.Category = Text(j, kCategory);
  r.EventTypes = TextListOrUnknown(j, kEventTypes);
  return r;
}

// Counts by number into the record's order (`at` maps a number to its index).
std::vector<int64_t> Indexed(const Numbered& counts, const std::vector<uint32_t>& at) {
  std::vector<int64_t> out(at.size(), 0);
  for (const auto& [id, n] : counts) out[at[id]] = n;
  return out;
}

}  // namespace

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
    std::string line = Field(kDay, Dump(day.Day), true);
    line += Field(kComplete, day.Complete ? "true" : "false");
    line += Field(kEventTypes, Counts(record.Types, day.Counts));
    for (Source source : kSources) line += Field(SourceKey(source), SourceValue(record.Types, day.Of(source)));
    out(line + "}\n");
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
  Names names;
  std::vector<std::optional<EventTypeInfo>> infos;  // by number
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
      const Read j = Read::parse(line, nullptr, false);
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
        days.push_back(ReadDayLine(j, names));
      } else if (j.contains(kEventType)) {
        EventTypeInfo e = ReadEventTypeLine(j);
        const uint32_t id = names.Id(e.EventType);
        if (infos.size() <= id) infos.resize(id + 1);
        if (infos[id]) throw Bad{"an event type listed twice"};
        infos[id] = std::move(e);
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

  // Every name a day counts has its type, listed or not (then unknown).
  const std::vector<std::string>& all = names.All();
  infos.resize(all.size());
  std::vector<uint32_t> order(all.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&all](uint32_t a, uint32_t b) { return all[a] < all[b]; });
  std::vector<uint32_t> at(all.size());
  record.Types.reserve(all.size());
  record.EventTypes.reserve(all.size());
  for (uint32_t id : order) {
    at[id] = uint32_t(record.Types.size());
    record.Types.push_back(all[id]);
    record.EventTypes.push_back(infos[id] ? std::move(*infos[id])
                                          : EventTypeInfo{all[id], std::nullopt, std::nullopt, {}, {}});
  }
  std::sort(days.begin(), days.end(), [](const ReadDay& a, const ReadDay& b) { return a.day.Day < b.day.Day; });
  for (size_t i = 1; i < days.size(); ++i)
    if (days[i].day.Day == days[i - 1].day.Day) return errs::Fail("the day " + days[i].day.Day + " is listed twice");
  record.Days.reserve(days.size());
  for (ReadDay& d : days) {
    d.day.Counts = Indexed(d.total, at);
    for (Source source : kSources) {
      SourceDay& s = d.day.Of(source);
      if (s.State == SourceDay::Status::Read) s.Counts = Indexed(d.sources[int(source)], at);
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

// The run record's writer and reader, side by side: each line's fields are
// one table (key, member, kind) that both walk, so every key of the file is
// spelled once.
#include "document/run_record.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "document/fields.h"
#include "document/file_io.h"

namespace document {

namespace {

// The first line's mark, and the words a value takes in place of a list or
// of counts.
constexpr const char* kFileKey = "file";
constexpr const char* kFileName = "brevant run record";
constexpr const char* kMissing = "missing";
constexpr const char* kNotRead = "not read";
constexpr const char* kUnknown = "unknown";
// A day's counts and a rule's event types: one key in two tables.
constexpr const char* kEventTypes = "eventTypes";

}  // namespace

namespace fields {

// How a field of the run record is written and read.
enum class RecordKind {
  Schema,          // a whole number from 1, at most kRunRecordSchema
  Text,
  Flag,            // true or false
  Day,             // "2024-03-01"
  Texts,           // a list of texts
  TextsOrUnknown,  // a list of texts, or "unknown" (none)
  TextOrNull,      // a text, or null (none)
  Counts,          // an object from event type to count (RunRecord::Types' order)
  Source,          // counts, "missing" or "not read"
};

// Each line's fields; a line is told by its first key (after the first
// line, which is marked kFileKey).
template <>
struct Table<RunRecord> {
  using K = RecordKind;
  static constexpr auto kFields =
      std::tuple{F("schema", &RunRecord::Schema, K::Schema), F("from", &RunRecord::From, K::Text),
                 F("to", &RunRecord::To, K::Text), F("endsNow", &RunRecord::EndsNow, K::Flag)};
};

template <>
struct Table<RunDay> {
  using K = RecordKind;
  static constexpr auto kFields = std::tuple{
      F("day", &RunDay::Day, K::Day),
      F("complete", &RunDay::Complete, K::Flag),
      F(kEventTypes, &RunDay::Counts, K::Counts),
      F("sessions", &RunDay::Sessions, K::Source),
      F("assetSequences", &RunDay::AssetSequences, K::Source),
      F("events", &RunDay::Events, K::Source)};
};

template <>
struct Table<EventTypeInfo> {
  using E = EventTypeInfo;
  using K = RecordKind;
  static constexpr auto kFields = std::tuple{
      F("eventType", &E::EventType, K::Text), F("parsers", &E::Parsers, K::TextsOrUnknown),
      F("activity", &E::Activity, K::TextOrNull), F("useCases", &E::UseCases, K::Texts),
      F("rules", &E::Rules, K::Texts)};
};

template <>
struct Table<RuleInfo> {
  using K = RecordKind;
  static constexpr auto kFields =
      std::tuple{F("rule", &RuleInfo::Name, K::Text), F("category", &RuleInfo::Category, K::Text),
                 F(kEventTypes, &RuleInfo::EventTypes, K::TextsOrUnknown)};
};

}  // namespace fields

namespace {

using fields::ForEachField;
using Kind = fields::RecordKind;
template <class Row, class T>
using Field = fields::Field<Row, T, Kind>;

// Lines are read into the map-based type, whose objects take many keys
// without a linear search each.
using Read = nlohmann::json;
using Json = nlohmann::ordered_json;

template <class Row>
constexpr const char* FirstKey() {
  return std::get<0>(fields::Table<Row>::kFields).Key;
}

// The member each source's counts are kept in, in kSources' order.
constexpr SourceDay RunDay::*kSourceMembers[] = {&RunDay::Sessions, &RunDay::AssetSequences, &RunDay::Events};

// Ill-formed UTF-8 in a name is written as U+FFFD rather than refused.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Writing: each line is "{" and its fields' "key":value, "," between them,
// and "}", as the JSON library writes an object.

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

Json Texts(const std::vector<std::string>& texts) {
  Json out = Json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

// The text of a value; `types` names the record's counts.
std::string Value(int v, const std::vector<std::string>&) { return std::to_string(v); }
std::string Value(bool v, const std::vector<std::string>&) { return v ? "true" : "false"; }
std::string Value(const std::string& v, const std::vector<std::string>&) { return Dump(v); }
std::string Value(const std::vector<std::string>& v, const std::vector<std::string>&) { return Dump(Texts(v)); }
std::string Value(const std::optional<std::vector<std::string>>& v, const std::vector<std::string>&) {
  return v ? Dump(Texts(*v)) : Dump(kUnknown);
}
std::string Value(const std::optional<std::string>& v, const std::vector<std::string>&) {
  return v ? Dump(*v) : "null";
}
std::string Value(const std::vector<int64_t>& counts, const std::vector<std::string>& types) {
  return Counts(types, counts);
}
std::string Value(const SourceDay& day, const std::vector<std::string>& types) {
  switch (day.State) {
    case SourceDay::Status::Missing: return Dump(kMissing);
    case SourceDay::Status::NotRead: return Dump(kNotRead);
    case SourceDay::Status::Read: break;
  }
  return Counts(types, day.Counts);
}

// The line of `row`, after `first` (the first line's mark) when given.
template <class Row>
std::string Line(const Row& row, const std::vector<std::string>& types, const std::string& first = "") {
  std::string line = "{" + first;
  ForEachField<Row>([&](const auto& f) {
    if (line.size() > 1) line += ',';
    line += Dump(f.Key);
    line += ':';
    line += Value(row.*f.Member, types);
  });
  return line + "}\n";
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
  const std::vector<std::string>& All() const { return names_; }

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<std::string> names_;
};

// A day's counts as read, by number, before the record's order is known,
// each with the member it goes into.
using Numbered = std::vector<std::pair<uint32_t, int64_t>>;
struct ReadDay {
  RunDay day;
  std::vector<std::pair<std::vector<int64_t> RunDay::*, Numbered>> counts;
  std::vector<std::pair<SourceDay RunDay::*, Numbered>> sources;
};

Numbered NumberedCounts(const Read& v, const char* key, Names& names) {
  if (!v.is_object()) throw Bad{Quoted(key) + " is not an object of counts"};
  Numbered out;
  out.reserve(v.size());
  for (const auto& [type, n] : v.items()) out.emplace_back(names.Id(type), Count(n, type));
  return out;
}

// What reading a line needs besides the line: the event types' numbers, and
// for a day the counts it leaves to be put in order.
struct Reading {
  Names& names;
  ReadDay* day = nullptr;
};

template <class Row>
void Decode(const Read& v, const Field<Row, int>& f, Row& row, Reading&) {
  if (!v.is_number_integer() || v.get<int64_t>() < 1) throw Bad{Quoted(f.Key) + " is not a whole number from 1"};
  if (v.get<int64_t>() > kRunRecordSchema) {
    throw Bad{"schema " + std::to_string(v.get<int64_t>()) + " is newer than the " +
              std::to_string(kRunRecordSchema) + " this program reads"};
  }
  row.*f.Member = int(v.get<int64_t>());
}
template <class Row>
void Decode(const Read& v, const Field<Row, bool>& f, Row& row, Reading&) {
  if (!v.is_boolean()) throw Bad{Quoted(f.Key) + " is not true or false"};
  row.*f.Member = v.get<bool>();
}
template <class Row>
void Decode(const Read& v, const Field<Row, std::string>& f, Row& row, Reading&) {
  if (!v.is_string()) throw Bad{Quoted(f.Key) + " is not a text"};
  row.*f.Member = v.get<std::string>();
  if (f.What == Kind::Day && !IsDay(row.*f.Member))
    throw Bad{Quoted(f.Key) + " is not a day of the form YYYY-MM-DD"};
}
template <class Row>
void Decode(const Read& v, const Field<Row, std::vector<std::string>>& f, Row& row, Reading&) {
  row.*f.Member = TextList(v, f.Key);
}
template <class Row>
void Decode(const Read& v, const Field<Row, std::optional<std::vector<std::string>>>& f, Row& row, Reading&) {
  if (v.is_string() && v.get<std::string>() == kUnknown) row.*f.Member = std::nullopt;
  else row.*f.Member = TextList(v, f.Key);
}
template <class Row>
void Decode(const Read& v, const Field<Row, std::optional<std::string>>& f, Row& row, Reading&) {
  if (v.is_string()) row.*f.Member = v.get<std::string>();
  else if (v.is_null()) row.*f.Member = std::nullopt;
  else throw Bad{Quoted(f.Key) + " is not a text or null"};
}
void Decode(const Read& v, const Field<RunDay, std::vector<int64_t>>& f, RunDay&, Reading& r) {
  r.day->counts.emplace_back(f.Member, NumberedCounts(v, f.Key, r.names));
}
void Decode(const Read& v, const Field<RunDay, SourceDay>& f, RunDay& day, Reading& r) {
  SourceDay& into = day.*f.Member;
  if (v.is_string() && v.get<std::string>() == kMissing) {
    into.State = SourceDay::Status::Missing;
  } else if (v.is_string() && v.get<std::string>() == kNotRead) {
    into.State = SourceDay::Status::NotRead;
  } else if (v.is_object()) {
    r.day->sources.emplace_back(f.Member, NumberedCounts(v, f.Key, r.names));
  } else {
    throw Bad{Quoted(f.Key) + " is not an object of counts, \"" + kMissing + "\" or \"" + kNotRead + "\""};
  }
}

template <class Row>
void ReadLine(const Read& j, Row& row, Reading& reading) {
  ForEachField<Row>([&](const auto& f) { Decode(Member(j, f.Key), f, row, reading); });
}

// Counts by number into the record's order (`at` maps a number to its index).
std::vector<int64_t> Indexed(const Numbered& counts, const std::vector<uint32_t>& at) {
  std::vector<int64_t> out(at.size(), 0);
  for (const auto& [id, n] : counts) out[at[id]] = n;
  return out;
}

}  // namespace

const char* SourceKey(Source source) {
  const char* key = "";
  ForEachField<RunDay>([&](const auto& f) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f)>, Field<RunDay, SourceDay>>)
      if (f.Member == kSourceMembers[int(source)]) key = f.Key;
  });
  return key;
}

const SourceDay& RunDay::Of(Source source) const { return this->*kSourceMembers[int(source)]; }

SourceDay& RunDay::Of(Source source) { return this->*kSourceMembers[int(source)]; }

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
  const std::vector<std::string>& types = record.Types;
  out(Line(record, types, Dump(kFileKey) + ":" + Dump(kFileName)));
  for (const RunDay& day : record.Days) out(Line(day, types));
  for (const EventTypeInfo& e : record.EventTypes) out(Line(e, types));
  for (const RuleInfo& r : record.Rules) out(Line(r, types));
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
      Reading reading{names};
      if (!headRead) {
        const Read& file = Member(j, kFileKey);
        if (!file.is_string() || file.get<std::string>() != kFileName) throw Bad{"not a brevant run record"};
        ReadLine(j, record, reading);
        headRead = true;
      } else if (j.contains(FirstKey<RunDay>())) {
        reading.day = &days.emplace_back();
        ReadLine(j, reading.day->day, reading);
      } else if (j.contains(FirstKey<EventTypeInfo>())) {
        EventTypeInfo e;
        ReadLine(j, e, reading);
        const uint32_t id = names.Id(e.EventType);
        if (infos.size() <= id) infos.resize(id + 1);
        if (infos[id]) throw Bad{"an event type listed twice"};
        infos[id] = std::move(e);
      } else if (j.contains(FirstKey<RuleInfo>())) {
        ReadLine(j, record.Rules.emplace_back(), reading);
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
    for (const auto& [member, counts] : d.counts) d.day.*member = Indexed(counts, at);
    for (const auto& [member, counts] : d.sources) (d.day.*member).Counts = Indexed(counts, at);
    record.Days.push_back(std::move(d.day));
  }
  return record;
}

errs::Expected<RunRecord, std::string> ReadRunRecord(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text) return errs::Fail(path + ": cannot be read");
  auto record = ParseRunRecord(*text);
  if (!record) return errs::Fail(path + ": " + record.error());
  return record;
}

errs::Expected<std::optional<RunRecord>, std::string> ReadRunRecordBeside(const std::string& reportPath) {
  const std::string path = RunRecordFileName(reportPath);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::optional<RunRecord>{};
  auto record = ReadRunRecord(path);
  if (!record) return errs::Fail(record.error());
  return std::optional<RunRecord>(std::move(*record));
}

}  // namespace document

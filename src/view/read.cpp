// Reading a report file. The JSON library parses; this file only walks the
// document and says where it does not fit, by the path of the field.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "view/report.h"

namespace view {

namespace {

using nlohmann::json;

// Thrown while walking: the path of the field and what it should have been.
struct Refusal {
  std::string text;
};

// Builds the whole message that Parse later puts after "not a report: ". A path and a complaint
// join with a colon: path "metadata.timeRange[1]" and "expected a text" give
// "metadata.timeRange[1]: expected a text". An empty path means the document root, and then the
// complaint stands alone.
[[noreturn]] void Refuse(const std::string& path, std::string_view what) {
  throw Refusal{path.empty() ? std::string(what) : fmt::format("{}: {}", path, what)};
}

// Joins a key to its parent's path with a dot, with no dot at the root: Member("", "metadata") is
// "metadata", and Member("metadata", "timeRange") is "metadata.timeRange".
std::string Member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

// Appends the index in brackets. The callers pass a path built by Member from a named key, so the
// result never starts with a bracket.
std::string Element(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

// Hands back the same value so the check can wrap a lookup in place, as in Object(Field(...),
// path).
const json& Object(const json& v, const std::string& path) {
  if (!v.is_object()) Refuse(path, "expected an object");
  return v;
}

// The path passed in is the parent's. When the key is absent, the refusal names the key itself,
// for example "generalStatistics.notables: missing".
const json& Field(const json& obj, std::string_view key, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) Refuse(Member(path, key), "missing");
  return *it;
}

// Each typed reader checks the JSON type before get, so get never sees a value of the wrong type.
std::string Text(const json& obj, std::string_view key, const std::string& path) {
  const json& v = Field(obj, key, path);
  if (!v.is_string()) Refuse(Member(path, key), "expected a text");
  return v.get<std::string>();
}

bool Flag(const json& obj, std::string_view key, const std::string& path) {
  const json& v = Field(obj, key, path);
  if (!v.is_boolean()) Refuse(Member(path, key), "expected true or false");
  return v.get<bool>();
}

double Number(const json& obj, std::string_view key, const std::string& path) {
  const json& v = Field(obj, key, path);
  // Integers pass too and are converted to double, so very large integers can lose their lowest
  // digits here.
  if (!v.is_number()) Refuse(Member(path, key), "expected a number");
  return v.get<double>();
}

// Counts: any JSON number that is whole (3, 3.0, 3e0) and fits 64 bits.
int64_t Count(const json& obj, std::string_view key, const std::string& path) {
  const json& v = Field(obj, key, path);
  // The library reports unsigned values as integers as well, so unsigned values are excluded here
  // and handled separately below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    // The parser stores non-negative integers above the int64 maximum as unsigned. For example,
    // 9223372036854775808 takes this branch and is refused.
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      Refuse(Member(path, key), "number out of range");
    return int64_t(v.get<uint64_t>());
  }
  // Only floating-point values and non-numbers are left at this point.
  if (!v.is_number()) Refuse(Member(path, key), "expected a number");
  const double d = v.get<double>();
  // 3.5 is refused, while 3.0 and 3e0 pass on to the range check.
  if (d != std::trunc(d)) Refuse(Member(path, key), "expected a whole number");
  // 2^63 is exactly representable; everything below it converts exactly.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    Refuse(Member(path, key), "number out of range");
  // The range check above guarantees an exact conversion: 3e0 becomes 3.
  return int64_t(d);
}

// The element type comes from readRow's return type. Each element must be an object, and its path
// is built as "riskStatistics[2]", then "riskStatistics[2].events[0]" one level deeper.
template <class F>
auto List(const json& obj, std::string_view key, const std::string& path, F readRow) {
  const json& v = Field(obj, key, path);
  const std::string at = Member(path, key);
  if (!v.is_array()) Refuse(at, "expected a list");
  // decltype does not evaluate readRow; the call only names the row type.
  std::vector<decltype(readRow(v, at))> rows;
  rows.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string p = Element(at, i);
    rows.push_back(readRow(Object(v[i], p), p));
  }
  return rows;
}

// The units brevant writes, and the smaller and larger ones of the same
// decimal family, in bytes.
constexpr struct {
  // Matched by exact, case-sensitive comparison: "KB" and "mb" are not units.
  std::string_view unit;
  // Bytes per unit; each step is a factor of 1000.
  double bytes;
} kUnits[] = {{"B", 1}, {"kB", 1e3}, {"MB", 1e6}, {"GB", 1e9}, {"TB", 1e12}, {"PB", 1e15}};

// Returns a pointer into the static table, or nullptr for an unknown unit. ReadStats treats
// nullptr as a refusal, and VolumeBytes treats it as zero.
const double* UnitBytes(std::string_view unit) {
  for (const auto& u : kUnits)
    if (u.unit == unit) return &u.bytes;
  return nullptr;
}

// Fields are read in this order, so when several are wrong, the first one listed is the one
// reported. The keys totalEntities and monitoredEntities fill TotalAssets and MonitoredAssets.
document::Stats ReadStats(const json& g, const std::string& p) {
  document::Stats s;
  s.TotalEvents = Count(g, "totalEvents", p);
  s.TotalUsers = Count(g, "totalUsers", p);
  s.MonitoredUsers = Count(g, "monitoredUsers", p);
  s.TimelineCount = Count(g, "timelineCount", p);
  s.Notables = Count(g, "notables", p);
  s.TotalAssets = Count(g, "totalEntities", p);
  s.MonitoredAssets = Count(g, "monitoredEntities", p);
  const std::string vp = Member(p, "totalVolume");
  const json& v = Object(Field(g, "totalVolume", p), vp);
  s.TotalVolume.Unit = Text(v, "unit", vp);
  // The unit is checked before the value is read, so an unknown unit is reported even when "value"
  // is also missing.
  if (!UnitBytes(s.TotalVolume.Unit))
    Refuse(Member(vp, "unit"), fmt::format("unknown unit \"{}\"", s.TotalVolume.Unit));
  s.TotalVolume.Value = Number(v, "value", vp);
  return s;
}

document::Metadata ReadMetadata(const json& m, const std::string& p) {
  document::Metadata md;
  const std::string tp = Member(p, "timeRange");
  const json& range = Field(m, "timeRange", p);
  // Only the shape is checked here: exactly two entries, both texts. The dates themselves are not
  // parsed.
  if (!range.is_array() || range.size() != 2) Refuse(tp, "expected a list of two dates");
  for (size_t i = 0; i < 2; ++i)
    if (!range[i].is_string()) Refuse(Element(tp, i), "expected a text");
  md.TimeRange = {range[0].get<std::string>(), range[1].get<std::string>()};
  md.CustomerName = Text(m, "customerName", p);
  return md;
}

document::PopulationOfInterest ReadPopulation(const json& r, const std::string& p) {
  // The elements of a braced list are evaluated left to right, so the first bad field, in the
  // order written, is the one reported.
  return document::PopulationOfInterest{Text(r, "popType", p), Text(r, "name", p),     Count(r, "active", p),
                    Count(r, "monitored", p), Count(r, "count", p), Number(r, "coverage", p)};
}

document::AppUsers ReadAppUsers(const json& r, const std::string& p) {
  return document::AppUsers{Text(r, "name", p), Count(r, "count", p)};
}

document::ActivityUseCaseMetric ReadMetric(const json& r, const std::string& p) {
  return document::ActivityUseCaseMetric{Text(r, "id", p), Count(r, "count", p), Text(r, "name", p)};
}

document::RiskStatEvent ReadRiskEvent(const json& r, const std::string& p) {
  return document::RiskStatEvent{Text(r, "id", p), Text(r, "display", p), Flag(r, "checked", p)};
}

document::RiskStat ReadRiskStat(const json& r, const std::string& p) {
  // Events starts empty and is filled by the next line.
  document::RiskStat s{Text(r, "id", p), Text(r, "display", p), Number(r, "coverage", p),
             Count(r, "count", p), {}};
  s.Events = List(r, "events", p, ReadRiskEvent);
  return s;
}

// Only the named keys are looked up, so extra keys in the document are ignored. The sections are
// read in this order, which decides which fault is reported first.
Report ReadDocument(const json& doc) {
  Object(doc, "");
  Report r;
  r.Stats = ReadStats(Object(Field(doc, "generalStatistics", ""), "generalStatistics"),
                      "generalStatistics");
  r.Metadata = ReadMetadata(Object(Field(doc, "metadata", ""), "metadata"), "metadata");
  r.PopulationsOfInterest = List(doc, "populationsOfInterest", "", ReadPopulation);
  r.ApplicationUserCounts = List(doc, "applicationUserCounts", "", ReadAppUsers);
  r.ActivityUseCaseMetrics = List(doc, "activityUseCaseMetrics", "", ReadMetric);
  r.RiskStatistics = List(doc, "riskStatistics", "", ReadRiskStat);
  return r;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(const json::exception& e) {
  std::string_view what = e.what();
  // Removes everything up to and including the first "] ", but only when the message starts with
  // "["; any other message is kept whole.
  if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos)
    what.remove_prefix(close + 2);
  return std::string(what);
}

}  // namespace

// Uses two separate try blocks: one for the library's own errors, the other for Refusal from the
// walk. Their prefixes ("not JSON", "unreadable JSON", "not a report") tell the three failures
// apart.
errs::Expected<Report, std::string> Parse(std::string_view text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return errs::Fail("not JSON: " + ParseMessage(e));
  } catch (const json::exception& e) {
    // Valid JSON the library cannot hold, such as 1e400.
    return errs::Fail("unreadable JSON: " + ParseMessage(e));
  }
  try {
    return ReadDocument(doc);
  } catch (const Refusal& r) {
    return errs::Fail("not a report: " + r.text);
  }
}

errs::Expected<Report, std::string> ReadReport(const std::string& path) {
  auto text = ReadWholeFile(path);
  // Both failures are prefixed with the file's path, for example "r.json: not a report: metadata:
  // missing".
  if (!text) return errs::Fail(fmt::format("{}: cannot read: {}", path, text.error()));
  auto report = Parse(*text);
  if (!report) return errs::Fail(fmt::format("{}: {}", path, report.error()));
  return report;
}

errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path) {
  // The fclose deleter closes the file on every return path. Binary mode keeps the bytes exactly
  // as stored.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return errs::Fail(std::strerror(errno));
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) return errs::Fail(std::strerror(errno));
  return text;
}

double VolumeBytes(const document::VolumeDisplay& volume) {
  const double* bytes = UnitBytes(volume.Unit);
  // An unknown unit yields 0, not a failure. Example: value 2.5 with unit "GB" gives 2.5 × 1e9 =
  // 2.5e9 bytes.
  return bytes ? volume.Value * *bytes : 0;
}

}  // namespace view

// The report's writer and reader, both walking the field tables. The JSON
// library parses; the reader only walks the document and says where it does
// not fit, by the path of the field.
#include "document/report_json.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "document/file_io.h"
#include "document/json_text.h"
#include "document/report_fields.h"
#include "document/volume.h"

namespace document {

namespace {

using Kind = fields::ReportKind;
using Json = nlohmann::json;

// Each table row's kind must match its member's type (Holds), so a mismatched row fails the build.
static_assert(fields::KindsFit<VolumeDisplay>() && fields::KindsFit<Stats>() && fields::KindsFit<Metadata>() &&
              fields::KindsFit<PopulationOfInterest>() && fields::KindsFit<AppUsers>() &&
              fields::KindsFit<ActivityUseCaseMetric>() && fields::KindsFit<RiskStatEvent>() &&
              fields::KindsFit<RiskStat>() && fields::KindsFit<Report>());

// Writing.

template <class Row>
void EncodeRow(json::Writer& w, const Row& row);

void EncodeValue(json::Writer& w, int64_t v) { w.Int(v); }
void EncodeValue(json::Writer& w, double v) { w.Float(v); }
void EncodeValue(json::Writer& w, bool v) { w.Bool(v); }
void EncodeValue(json::Writer& w, const std::string& v) { w.String(v); }
// As a non-template, this is preferred over the vector<Row> template for date lists.
void EncodeValue(json::Writer& w, const std::vector<std::string>& v) {
  w.OpenArray();
  for (const std::string& text : v) w.String(text);
  w.CloseArray();
}
template <class Row>
void EncodeValue(json::Writer& w, const std::vector<Row>& rows) {
  w.OpenArray();
  for (const Row& row : rows) EncodeRow(w, row);
  w.CloseArray();
}
// The catch-all for Record members. It is reached only by types that no overload above matches.
template <class Row>
void EncodeValue(json::Writer& w, const Row& row) {
  EncodeRow(w, row);
}

// Keys are written in table order, which is the order the report holds them.
template <class Row>
void EncodeRow(json::Writer& w, const Row& row) {
  w.OpenObject();
  fields::ForEachField<Row>([&](const auto& f) {
    w.Key(f.Key);
    EncodeValue(w, row.*f.Member);
  });
  w.CloseObject();
}

// Reading. A field's path is made only when it is refused, or when the
// field holds fields of its own.

struct Refusal {
  // Thrown from any depth of the walk and caught only in ParseReport, which turns it into the
  // refusal.
  std::string text;
};

// "riskStatistics[3]" + "coverage".
struct Place {
  // This holds a reference, so a Place must not outlive the path string; in DecodeRow that string
  // is the call's parameter.
  const std::string& path;
  std::string_view key;

  // A top-level key has no prefix ("metadata"), and a nested one is dotted
  // ("generalStatistics.totalVolume.unit").
  std::string Text() const { return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key); }
};

// With an empty path only the message is given, as when the document itself is not an object.
[[noreturn]] void Refuse(const std::string& path, std::string_view what) {
  throw Refusal{path.empty() ? std::string(what) : fmt::format("{}: {}", path, what)};
}

std::string Element(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

const Json& Object(const Json& v, const std::string& path) {
  if (!v.is_object()) Refuse(path, "expected an object");
  return v;
}

// Counts: any JSON number that is whole (3, 3.0, 3e0) and fits 64 bits.
int64_t ReadCount(const Json& v, const Place& at) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) Refuse(at.Text(), "number out of range");
    return int64_t(v.get<uint64_t>());
  }
  if (!v.is_number()) Refuse(at.Text(), "expected a number");
  // Whole floating-point values are accepted (3.0 and 3e0 read as 3). A value such as 3.5 is
  // refused.
  const double d = v.get<double>();
  if (d != std::trunc(d)) Refuse(at.Text(), "expected a whole number");
  // 2^63 is exactly representable; everything below it converts exactly.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) Refuse(at.Text(), "number out of range");
  return int64_t(d);
}

double ReadNumber(const Json& v, const Place& at) {
  if (!v.is_number()) Refuse(at.Text(), "expected a number");
  return v.get<double>();
}

std::string ReadText(const Json& v, const Place& at) {
  if (!v.is_string()) Refuse(at.Text(), "expected a text");
  return v.get<std::string>();
}

bool ReadFlag(const Json& v, const Place& at) {
  if (!v.is_boolean()) Refuse(at.Text(), "expected true or false");
  return v.get<bool>();
}

template <class Row>
Row DecodeRow(const Json& v, const std::string& path);

void DecodeValue(const Json& v, const Place& at, Kind, int64_t& into) { into = ReadCount(v, at); }
void DecodeValue(const Json& v, const Place& at, Kind, double& into) { into = ReadNumber(v, at); }
void DecodeValue(const Json& v, const Place& at, Kind, bool& into) { into = ReadFlag(v, at); }
void DecodeValue(const Json& v, const Place& at, Kind kind, std::string& into) {
  into = ReadText(v, at);
  // Unit is the only text kind checked against a list of values.
  if (kind == Kind::Unit && !FindVolumeUnit(into)) Refuse(at.Text(), fmt::format("unknown unit \"{}\"", into));
}
void DecodeValue(const Json& v, const Place& at, Kind, std::vector<std::string>& into) {
  // Kind::Dates, the one list of texts.
  if (!v.is_array() || v.size() != 2) Refuse(at.Text(), "expected a list of two dates");
  for (size_t i = 0; i < 2; ++i)
    if (!v[i].is_string()) Refuse(Element(at.Text(), i), "expected a text");
  into = {v[0].get<std::string>(), v[1].get<std::string>()};
}
template <class Row>
void DecodeValue(const Json& v, const Place& at, Kind, std::vector<Row>& into) {
  const std::string path = at.Text();
  if (!v.is_array()) Refuse(path, "expected a list");
  // Clearing means the target holds only the rows decoded here.
  into.clear();
  into.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) into.push_back(DecodeRow<Row>(v[i], Element(path, i)));
}
template <class Row>
void DecodeValue(const Json& v, const Place& at, Kind, Row& into) {
  into = DecodeRow<Row>(v, at.Text());
}

template <class Row>
Row DecodeRow(const Json& v, const std::string& path) {
  // Only checks; the returned reference is not needed.
  Object(v, path);
  Row row;
  fields::ForEachField<Row>([&](const auto& f) {
    const Place at{path, f.Key};
    // Keys the table does not name are ignored. Fields are checked in table order, so the first
    // missing or wrong one in that order is reported, as in "generalStatistics.totalUsers:
    // missing".
    auto it = v.find(f.Key);
    if (it == v.end()) Refuse(at.Text(), "missing");
    DecodeValue(*it, at, f.What, row.*f.Member);
  });
  return row;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(const Json::exception& e) {
  std::string_view what = e.what();
  // The message is left as it is when it does not start with a bracketed tag.
  if (auto close = what.find("] "); what.starts_with("[") && close != std::string_view::npos)
    what.remove_prefix(close + 2);
  return std::string(what);
}

}  // namespace

// The writer puts null for a non-finite number and remembers the first one. The whole report is
// then refused with that text, as in "unsupported value: NaN".
errs::Expected<std::string, std::string> EncodeReport(const Report& report) {
  json::Writer w;
  EncodeRow(w, report);
  if (w.error()) return errs::Fail(*w.error());
  return std::move(w.text());
}

errs::Expected<Report, std::string> ParseReport(std::string_view text) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    return errs::Fail("not JSON: " + ParseMessage(e));
  } catch (const Json::exception& e) {
    // Valid JSON the library cannot hold, such as 1e400.
    return errs::Fail("unreadable JSON: " + ParseMessage(e));
  }
  try {
    // The root has an empty path, so its fields' paths are bare keys.
    return DecodeRow<Report>(doc, "");
  } catch (const Refusal& r) {
    return errs::Fail("not a report: " + r.text);
  }
}

errs::Expected<Report, std::string> ReadReport(const std::string& path) {
  auto text = ReadWholeFile(path);
  // The read refusal and the parse refusal both name the file.
  if (!text) return errs::Fail(fmt::format("{}: cannot read: {}", path, text.error()));
  auto report = ParseReport(*text);
  if (!report) return errs::Fail(fmt::format("{}: {}", path, report.error()));
  return report;
}

}  // namespace document

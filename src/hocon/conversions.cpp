#include "hocon/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <re2/re2.h>

#include "hocon/error.h"

namespace hocon {

namespace {

[[noreturn]] void numberError(const std::string& text, const char* why) {
  throw Error("parsing \"" + text + "\": " + why);
}

// Splits an optional sign off; from_chars takes no "+".
std::string_view unsigned_part(const std::string& text, bool& negative) {
  std::string_view s = text;
  negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  return s;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

template <class T>
std::vector<T> convertList(const HoconValue& v, T (HoconValue::*convert)() const) {
  std::vector<T> out;
  auto elements = v.GetArray();
  if (!elements) return out;
  out.reserve(elements->size());
  for (const HoconValue* e : *elements) out.push_back((e->*convert)());
  return out;
}

}  // namespace

int64_t ParseInt(const std::string& text, int bits) {
  bool negative;
  std::string_view digits = unsigned_part(text, negative);
  if (!allDigits(digits)) numberError(text, "invalid syntax");
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const uint64_t limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || magnitude > limit) {
    numberError(text, "value out of range");
  }
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

uint64_t ParseUint(const std::string& text, int bits) {
  if (!allDigits(text)) numberError(text, "invalid syntax");
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const uint64_t limit = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
  if (ec != std::errc() || ptr != text.data() + text.size() || value > limit) {
    numberError(text, "value out of range");
  }
  return value;
}

double ParseFloat(const std::string& text, int bits) {
  bool negative;
  std::string_view s = unsigned_part(text, negative);
  // Only decimal notation: digits, an optional fraction and exponent (or the
  // words inf, infinity and nan that the standard conversion knows).
  if (s.empty() || s[0] == '+' || s[0] == '-') numberError(text, "invalid syntax");
  double value = 0;
  std::from_chars_result r;
  if (bits == 32) {
    float f = 0;
    r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    value = f;
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) numberError(text, "value out of range");
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) numberError(text, "invalid syntax");
  return negative ? -value : value;
}

std::pair<std::map<std::string, std::string>, bool> findStringSubmatchMap(const std::string& s,
                                                                          const std::string& exp) {
  RE2 re(exp);
  if (!re.ok()) throw Error("invalid regular expression: " + exp);
  return findStringSubmatchMap(s, re);
}

std::pair<std::map<std::string, std::string>, bool> findStringSubmatchMap(const std::string& s, const RE2& re) {
  const int n = re.NumberOfCapturingGroups();
  std::vector<re2::StringPiece> groups(n + 1);
  if (!re.Match(s, 0, s.size(), RE2::UNANCHORED, groups.data(), n + 1)) return {{}, false};
  std::map<std::string, std::string> out;
  for (const auto& [name, index] : re.NamedCapturingGroups()) {
    const re2::StringPiece g = groups[index];
    out[name] = g.data() ? std::string(g.data(), g.size()) : std::string();
  }
  return {out, true};
}

double parsePositiveValue(const std::string& v) {
  const double value = ParseFloat(v, 64);
  if (value < 0) throw Error("Expected a positive value instead of " + v);
  return value;
}

bool HoconValue::GetBoolean() const {
  const std::string text = GetString();
  if (text == "true" || text == "on") return true;
  if (text == "false" || text == "off") return false;
  throw Error("Unknown boolean format: " + text);
}

int64_t HoconValue::GetInt64() const { return ParseInt(GetString(), 64); }
int32_t HoconValue::GetInt32() const { return static_cast<int32_t>(ParseInt(GetString(), 32)); }
uint8_t HoconValue::GetByte() const { return static_cast<uint8_t>(ParseUint(GetString(), 8)); }
double HoconValue::GetFloat64() const { return ParseFloat(GetString(), 64); }
float HoconValue::GetFloat32() const { return static_cast<float>(ParseFloat(GetString(), 32)); }

std::vector<std::string> HoconValue::GetStringList() const { return convertList(*this, &HoconValue::GetString); }
std::vector<bool> HoconValue::GetBooleanList() const { return convertList(*this, &HoconValue::GetBoolean); }
std::vector<int32_t> HoconValue::GetInt32List() const { return convertList(*this, &HoconValue::GetInt32); }
std::vector<int64_t> HoconValue::GetInt64List() const { return convertList(*this, &HoconValue::GetInt64); }
std::vector<uint8_t> HoconValue::GetByteList() const { return convertList(*this, &HoconValue::GetByte); }
std::vector<float> HoconValue::GetFloat32List() const { return convertList(*this, &HoconValue::GetFloat32); }
std::vector<double> HoconValue::GetFloat64List() const { return convertList(*this, &HoconValue::GetFloat64); }

}  // namespace hocon

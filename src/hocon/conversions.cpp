#include "hocon/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <re2/re2.h>

namespace hocon {

namespace {

Error numberError(const std::string& text, const char* why) { return Error{"parsing \"" + text + "\": " + why}; }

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

// The value's text read by convert.
template <class T, class F>
Result<T> fromText(const HoconValue& v, F convert) {
  auto text = v.TryGetString();
  if (!text) return text.error();
  return convert(*text);
}

template <class T>
Result<std::vector<T>> convertList(const HoconValue& v, Result<T> (HoconValue::*convert)() const) {
  auto elements = v.TryGetArray();
  if (!elements) return elements.error();
  std::vector<T> out;
  if (!*elements) return out;
  out.reserve((*elements)->size());
  for (const HoconValue* e : **elements) {
    auto one = (e->*convert)();
    if (!one) return one.error();
    out.push_back(*one);
  }
  return out;
}

}  // namespace

Result<int64_t> ParseInt(const std::string& text, int bits) {
  bool negative;
  std::string_view digits = unsigned_part(text, negative);
  if (!allDigits(digits)) return numberError(text, "invalid syntax");
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const uint64_t limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || magnitude > limit) {
    return numberError(text, "value out of range");
  }
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

Result<uint64_t> ParseUint(const std::string& text, int bits) {
  if (!allDigits(text)) return numberError(text, "invalid syntax");
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const uint64_t limit = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
  if (ec != std::errc() || ptr != text.data() + text.size() || value > limit) {
    return numberError(text, "value out of range");
  }
  return value;
}

Result<double> ParseFloat(const std::string& text, int bits) {
  bool negative;
  std::string_view s = unsigned_part(text, negative);
  // Only decimal notation: digits, an optional fraction and exponent (or the
  // words inf, infinity and nan that the standard conversion knows).
  if (s.empty() || s[0] == '+' || s[0] == '-') return numberError(text, "invalid syntax");
  double value = 0;
  std::from_chars_result r;
  if (bits == 32) {
    float f = 0;
    r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    value = f;
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) return numberError(text, "value out of range");
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return numberError(text, "invalid syntax");
  return negative ? -value : value;
}

Result<std::pair<std::map<std::string, std::string>, bool>> findStringSubmatchMap(const std::string& s,
                                                                                  const std::string& exp) {
  RE2 re(exp);
  if (!re.ok()) return Error{"invalid regular expression: " + exp};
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

Result<double> parsePositiveValue(const std::string& v) {
  auto value = ParseFloat(v, 64);
  if (value && *value < 0) return Error{"Expected a positive value instead of " + v};
  return value;
}

Result<bool> HoconValue::TryGetBoolean() const {
  return fromText<bool>(*this, [](const std::string& text) -> Result<bool> {
    if (text == "true" || text == "on") return true;
    if (text == "false" || text == "off") return false;
    return Error{"Unknown boolean format: " + text};
  });
}

Result<int64_t> HoconValue::TryGetInt64() const {
  return fromText<int64_t>(*this, [](const std::string& t) { return ParseInt(t, 64); });
}
Result<int32_t> HoconValue::TryGetInt32() const {
  return fromText<int32_t>(*this, [](const std::string& t) -> Result<int32_t> {
    auto n = ParseInt(t, 32);
    if (!n) return n.error();
    return static_cast<int32_t>(*n);
  });
}
Result<uint8_t> HoconValue::TryGetByte() const {
  return fromText<uint8_t>(*this, [](const std::string& t) -> Result<uint8_t> {
    auto n = ParseUint(t, 8);
    if (!n) return n.error();
    return static_cast<uint8_t>(*n);
  });
}
Result<double> HoconValue::TryGetFloat64() const {
  return fromText<double>(*this, [](const std::string& t) { return ParseFloat(t, 64); });
}
Result<float> HoconValue::TryGetFloat32() const {
  return fromText<float>(*this, [](const std::string& t) -> Result<float> {
    auto n = ParseFloat(t, 32);
    if (!n) return n.error();
    return static_cast<float>(*n);
  });
}

Result<std::vector<std::string>> HoconValue::TryGetStringList() const {
  return convertList(*this, &HoconValue::TryGetString);
}
Result<std::vector<bool>> HoconValue::TryGetBooleanList() const {
  return convertList(*this, &HoconValue::TryGetBoolean);
}
Result<std::vector<int32_t>> HoconValue::TryGetInt32List() const {
  return convertList(*this, &HoconValue::TryGetInt32);
}
Result<std::vector<int64_t>> HoconValue::TryGetInt64List() const {
  return convertList(*this, &HoconValue::TryGetInt64);
}
Result<std::vector<uint8_t>> HoconValue::TryGetByteList() const {
  return convertList(*this, &HoconValue::TryGetByte);
}
Result<std::vector<float>> HoconValue::TryGetFloat32List() const {
  return convertList(*this, &HoconValue::TryGetFloat32);
}
Result<std::vector<double>> HoconValue::TryGetFloat64List() const {
  return convertList(*this, &HoconValue::TryGetFloat64);
}

}  // namespace hocon

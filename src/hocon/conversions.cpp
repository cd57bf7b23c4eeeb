// Reading a value's text as a boolean, a number, a duration or a byte size.
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <re2/re2.h>

#include "hocon/tree.h"

namespace hocon {

namespace {

// The result of f on r's value, or r's failure.
template <class T, class U, class F>
Result<T> then(const Result<U>& r, F f) {
  // A failure passes through unchanged; f's result is converted to Result<T>.
  if (!r) return r.error();
  return f(*r);
}

Error numberError(const std::string& text, const char* why) { return Error{"parsing \"" + text + "\": " + why}; }

// Decimal integers with an optional sign (not unsigned), within bits.
Result<int64_t> parseInt(const std::string& text, int bits, bool isSigned) {
  std::string_view digits = text;
  const bool negative = isSigned && !digits.empty() && digits[0] == '-';
  // Only signed reads strip a sign, so GetByte rejects "+5" and "-1" as invalid syntax, and a lone
  // "-" is empty and fails.
  if (isSigned && !digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return numberError(text, "invalid syntax");
  }
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // A signed range holds one more value below zero than above: for 32 bits "-2147483648" passes
  // with magnitude 2^31, while "2147483648" exceeds 2^31 - 1. Unsigned 8 bits allows up to 255.
  const uint64_t limit = isSigned ? (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1) : (uint64_t{1} << bits) - 1;
  // ec is set when the digits exceed 2^64 - 1; both that case and a magnitude over the limit fail
  // as out of range.
  if (ec != std::errc() || magnitude > limit) return numberError(text, "value out of range");
  // Negating in unsigned arithmetic wraps, so the cast gives the negative value; a magnitude of
  // 2^63 gives the smallest int64.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Decimal notation (and inf, infinity, nan): digits, fraction, exponent.
Result<double> parseFloat(const std::string& text, int bits) {
  std::string_view s = text;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  // from_chars takes no leading plus, so one sign is stripped by hand; a second sign, as in "+-1",
  // is rejected.
  if (s.empty() || s[0] == '+' || s[0] == '-') return numberError(text, "invalid syntax");
  double value = 0;
  float single = 0;
  // For 32 bits the text is parsed as a float, so rounding and the range test happen at single
  // precision.
  const auto r = bits == 32 ? std::from_chars(s.data(), s.data() + s.size(), single)
                            : std::from_chars(s.data(), s.data() + s.size(), value);
  if (bits == 32) value = single;
  if (r.ec == std::errc::result_out_of_range) return numberError(text, "value out of range");
  // Trailing characters fail, so "1.5x" is invalid syntax. from_chars also accepts inf, infinity
  // and nan in any case, and exponents such as 1e3.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return numberError(text, "invalid syntax");
  // The sign is applied afterwards: "-inf" gives minus infinity and "-0" gives -0.0.
  return negative ? -value : value;
}

std::pair<std::map<std::string, std::string>, bool> submatches(const std::string& s, const RE2& re) {
  const int n = re.NumberOfCapturingGroups();
  std::vector<re2::StringPiece> groups(n + 1);
  // The patterns carry their own ^ and $, so an unanchored search still matches only the whole
  // text. Slot 0 holds the whole match and slot i the i-th group.
  if (!re.Match(s, 0, s.size(), RE2::UNANCHORED, groups.data(), n + 1)) return {{}, false};
  std::map<std::string, std::string> out;
  for (const auto& [name, index] : re.NamedCapturingGroups()) {
    out[name] = groups[index].data() ? std::string(groups[index].data(), groups[index].size()) : std::string();
  }
  return {out, true};
}

const RE2 kDuration(
    "^(?P<value>([0-9]+(\\.[0-9]+)?))\\s*(?P<unit>(nanoseconds|nanosecond|nanos|nano|ns|microseconds|"
    "microsecond|micros|micro|us|milliseconds|millisecond|millis|milli|ms|seconds|second|s|minutes|"
    "minute|m|hours|hour|h|days|day|d))$");

const RE2 kByteSize(
    "^(?P<value>([0-9]+(\\.[0-9]+)?))\\s*(?P<unit>(B|b|byte|bytes|kB|kilobyte|kilobytes|MB|megabyte|"
    "megabytes|GB|gigabyte|gigabytes|TB|terabyte|terabytes|PB|petabyte|petabytes|EB|exabyte|exabytes|ZB|"
    "zettabyte|zettabytes|YB|yottabyte|yottabytes|K|k|Ki|KiB|kibibyte|kibibytes|M|m|Mi|MiB|mebibyte|"
    "mebibytes|G|g|Gi|GiB|gibibyte|gibibytes|T|t|Ti|TiB|tebibyte|tebibytes|P|p|Pi|PiB|pebibyte|pebibytes|E|"
    "e|Ei|EiB|exbibyte|exbibytes|Z|z|Zi|ZiB|zebibyte|zebibytes|Y|y|Yi|YiB|yobibyte|yobibytes))$");

double nanosPerUnit(const std::string& unit) {
  // Order matters. "m" and the minute words are taken first, then the micro words, before the
  // first-letter switch would read them as milli: "ms" gives 1e6, "micros" 1e3 and "m" 60e9.
  if (unit == "m" || unit.rfind("minute", 0) == 0) return 60e9;
  if (unit.rfind("mic", 0) == 0) return 1e3;
  switch (unit[0]) {
    case 'n': return 1;
    case 'u': return 1e3;
    case 'm': return 1e6;
    case 's': return 1e9;
    case 'h': return 3600e9;
    default: return 86400e9;  // days: the pattern admits no other unit
  }
}

// Single bytes, powers of 1000 (kB, MB, ... and the decimal words) and of
// 1024 (K, Ki, KiB, kibibyte, ...).
ByteSize bytesPerUnit(const std::string& unit) {
  // The first letter's place in kmgtpezy is the power minus one: "G" sits at 2, so the unit is
  // 1024^3. A unit beginning with b is not found and counts single bytes.
  const size_t power = std::string_view("kmgtpezy").find(static_cast<char>(std::tolower(unit[0])));
  if (power == std::string_view::npos) return 1;
  // A unit is decimal when it is two letters ending in B (kB, MB) or a word longer than three
  // letters without "bibyte" (kilobytes). So "MiB" is binary, 1048576, while "MB" is 1000000.
  const bool decimal = (unit.size() == 2 && unit[1] == 'B') || (unit.size() > 3 && unit.find("bibyte") == std::string::npos);
  return boost::multiprecision::pow(ByteSize(decimal ? 1000 : 1024), static_cast<unsigned>(power + 1));
}

// Beyond the signed 64-bit range (or not a number) a count cannot be held.
Result<int64_t> whole(const Result<double>& value, double unit, const std::string& what, const std::string& text) {
  return then<int64_t>(value, [&](double n) -> Result<int64_t> {
    // The product is formed in double. The negated test also rejects NaN, and infinity fails as
    // not below 2^63. For example, "1.5 s" gives 1.5 × 1e9 = 1500000000.
    if (!(n * unit < 9223372036854775808.0)) return Error{what + " out of range: " + text};
    return static_cast<int64_t>(n * unit);
  });
}

// The value's text converted by convert(text, args...), as a T.
template <class T, class F, class... A>
Result<T> fromText(const HoconValue& v, F convert, A... args) {
  // The cast is exact for the narrow types, because parseInt already bounds 32-bit values and
  // parseFloat already rounds 32-bit ones to float.
  return then<T>(v.GetString(), [&](const std::string& text) {
    return then<T>(convert(text, args...), [](const auto& n) { return static_cast<T>(n); });
  });
}

template <class T>
Result<std::vector<T>> convertList(const HoconValue& v, Result<T> (HoconValue::*convert)() const) {
  auto elements = v.GetArray();
  if (!elements) return elements.error();
  std::vector<T> out;
  // A value that is not a list gives an empty vector, not a failure.
  if (!*elements) return out;
  for (const HoconValue* e : **elements) {
    auto one = (e->*convert)();
    // The first element that fails ends the read with its error, and the elements converted before
    // it are dropped.
    if (!one) return one.error();
    out.push_back(*one);
  }
  return out;
}

}  // namespace

Result<std::pair<std::map<std::string, std::string>, bool>> findStringSubmatchMap(const std::string& s,
                                                                                  const std::string& exp) {
  // The expression is compiled anew on every call.
  RE2 re(exp);
  if (!re.ok()) return Error{"invalid regular expression: " + exp};
  return submatches(s, re);
}

Result<double> parsePositiveValue(const std::string& v) {
  auto value = parseFloat(v, 64);
  // Zero passes. "-0" gives -0.0 and "nan" gives NaN, and neither is less than zero, so both pass.
  if (value && *value < 0) return Error{"Expected a positive value instead of " + v};
  return value;
}

Result<bool> HoconValue::GetBoolean() const {
  return fromText<bool>(*this, [](const std::string& text) -> Result<bool> {
    // Only these exact, case-sensitive words are accepted: "True" or "yes" fail.
    if (text == "true" || text == "on") return true;
    if (text == "false" || text == "off") return false;
    return Error{"Unknown boolean format: " + text};
  });
}

Result<int64_t> HoconValue::GetInt64() const { return fromText<int64_t>(*this, parseInt, 64, true); }
Result<int32_t> HoconValue::GetInt32() const { return fromText<int32_t>(*this, parseInt, 32, true); }
Result<uint8_t> HoconValue::GetByte() const { return fromText<uint8_t>(*this, parseInt, 8, false); }
Result<double> HoconValue::GetFloat64() const { return fromText<double>(*this, parseFloat, 64); }
Result<float> HoconValue::GetFloat32() const { return fromText<float>(*this, parseFloat, 32); }

// A number with a time unit, "infinite", or milliseconds; in nanoseconds.
Result<int64_t> HoconValue::GetTimeDuration(bool allowInfinite) const {
  return fromText<int64_t>(*this, [&](const std::string& text) -> Result<int64_t> {
    auto [groups, matched] = submatches(text, kDuration);
    // With a unit: "1.5 ms" gives 1.5 × 1e6 = 1500000 ns.
    if (matched) return whole(parsePositiveValue(groups["value"]), nanosPerUnit(groups["unit"]), "time duration", text);
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare number counts milliseconds: "2.5" gives 2500000 ns. "infinity" parses to infinity and
    // then fails as out of range.
    if (lower != "infinite") return whole(parsePositiveValue(text), 1e6, "time duration", text);
    // Any case of the word, such as INFINITE, gives -1 when allowed.
    if (allowInfinite) return int64_t{-1};
    return Error{"infinite time duration not allowed"};
  });
}

// A number with a unit; its whole part times the unit, past 64 bits.
Result<ByteSize> HoconValue::GetByteSize() const {
  return fromText<ByteSize>(*this, [](const std::string& text) -> Result<ByteSize> {
    auto [groups, matched] = submatches(text, kByteSize);
    if (!matched) return Error{"unknown byte size unit"};
    // The fraction is cut before the unit applies: "1.5 KiB" gives 1 × 1024 = 1024.
    auto value = then<double>(parsePositiveValue(groups["value"]), [](double n) { return std::trunc(n); });
    const auto unit = bytesPerUnit(groups["unit"]);
    // Only the whole part must fit in 64 bits. Its product with the unit is a ByteSize, so "2 YB"
    // gives 2 × 10^24.
    return then<ByteSize>(whole(value, 1, "byte size", text), [&](int64_t n) { return ByteSize(n * unit); });
  });
}

// Each list reader applies one element reader to every element through convertList.
Result<std::vector<std::string>> HoconValue::GetStringList() const { return convertList(*this, &HoconValue::GetString); }
Result<std::vector<bool>> HoconValue::GetBooleanList() const { return convertList(*this, &HoconValue::GetBoolean); }
Result<std::vector<int32_t>> HoconValue::GetInt32List() const { return convertList(*this, &HoconValue::GetInt32); }
Result<std::vector<int64_t>> HoconValue::GetInt64List() const { return convertList(*this, &HoconValue::GetInt64); }
Result<std::vector<uint8_t>> HoconValue::GetByteList() const { return convertList(*this, &HoconValue::GetByte); }
Result<std::vector<float>> HoconValue::GetFloat32List() const { return convertList(*this, &HoconValue::GetFloat32); }
Result<std::vector<double>> HoconValue::GetFloat64List() const { return convertList(*this, &HoconValue::GetFloat64); }

}  // namespace hocon

#include "document/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <unicode/utf8.h>

namespace document::json {

namespace {

// Places the point in the shortest scientific digits: to_chars' own fixed
// form would print every digit of the binary value (123456789012345683968),
// and its exponent form pads to two digits.
std::string PlaceDigits(const std::string& digits, int exp) {
  const int n = static_cast<int>(digits.size());
  if (exp >= n - 1) return digits + std::string(exp - (n - 1), '0');
  if (exp >= 0) return digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
  return "0." + std::string(-exp - 1, '0') + digits;
}

// Length of the well-formed UTF-8 sequence at s[i] and its code point, or
// 0: ICU decides (no overlong forms, no surrogates, nothing above
// U+10FFFF). The caller replaces one byte at a time, so a sequence cut
// short becomes one U+FFFD per byte.
size_t Utf8Sequence(std::string_view s, size_t i, uint32_t& cp) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const int64_t length = static_cast<int64_t>(s.size());
  int64_t next = static_cast<int64_t>(i);
  UChar32 c;
  U8_NEXT(bytes, next, length, c);
  if (c < 0) return 0;
  cp = static_cast<uint32_t>(c);
  return static_cast<size_t>(next) - i;
}

void AppendEscape(std::string& out, uint32_t cp) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
}

}  // namespace

std::optional<std::string> FormatFloat(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);  // "-1.25e-07", "0e+00"
  std::string sign;
  if (sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  const size_t e = sci.find('e');
  const std::string mantissa = sci.substr(0, e);
  const int exp = std::atoi(sci.c_str() + e + 1);
  const double a = std::fabs(v);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    return sign + mantissa + "e" + (exp < 0 ? "-" : "+") + std::to_string(std::abs(exp));
  }
  std::string digits = mantissa;
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  return sign + PlaceDigits(digits, exp);
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    size_t len = Utf8Sequence(s, i, cp);
    if (len == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Safe to embed in HTML, and in JavaScript source for the separators.
      case '<': case '>': case '&': case 0x2028: case 0x2029: AppendEscape(out, cp); break;
      default:
        if (cp < 0x20) AppendEscape(out, cp);
        else out.append(s.substr(i, len));
    }
    i += len;
  }
  out += '"';
}

bool IsWellFormed(std::string_view s) {
  uint32_t cp = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t len = Utf8Sequence(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string WellFormed(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  uint32_t cp = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t len = Utf8Sequence(s, i, cp);
    if (len == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

void Writer::Open(char bracket, bool array) {
  BeforeValue();
  out_ += bracket;
  levels_.push_back(Level{array});
}

void Writer::Close(char bracket) {
  if (!levels_.back().empty) out_ += '\n';
  out_ += bracket;
  levels_.pop_back();
}

// The first member of a container starts a new line, every later one follows
// a comma and a line break.
void Writer::BeforeMember() {
  Level& level = levels_.back();
  out_ += level.empty ? "\n" : ",\n";
  level.empty = false;
}

void Writer::BeforeValue() {
  if (!levels_.empty() && levels_.back().array) BeforeMember();
}

void Writer::Key(std::string_view key) {
  BeforeMember();
  AppendQuoted(out_, key);
  out_ += ": ";
}

void Writer::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(out_, s);
}

void Writer::Int(int64_t v) {
  BeforeValue();
  out_ += std::to_string(v);
}

void Writer::Float(double v) {
  BeforeValue();
  auto text = FormatFloat(v);
  if (!text) {
    if (!error_) error_ = std::string("unsupported value: ") + (std::isnan(v) ? "NaN" : v > 0 ? "+Inf" : "-Inf");
    out_ += "null";
    return;
  }
  out_ += *text;
}

void Writer::Bool(bool v) {
  BeforeValue();
  out_ += v ? "true" : "false";
}

}  // namespace document::json

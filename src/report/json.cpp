#include "report/json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace report::json {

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

// Length of the valid UTF-8 sequence at s[i] and its code point, or 0.
size_t Utf8Sequence(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = b(i + k);
    if (cc < (k == 1 ? lo : 0x80) || cc > (k == 1 ? hi : 0xBF)) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  return len;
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

}  // namespace report::json

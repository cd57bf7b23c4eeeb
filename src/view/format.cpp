/*
 * Turns report figures into the text the page and the terminal summary show: counts with thousands
 * separators, signed changes, percentages and points, two-decimal amounts, volumes in a unit,
 * direction words and arrows, and terminal lines wrapped to kTextWidth. Most functions stand
 * alone. BytesIn takes the size of its unit from VolumeBytes. FitLines measures width in UTF-8
 * code points through Columns and Take, which skip continuation bytes.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/core.h>

#include "view/format.h"

#include "sources/sources.h"
#include "untrusted/untrusted.h"
#include "view/trend.h"

namespace view {

std::string Clean(const std::string& text) { return untrusted::Escape(text, untrusted::Backslash); }

std::string Thousands(int64_t n) { return sources::Thousands(n); }

std::string SignedThousands(int64_t delta) {
  // Only a positive change gains a "+"; zero and negatives keep whatever Thousands gives them.
  return delta > 0 ? "+" + Thousands(delta) : Thousands(delta);
}

int64_t Difference(int64_t after, int64_t before) {
  int64_t d;
  // __builtin_sub_overflow returns true when the exact difference does not fit; the result then
  // saturates toward that difference's sign, which is positive exactly when after > before.
  if (!__builtin_sub_overflow(after, before, &d)) return d;
  return after > before ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

std::string Percent(double share) {
  // Example: 0.996 rounds to 100 but is less than all, so it reads "99%"; 0.004 rounds to 0 but is
  // more than none, so it reads "1%".
  double pct = std::round(share * 100);
  if (pct >= 100 && share < 1) pct = 99;
  if (pct <= 0 && share > 0) pct = 1;
  return fmt::format("{:.0f}%", pct);
}

std::string Points(double before, double after) {
  // Each side is rounded to a whole percent before subtracting, so the change matches the two
  // rounded figures: 0.714 and 0.826 give 83 - 71 = "+12 pts".
  const double pts = std::round(after * 100) - std::round(before * 100);
  // Zero is handled apart because the "+" flag would otherwise print "+0 pts".
  if (pts == 0) return "0 pts";
  return fmt::format("{:+.0f} pts", pts);
}

double Share(int64_t part, int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0; }

std::string BarWidth(double share) {
  // 0.7071 gives "70.7"; anything above 1 gives "100.0" and anything below 0 gives "0.0".
  return fmt::format("{:.1f}", std::clamp(share, 0.0, 1.0) * 100);
}

std::string Decimal(double value, bool sign) {
  // NaN and infinities are printed as fmt writes them, with no separators.
  if (!std::isfinite(value)) return fmt::format("{}", value);
  // The absolute value is formatted so every character before the point is a digit; the sign is
  // added on its own.
  const std::string digits = fmt::format("{:.2f}", std::fabs(value));
  const size_t point = digits.find('.');
  std::string out = std::signbit(value) ? "-" : sign ? "+" : "";
  for (size_t i = 0; i < point; ++i) {
    // A comma goes before a digit when the digits left up to the point are a multiple of three:
    // "2482.90" has its point at 4, so at i = 1 it becomes "2,482.90".
    if (i > 0 && (point - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + digits.substr(point);
}

std::string VolumeText(const document::VolumeDisplay& volume) {
  return fmt::format("{} {}", Decimal(volume.Value), volume.Unit);
}

std::string BytesIn(double bytes, const std::string& unit, bool sign) {
  // per is the number of bytes in one `unit`. When that is not positive, the bytes are shown
  // unscaled under the unit's name.
  const double per = VolumeBytes(document::VolumeDisplay{unit, 1});
  const double value = per > 0 ? bytes / per : bytes;
  return fmt::format("{} {}", Decimal(value, sign), unit);
}

int64_t WindowDays(const document::Metadata& metadata) {
  int64_t from = 0, to = 0;
  // Both dates must be read, or the window counts 0 days; a window whose end comes before its
  // start also gives 0.
  if (!ReportDay(metadata.TimeRange[0], from) || !ReportDay(metadata.TimeRange[1], to)) return 0;
  return std::max<int64_t>(0, to - from);
}

std::string VolumePerDay(const document::VolumeDisplay& volume, int64_t days) {
  if (days <= 0) return "";
  return fmt::format("{} {} a day over {} day{}", Decimal(volume.Value / double(days)), volume.Unit,
                     Thousands(days), days == 1 ? "" : "s");
}

std::string ThresholdText(double percent) { return fmt::format("{:g}%", percent); }

Direction DirectionOf(double before, double after) {
  return after > before ? Direction::Up : after < before ? Direction::Down : Direction::Same;
}

const char* DirectionName(Direction d) {
  return d == Direction::Up ? "up" : d == Direction::Down ? "down" : "same";
}

const char* Arrow(Direction d) {
  return d == Direction::Up ? "\u25B2" : d == Direction::Down ? "\u25BC" : "";
}

namespace {

// Columns a terminal gives the text: one per code point.
size_t Columns(std::string_view text) {
  // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a code point, so "a▲b"
  // counts 3 columns.
  return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The byte offset after `columns` code points of `text`.
size_t Take(std::string_view text, size_t columns) {
  // Stops on the start byte of code point number `columns`, counting from 0. For "a▲b" and 2
  // columns it returns 4, the offset of "b"; it returns text.size() when the text is shorter.
  size_t i = 0;
  for (size_t seen = 0; i < text.size(); ++i) {
    if ((text[i] & 0xC0) != 0x80 && seen++ == columns) break;
  }
  return i;
}

}  // namespace

std::string FitLines(const std::string& text) {
  constexpr size_t kWidth = kTextWidth;
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Continued two columns in, or under the text of a numbered item.
    size_t lead = std::min<size_t>(line.find_first_not_of(' '), 40), digits = lead;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // A numbered item is digits after the leading blanks followed by ". ": for "  3. Check" lead
    // is 2, digits is 3 and the indent is 5.
    const bool numbered = digits > lead && line.substr(digits, 2) == ". ";
    // The indent is capped at 40, so a continuation always keeps at least 60 of the 100 columns.
    const size_t indent = std::min<size_t>(numbered ? digits + 2 : lead + 2, 40);
    bool first = true;
    // The first piece gets the full width; each continuation loses its indent.
    while (Columns(line) > (first ? kWidth : kWidth - indent)) {
      const size_t room = first ? kWidth : kWidth - indent;
      const size_t cut = Take(line, room);
      // rfind searches at or before cut. A blank exactly at cut therefore means the text before it
      // fills the room exactly.
      size_t blank = line.rfind(' ', cut);
      // On the first piece, a break is taken only at a blank beyond the indent, so the leading
      // blanks or the item's number never produce an empty line.
      const bool atBlank = blank != std::string_view::npos && blank > (first ? indent : 0);
      const size_t at = atBlank ? blank : cut;
      out += (first ? "" : std::string(indent, ' ')) + std::string(line.substr(0, at)) + "\n";
      // A break at a blank drops that blank; a hard cut loses nothing.
      line.remove_prefix(atBlank ? at + 1 : at);
      first = false;
    }
    out += (first ? "" : std::string(indent, ' ')) + std::string(line) + "\n";
    // Steps past the newline. Every output line ends in "\n", and a trailing newline in the input
    // adds no empty line.
    start = end + 1;
  }
  return out;
}

}  // namespace view

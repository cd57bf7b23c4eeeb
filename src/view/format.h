// How figures read on the page and in the terminal summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "view/report.h"

namespace view {

// A report's text as a terminal may show it: what untrusted/untrusted.h
// calls unsafe (a control, an escape sequence in a customer name, a
// bidirectional control that makes a member's name read as another) is
// shown in its backslash form ("\x1b", "\u202e"), not obeyed.
std::string Clean(const std::string& text);

// 1234567 as "1,234,567".
std::string Thousands(int64_t n);

// A change with its sign: "+1,204", "-37", "0".
std::string SignedThousands(int64_t delta);

// `after - before` without overflow (saturating: counts never come near it).
int64_t Difference(int64_t after, int64_t before);

// A share 0..1 as a whole percentage, "71%". Never "100%" for less than all
// nor "0%" for more than none, so a gap or a full row is never misread.
std::string Percent(double share);

// A change of share in percentage points: "+12 pts", "-3 pts", "0 pts".
std::string Points(double before, double after);

// The share `part/whole`, 0 when `whole` is not positive.
double Share(int64_t part, int64_t whole);

// The width of a bar for `share`, clamped to 0..100, as SVG takes it: "70.7".
std::string BarWidth(double share);

// Two decimals with thousands separators, signed when `sign` is set:
// "2,482.90", "+1,204.00", "-0.50".
std::string Decimal(double value, bool sign = false);

// A volume in its unit: "1,234.56 GB".
std::string VolumeText(const document::VolumeDisplay& volume);

// Bytes in the given unit, with its sign when `sign` is set: "-2,482.90 MB".
std::string BytesIn(double bytes, const std::string& unit, bool sign);

// The days of a report's window (from its first date to its second); 0 when
// a date cannot be read.
int64_t WindowDays(const document::Metadata& metadata);

// The volume per day of a window of `days` days: "0.58 MB a day over 30
// days"; "" for a window of no days.
std::string VolumePerDay(const document::VolumeDisplay& volume, int64_t days);

// A threshold in percent as the page names it: "80%", "92.5%".
std::string ThresholdText(double percent);

// The columns of a terminal line that the summaries keep within.
inline constexpr size_t kTextWidth = 100;

// Every line of TEXT within kTextWidth columns (one per code point): a
// longer one breaks at its last blank that fits (or, with none, anywhere),
// the rest indented two more than it, or under the text of a numbered item
// ("  3. ").
std::string FitLines(const std::string& text);

enum class Direction { Up, Down, Same };
Direction DirectionOf(double before, double after);
// "up", "down" or "same" (the page's class names and the summary's words).
const char* DirectionName(Direction d);
// "▲", "▼" or "" (unchanged figures say so in words).
const char* Arrow(Direction d);

}  // namespace view

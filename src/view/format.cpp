#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "view/format.h"
#include "view/trend.h"

namespace view {

std::string Clean(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      out += fmt::format("\\u{:04x}", next);
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string Thousands(int64_t n) {
  // Through the unsigned magnitude, so the lowest int64 has one too.
  const uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
  const std::string digits = fmt::format("{}", magnitude);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string SignedThousands(int64_t delta) {
  return delta > 0 ? "+" + Thousands(delta) : Thousands(delta);
}

int64_t Difference(int64_t after, int64_t before) {
  int64_t d;
  if (!__builtin_sub_overflow(after, before, &d)) return d;
  return after > before ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

std::string Percent(double share) {
  double pct = std::round(share * 100);
  if (pct >= 100 && share < 1) pct = 99;
  if (pct <= 0 && share > 0) pct = 1;
  return fmt::format("{:.0f}%", pct);
}

std::string Points(double before, double after) {
  const double pts = std::round(after * 100) - std::round(before * 100);
  if (pts == 0) return "0 pts";
  return fmt::format("{:+.0f} pts", pts);
}

double Share(int64_t part, int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0; }

std::string BarWidth(double share) {
  return fmt::format("{:.1f}", std::clamp(share, 0.0, 1.0) * 100);
}

std::string Decimal(double value, bool sign) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  const std::string digits = fmt::format("{:.2f}", std::fabs(value));
  const size_t point = digits.find('.');
  std::string out = std::signbit(value) ? "-" : sign ? "+" : "";
  for (size_t i = 0; i < point; ++i) {
    if (i > 0 && (point - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + digits.substr(point);
}

std::string VolumeText(const document::VolumeDisplay& volume) {
  return fmt::format("{} {}", Decimal(volume.Value), volume.Unit);
}

std::string BytesIn(double bytes, const std::string& unit, bool sign) {
  const double per = VolumeBytes(document::VolumeDisplay{unit, 1});
  const double value = per > 0 ? bytes / per : bytes;
  return fmt::format("{} {}", Decimal(value, sign), unit);
}

int64_t WindowDays(const document::Metadata& metadata) {
  int64_t from = 0, to = 0;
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

}  // namespace view

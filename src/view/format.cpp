#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "view/format.h"

namespace view {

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

std::string VolumeText(const document::VolumeDisplay& volume) {
  return fmt::format("{:.2f} {}", volume.Value, volume.Unit);
}

std::string BytesIn(double bytes, const std::string& unit, bool sign) {
  const double per = VolumeBytes(document::VolumeDisplay{unit, 1});
  const double value = per > 0 ? bytes / per : bytes;
  return sign ? fmt::format("{:+.2f} {}", value, unit) : fmt::format("{:.2f} {}", value, unit);
}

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

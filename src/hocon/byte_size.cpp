// Byte sizes: a number with a decimal or binary unit, as an arbitrary-precision
// integer since the largest units exceed 64 bits.
#include <cmath>
#include <string>
#include <unordered_map>

#include <re2/re2.h>

#include "hocon/conversions.h"

namespace hocon {

// Operands for the unit chains below; products of ByteSize values stay exact however large they
// grow.
const ByteSize kNum1000 = 1000, kNum1024 = 1024;
// Decimal units, each 1000 times the one before: kKByte is 1000, kMByte 1000000, up to kYByte at
// 10^24, which no 64-bit integer holds.
const ByteSize kIByte = 1, kKByte = kIByte * kNum1000, kMByte = kKByte * kNum1000,
               kGByte = kMByte * kNum1000, kTByte = kGByte * kNum1000, kPByte = kTByte * kNum1000,
               kEByte = kPByte * kNum1000, kZByte = kEByte * kNum1000, kYByte = kZByte * kNum1000;
// Binary units, each 1024 times the one before: kKiByte is 1024, kMiByte 1048576, up to kYiByte at
// 2^80.
const ByteSize kByte = 1, kKiByte = kByte * kNum1024, kMiByte = kKiByte * kNum1024,
               kGiByte = kMiByte * kNum1024, kTiByte = kGiByte * kNum1024, kPiByte = kTiByte * kNum1024,
               kEiByte = kPiByte * kNum1024, kZiByte = kEiByte * kNum1024, kYiByte = kZiByte * kNum1024;

namespace {

// Anchored at both ends: digits with an optional fraction, optional white space, then exactly one
// unit name, and every name here has an entry in multiplier's table.
const char* const kByteSizePattern =
    "^(?P<value>([0-9]+(\\.[0-9]+)?))\\s*(?P<unit>(B|b|byte|bytes|kB|kilobyte|kilobytes|MB|megabyte|"
    "megabytes|GB|gigabyte|gigabytes|TB|terabyte|terabytes|PB|petabyte|petabytes|EB|exabyte|exabytes|ZB|"
    "zettabyte|zettabytes|YB|yottabyte|yottabytes|K|k|Ki|KiB|kibibyte|kibibytes|M|m|Mi|MiB|mebibyte|"
    "mebibytes|G|g|Gi|GiB|gibibyte|gibibytes|T|t|Ti|TiB|tebibyte|tebibytes|P|p|Pi|PiB|pebibyte|pebibytes|E|"
    "e|Ei|EiB|exbibyte|exbibytes|Z|z|Zi|ZiB|zebibyte|zebibytes|Y|y|Yi|YiB|yobibyte|yobibytes))$";

// Built on the first call and kept. at throws for a name missing from the table, which a match of
// the pattern never yields. A bare letter other than B or b is binary ("m" gives 1048576), while
// two letters ending in B are decimal ("MB" gives 1000000).
const ByteSize& multiplier(const std::string& unit) {
  static const std::unordered_map<std::string, const ByteSize*> table = [] {
    std::unordered_map<std::string, const ByteSize*> t;
    auto add = [&t](std::initializer_list<const char*> names, const ByteSize* m) {
      for (const char* n : names) t[n] = m;
    };
    add({"B", "b", "byte", "bytes"}, &kIByte);
    add({"kB", "kilobyte", "kilobytes"}, &kKByte);
    add({"MB", "megabyte", "megabytes"}, &kMByte);
    add({"GB", "gigabyte", "gigabytes"}, &kGByte);
    add({"TB", "terabyte", "terabytes"}, &kTByte);
    add({"PB", "petabyte", "petabytes"}, &kPByte);
    add({"EB", "exabyte", "exabytes"}, &kEByte);
    add({"ZB", "zettabyte", "zettabytes"}, &kZByte);
    add({"YB", "yottabyte", "yottabytes"}, &kYByte);
    add({"K", "k", "Ki", "KiB", "kibibyte", "kibibytes"}, &kKiByte);
    add({"M", "m", "Mi", "MiB", "mebibyte", "mebibytes"}, &kMiByte);
    add({"G", "g", "Gi", "GiB", "gibibyte", "gibibytes"}, &kGiByte);
    add({"T", "t", "Ti", "TiB", "tebibyte", "tebibytes"}, &kTiByte);
    add({"P", "p", "Pi", "PiB", "pebibyte", "pebibytes"}, &kPiByte);
    add({"E", "e", "Ei", "EiB", "exbibyte", "exbibytes"}, &kEiByte);
    add({"Z", "z", "Zi", "ZiB", "zebibyte", "zebibytes"}, &kZiByte);
    add({"Y", "y", "Yi", "YiB", "yobibyte", "yobibytes"}, &kYiByte);
    return t;
  }();
  return *table.at(unit);
}

// Compiled once, on the first call, then shared by every read.
const RE2& compiled() {
  static const RE2 re(kByteSizePattern);
  return re;
}

}  // namespace

Result<ByteSize> HoconValue::TryGetByteSize() const {
  auto read = TryGetString();
  if (!read) return read.error();
  const std::string& text = *read;
  auto [groups, matched] = findStringSubmatchMap(text, compiled());
  // Text that is not a number followed by a listed unit fails here, such as "5 XB" or " 5 MB" with
  // leading space.
  if (!matched) return Error{"unknown byte size unit"};
  auto number = parsePositiveValue(groups["value"]);
  if (!number) return number.error();
  // The fraction is dropped before the unit applies: "1.5 KiB" gives 1 × 1024 = 1024, and "10 MB"
  // gives 10000000.
  const double value = std::trunc(*number);
  // The whole part is taken as a 64-bit integer; a larger count cannot be.
  if (!(value < 9223372036854775808.0)) return Error{"byte size out of range: " + text};
  // The product is formed in ByteSize, so "2 YB" gives 2 × 10^24 with no overflow.
  return ByteSize(static_cast<int64_t>(value)) * multiplier(groups["unit"]);
}

}  // namespace hocon

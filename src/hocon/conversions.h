// Reading text as numbers, and the helpers of the duration and byte-size readers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "hocon/tree.h"

namespace re2 {
class RE2;
}

namespace hocon {

// Decimal integers with an optional sign (none for unsigned); failures name
// the text and say whether its syntax is wrong or its value out of range.
Result<int64_t> ParseInt(const std::string& text, int bits);
Result<uint64_t> ParseUint(const std::string& text, int bits);
Result<double> ParseFloat(const std::string& text, int bits);

// The named groups of exp matched against s, and whether s matched at all.
Result<std::pair<std::map<std::string, std::string>, bool>> findStringSubmatchMap(const std::string& s,
                                                                                  const std::string& exp);
// The same with a compiled expression; the duration and byte-size readers
// compile theirs once.
std::pair<std::map<std::string, std::string>, bool> findStringSubmatchMap(const std::string& s, const re2::RE2& re);

// s as a double; fails for a negative number.
Result<double> parsePositiveValue(const std::string& v);

// Byte-size multipliers: powers of 1000 and of 1024.
extern const ByteSize kNum1000, kNum1024;
extern const ByteSize kIByte, kKByte, kMByte, kGByte, kTByte, kPByte, kEByte, kZByte, kYByte;
extern const ByteSize kByte, kKiByte, kMiByte, kGiByte, kTiByte, kPiByte, kEiByte, kZiByte, kYiByte;

}  // namespace hocon

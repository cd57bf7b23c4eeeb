// CIDR blocks: parsing, first and last address, enumeration.
#include <arpa/inet.h>
#include <fmt/format.h>

#include <optional>
#include <string_view>

#include "stages/hosts/hosts.h"
#include "stages/hosts/labels.h"

namespace stages::hosts {
namespace {

// A decimal number of at most `maxDigits` digits, nothing else.
std::optional<int> decimal(std::string_view s, size_t maxDigits) {
  // At most three digits keeps n at or below 999, so it cannot overflow.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Dotted decimal with four parts; a part with a leading zero is refused, as
// it could be read as octal elsewhere.
std::optional<uint32_t> parseIPv4(std::string_view s) {
  uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    // The first three parts end at a dot, and the fourth part runs to the end of the text, so
    // trailing text makes that part fail the digit check.
    size_t dot = part < 3 ? s.find('.') : s.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view digits = s.substr(0, dot);
    auto n = decimal(digits, 3);
    // Example: "010" and "256" are refused, while "0" and "255" pass.
    if (!n || *n > 255 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    address = (address << 8) | static_cast<uint32_t>(*n);
    // After the last part this removes the whole remainder rather than going past the end.
    s.remove_prefix(dot == s.size() ? dot : dot + 1);
  }
  return address;
}

bool isIPv6(const std::string& s) {
  unsigned char buf[16];
  // A colon is required before inet_pton is called, so only text that looks like IPv6 is tried as
  // IPv6.
  return s.find(':') != std::string::npos && inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

errs::Error invalidCIDR(const std::string& text) {
  return errs::GetError(labels::kGetIPRange, "", errs::Plain("invalid CIDR address: " + text));
}

}  // namespace

std::string IPv4Text(uint32_t a) {
  return fmt::format("{}.{}.{}.{}", a >> 24, (a >> 16) & 0xff, (a >> 8) & 0xff, a & 0xff);
}

errs::Result<IPRange> getIPRange(const std::string& cidrAddress) {
  size_t slash = cidrAddress.find('/');
  if (slash == std::string::npos) return errs::Fail(invalidCIDR(cidrAddress));
  std::string address = cidrAddress.substr(0, slash);
  // The prefix also goes through decimal, so signs, spaces and more than three digits are refused.
  auto prefix = decimal(std::string_view(cidrAddress).substr(slash + 1), 3);
  if (!prefix) return errs::Fail(invalidCIDR(cidrAddress));
  // An IPv4 address with a prefix above 32 falls through to the IPv6 test and then fails as
  // invalid.
  if (auto v4 = parseIPv4(address); v4 && *prefix <= 32) {
    uint32_t hostBits = *prefix == 0 ? 0xffffffffu : (1u << (32 - *prefix)) - 1;
    return IPRange{false, *prefix, *v4 & ~hostBits, *v4 | hostBits};
  }
  // Only the prefix is recorded for IPv6; First and Last stay 0.
  if (isIPv6(address) && *prefix <= 128) return IPRange{true, *prefix, 0, 0};
  return errs::Fail(invalidCIDR(cidrAddress));
}

errs::Result<std::vector<std::string>> EnumerateIPRange(const std::string& cidrAddress) {
  auto range = getIPRange(cidrAddress);
  if (!range) {
    return errs::Fail(errs::GetError(
        labels::kEnumerateIPRange, fmt::format("Could not get IP range for {}", cidrAddress),
        range.error()));
  }
  if (range->IPv6) {
    return errs::Fail(errs::GetError(
        labels::kEnumerateIPRange,
        fmt::format("Cannot enumerate {}: IPv6 blocks are not enumerated, only IPv4 blocks of "
                    "at most {} addresses",
                    cidrAddress, kMaxEnumeratedAddresses)));
  }
  // The sum is computed in 64 bits because /0 has 2^32 addresses, one more than uint32_t can hold.
  uint64_t size = uint64_t{range->Last} - range->First + 1;
  // A /16 of exactly 65536 addresses is enumerated, while a /15 of 131072 is refused.
  if (size > kMaxEnumeratedAddresses) {
    return errs::Fail(errs::GetError(
        labels::kEnumerateIPRange,
        fmt::format("Cannot enumerate {}: {} addresses, more than the limit of {}", cidrAddress,
                    size, kMaxEnumeratedAddresses)));
  }
  std::vector<std::string> ips;
  ips.reserve(size);
  // Counting in 64 bits so that a block ending at 255.255.255.255 ends too.
  for (uint64_t a = range->First; a <= range->Last; ++a) ips.push_back(IPv4Text(static_cast<uint32_t>(a)));
  return ips;
}

}  // namespace stages::hosts

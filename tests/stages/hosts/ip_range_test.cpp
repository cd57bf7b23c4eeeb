/*
 * Checks that EnumerateIPRange expands an IPv4 CIDR block into every address it covers, as dotted
 * text in ascending order, or fails with an error whose text names the block. Each case calls it
 * once on a string and reads either the returned list or error().text. Results are checked with
 * has_value() before they are used. Blocks that do not parse fail inside getIPRange, and that
 * message is wrapped in the outer one. Blocks that parse but are too large, or are IPv6, are
 * refused by EnumerateIPRange itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/hosts/hosts.h"

namespace stages::hosts {
namespace {

using List = std::vector<std::string>;

TEST(EnumerateIPRange, BlocksGiveEveryAddressBothEndsIncluded) {
  struct Case {
    std::string block;
    List want;
  };
  const Case cases[] = {
      {"10.0.0.0/30", {"10.0.0.0", "10.0.0.1", "10.0.0.2", "10.0.0.3"}},
      {"10.0.0.5/30", {"10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7"}},  // host bits ignored
      {"192.168.7.9/32", {"192.168.7.9"}},
      {"192.168.7.9/31", {"192.168.7.8", "192.168.7.9"}},
      {"255.255.255.254/31", {"255.255.255.254", "255.255.255.255"}},  // ends at the top
  };
  for (const Case& c : cases) {
    auto got = EnumerateIPRange(c.block);
    // ASSERT ends this case before a result without a value is dereferenced; the error text is
    // streamed only when the assertion fails.
    ASSERT_TRUE(got.has_value()) << c.block << ": " << got.error().text;
    EXPECT_EQ(*got, c.want) << c.block;
  }
}

// A /23 spans 2^9 = 512 addresses. Index 255 is the last of the first /24, so index 256 must carry
// into the third byte to give 10.0.1.0.
TEST(EnumerateIPRange, IncrementCarriesIntoHigherBytes) {
  auto got = EnumerateIPRange("10.0.0.255/23");
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->size(), 512u);
  EXPECT_EQ(got->front(), "10.0.0.0");
  EXPECT_EQ((*got)[255], "10.0.0.255");
  EXPECT_EQ((*got)[256], "10.0.1.0");
  EXPECT_EQ(got->back(), "10.0.1.255");
}

// A /16 holds 2^16 = 65536 addresses, equal to kMaxEnumeratedAddresses, so the limit is inclusive
// and /15 is the first size refused.
TEST(EnumerateIPRange, SixteenBitBlockIsTheLargestEnumerated) {
  auto got = EnumerateIPRange("172.16.0.0/16");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->size(), kMaxEnumeratedAddresses);
  EXPECT_EQ(got->back(), "172.16.255.255");
}

// The size refusals print the count: /15 gives 2^17 = 131072 and /0 gives 2^32 = 4294967296, one
// more than a 32-bit unsigned value can hold. IPv6 is refused whatever its size, even fd00::/120
// with only 256 addresses.
TEST(EnumerateIPRange, RefusalsNameTheBlock) {
  struct Case {
    std::string block;
    std::string want;
  };
  const Case cases[] = {
      {"10.0.0.1",
       "Error: hosts.EnumerateIPRange - Could not get IP range for 10.0.0.1: "
       "Error: hosts.getIPRange: invalid CIDR address: 10.0.0.1"},
      {"10.0.0.0/33",
       "Error: hosts.EnumerateIPRange - Could not get IP range for 10.0.0.0/33: "
       "Error: hosts.getIPRange: invalid CIDR address: 10.0.0.0/33"},
      {"10.0.0/24",
       "Error: hosts.EnumerateIPRange - Could not get IP range for 10.0.0/24: "
       "Error: hosts.getIPRange: invalid CIDR address: 10.0.0/24"},
      {"10.0.0.256/24",
       "Error: hosts.EnumerateIPRange - Could not get IP range for 10.0.0.256/24: "
       "Error: hosts.getIPRange: invalid CIDR address: 10.0.0.256/24"},
      {"zone-a/24",
       "Error: hosts.EnumerateIPRange - Could not get IP range for zone-a/24: "
       "Error: hosts.getIPRange: invalid CIDR address: zone-a/24"},
      {"10.0.0.0/15",
       "Error: hosts.EnumerateIPRange - Cannot enumerate 10.0.0.0/15: 131072 addresses, more "
       "than the limit of 65536"},
      {"0.0.0.0/0",
       "Error: hosts.EnumerateIPRange - Cannot enumerate 0.0.0.0/0: 4294967296 addresses, more "
       "than the limit of 65536"},
      {"fd00::/120",
       "Error: hosts.EnumerateIPRange - Cannot enumerate fd00::/120: IPv6 blocks are not "
       "enumerated, only IPv4 blocks of at most 65536 addresses"},
  };
  for (const Case& c : cases) {
    auto got = EnumerateIPRange(c.block);
    ASSERT_FALSE(got.has_value()) << c.block;
    EXPECT_EQ(got.error().text, c.want);
  }
}

}  // namespace
}  // namespace stages::hosts

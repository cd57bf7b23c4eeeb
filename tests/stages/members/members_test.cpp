// Member names: addresses told from host names.
#include "stages/members/members.h"

#include <gtest/gtest.h>

namespace stages::members {
namespace {

TEST(IsIPAddress, TakesBothFamiliesAndNothingElse) {
  for (const char* ip : {"10.0.0.1", "255.255.255.255", "::1", "fe80::1", "2001:db8::ff00:42:8329"}) {
    EXPECT_TRUE(IsIPAddress(ip)) << ip;
  }
  for (const char* name : {"web1", "", "10.0.0", "10.0.0.256", "10.0.0.1/24", "host.example.com", " 10.0.0.1"}) {
    EXPECT_FALSE(IsIPAddress(name)) << name;
  }
}

}  // namespace
}  // namespace stages::members

#include "view/members.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MembersFile, WentSilentAndCameBack) {
  view::MemberGroup earlier{"p", "users", {{"a", true}, {"b", true}, {"c", false}, {"d", false}, {"e", true}}};
  view::MemberGroup now{"p", "users", {{"a", true}, {"b", false}, {"c", true}, {"d", false}, {"f", false}}};
  const view::Silence s = view::Compare(now, earlier);
  // e left the population: not silent, just gone; f is new, never monitored.
  EXPECT_EQ(s.WentSilent, std::vector<std::string>{"b"});
  EXPECT_EQ(s.CameBack, std::vector<std::string>{"c"});
}

}  // namespace

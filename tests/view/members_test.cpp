#include "view/members.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Two reports are a series of two: who was monitored then and is not now,
// and who was not and is now.
TEST(MembersFile, WentSilentAndCameBack) {
  view::MemberLists earlier, now;
  earlier.Populations = {{"p", "users", {{"a", true}, {"b", true}, {"c", false}, {"d", false}, {"e", true}}}};
  now.Populations = {{"p", "users", {{"a", true}, {"b", false}, {"c", true}, {"d", false}, {"f", false}}}};
  const view::MemberChange s =
      view::CompareMembers({&earlier, &now}, now.Populations[0], {view::GroupKey::Of::Population, "users", "p"});
  // e left the population: not silent, just gone; f is new, never monitored.
  EXPECT_EQ(s.SilentNames(), std::vector<std::string>{"b"});
  ASSERT_EQ(s.WentSilent.size(), 1u);
  EXPECT_EQ(s.WentSilent[0].Since, 1u);
  EXPECT_EQ(s.CameBack, std::vector<std::string>{"c"});
}

}  // namespace

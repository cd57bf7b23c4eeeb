/*
 * Checks how getTopApplications orders application user counts, keeps the largest and folds the
 * rest into one summed "N Other Applications" entry, and how GroupCaseVariants groups names that
 * differ only in letter case.
 */
#include <gtest/gtest.h>

#include "stages/users/steps.h"

namespace stages::users {

// Lets gtest print an AppUsers as name=count when an expectation fails.
void PrintTo(const AppUsers& a, std::ostream* os) { *os << a.Name << "=" << a.Count; }

namespace {

std::vector<AppUsers> Rows(const std::vector<int64_t>& counts) {
  std::vector<AppUsers> rows;
  for (size_t i = 0; i < counts.size(); ++i) rows.push_back({"app" + std::to_string(i), counts[i]});
  return rows;
}

TEST(GetTopApplications, FourteenApplicationsKeepElevenAndFoldTheRest) {
  // Given shuffled, as a table walk hands them over.
  auto rows = Rows({5, 40, 1, 9, 30, 4, 20, 12, 3, 15, 10, 8, 7, 6});
  auto top = getTopApplications(rows);
  ASSERT_EQ(top.size(), 12u);
  std::vector<int64_t> counts;
  for (const auto& r : top) counts.push_back(r.Count);
  // Sorted, the eleven largest are 40 down to 5; the three left over, 4, 3 and 1, sum to 8 under
  // one folded entry.
  EXPECT_EQ(counts, (std::vector<int64_t>{40, 30, 20, 15, 12, 10, 9, 8, 7, 6, 5, 8}));
  EXPECT_EQ(top.back().Name, "3 Other Applications");
}

TEST(GetTopApplications, SingleUserApplicationsAlwaysFold) {
  struct Case {
    std::vector<AppUsers> in;
    std::vector<AppUsers> want;
  };
  // With y=3 kept, x and z of one user each fold into "2 Other Applications" with the count 2.
  const Case cases[] = {
      {{}, {}},
      {{{"x", 1}}, {{"1 Other Applications", 1}}},
      {{{"x", 1}, {"y", 3}, {"z", 1}}, {{"y", 3}, {"2 Other Applications", 2}}},
      {{{"b", 2}, {"a", 2}}, {{"a", 2}, {"b", 2}}},  // ties by name: same report every run
  };
  for (const Case& c : cases) EXPECT_EQ(getTopApplications(c.in), c.want);
}

TEST(GroupCaseVariants, VariantsShareAGroupInFirstSeenOrder) {
  auto groups = GroupCaseVariants({"JSmith", "alice", "jsmith", "JSMITH", "Bob", "ALICE"});
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{
                        {"JSmith", "jsmith", "JSMITH"}, {"alice", "ALICE"}, {"Bob"}}));
}

}  // namespace
}  // namespace stages::users

// The use-case rows made from the coverage of each use case.
#include <gtest/gtest.h>

#include "report/report.h"

namespace report {
namespace {

TEST(UseCaseRows, OneRowPerUseCaseWithItsActivitiesChecked) {
  std::map<std::string, catalogue::Coverage> coverages{
      {"Data Exfiltration",
       {"Data Exfiltration", {"File_Activity"}, {"File_Activity", "Usb", "Mail", "Print"}, 0.25, 3}},
      {"Lonely", {"Lonely", {}, {}, 0, 0}},
  };
  // Rows come in the map's key order, each id being the name lower-cased with spaces and
  // underscores turned into hyphens.
  auto rows = UseCaseRows(coverages);
  ASSERT_EQ(rows.size(), 2u);
  const document::RiskStat& dx = rows[0];
  EXPECT_EQ(dx.ID, "data-exfiltration");
  EXPECT_EQ(dx.Display, "Data Exfiltration");
  EXPECT_DOUBLE_EQ(dx.Coverage, 0.25);
  EXPECT_EQ(dx.Count, 3);
  // Every activity of the use case becomes an event, checked only if it is among the covered ones.
  ASSERT_EQ(dx.Events.size(), 4u);  // catalogue order, one checked
  EXPECT_EQ(dx.Events[0].ID, "file-activity");
  EXPECT_EQ(dx.Events[0].Display, "File_Activity");
  EXPECT_TRUE(dx.Events[0].Checked);
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(dx.Events[i].Checked) << i;
  EXPECT_EQ(rows[1].ID, "lonely");
  EXPECT_TRUE(rows[1].Events.empty());
}

// An empty coverage map gives no rows at all.
TEST(UseCaseRows, NoUseCaseGivesAnEmptyList) { EXPECT_TRUE(UseCaseRows({}).empty()); }

}  // namespace
}  // namespace report

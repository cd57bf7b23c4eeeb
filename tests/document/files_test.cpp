#include "document/files.h"

#include <gtest/gtest.h>

namespace {

// The name the run gives a report is one the folder rule takes for a
// report; the files beside it and the writer's temporary files are not.
TEST(Files, ReportNamesAndWhatIsNotOne) {
  const std::string name = document::ReportFileName("20240204", "20240305", "3f9a1");
  EXPECT_EQ(name, "brevant-20240204-20240305-3f9a1.json");
  EXPECT_TRUE(document::IsReportFileName(name));
  const struct {
    std::string name;
    bool report;
  } cases[] = {
      {"brevant-a.json", true},
      {"brevant-.json", false},
      {"report.json", false},
      {document::MembersFileName(name), false},
      {document::RunRecordFileName(name), false},
      {"." + name + ".1f2e3d4c", false},
      {"brevant-a.JSON", false},
  };
  for (const auto& c : cases) EXPECT_EQ(document::IsReportFileName(c.name), c.report) << c.name;
}

}  // namespace

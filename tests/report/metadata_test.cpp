#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace report::metadata {
namespace {

TEST(Metadata, DatesInEachInstantsOwnZoneAndTheCustomerName) {
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  settings::Settings conf;
  conf.Customer.Name = "Acme";
  // From: 2024-02-04 00:00 UTC; To: 2024-03-05 03:00 UTC, a local "now",
  // which is still the 4th in New York.
  scope::Window w{{1707004800000, false}, {1709607600000, true}};
  document::Metadata m = Generate(conf, w);
  EXPECT_EQ(m.TimeRange, (std::vector<std::string>{"Feb 04, 2024", "Mar 04, 2024"}));
  EXPECT_EQ(m.CustomerName, "Acme");
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace report::metadata

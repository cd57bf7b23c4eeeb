// The report's metadata: the window's two dates and the customer name.
#include "document/dates.h"
#include "report/report.h"
#include "scope/calendar.h"

namespace report::metadata {

document::Metadata Generate(const settings::Settings& conf, const scope::Window& window) {
  document::Metadata m;
  // Each date in its instant's own zone (a local "now", a UTC start).
  const auto date = [](const scope::Instant& t) {
    const scope::Civil c = scope::BreakDown(t);
    return document::ReportDate(c.year, c.month, c.day);
  };
  m.TimeRange = {date(window.From), date(window.To)};
  m.CustomerName = conf.Customer.Name;
  return m;
}

}  // namespace report::metadata

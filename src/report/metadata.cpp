// The report's metadata: the window's two dates and the customer name.
#include "report/report.h"

namespace report::metadata {

document::Metadata Generate(const settings::Settings& conf, const scope::Window& window) {
  document::Metadata m;
  m.TimeRange = {scope::FormatReportDate(window.From), scope::FormatReportDate(window.To)};
  m.CustomerName = conf.Customer.Name;
  return m;
}

}  // namespace report::metadata

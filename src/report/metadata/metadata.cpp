/*
 * Builds the report metadata: the window's From and To as report dates, and the configured
 * customer name.
 */
#include "report/metadata/metadata.h"

namespace report::metadata {

Metadata Generate(const settings::Settings& conf, const scope::Window& window) {
  Metadata m;
  m.TimeRange = {scope::FormatReportDate(window.From), scope::FormatReportDate(window.To)};
  m.CustomerName = conf.Customer.Name;
  return m;
}

}  // namespace report::metadata

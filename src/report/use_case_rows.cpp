// The report's use-case rows ("riskStatistics"), from the coverage of each use case.
#include <algorithm>

#include "catalogue/names.h"
#include "report/report.h"

namespace report {

std::vector<document::RiskStat> UseCaseRows(const std::map<std::string, catalogue::Coverage>& coverages) {
  std::vector<document::RiskStat> stats;
  stats.reserve(coverages.size());
  // Map iteration yields the use cases in name order. The ID is derived from the display name.
  for (const auto& [useCase, c] : coverages) {
    document::RiskStat row{catalogue::GenerateIDFromDisplayName(useCase), useCase, c.Value, c.Count, {}};
    // Activities keep the Coverage's order. Each is checked when a linear search finds its name in
    // ActivitiesFound.
    for (const std::string& name : c.Activities) {
      bool found = std::find(c.ActivitiesFound.begin(), c.ActivitiesFound.end(), name) !=
                   c.ActivitiesFound.end();
      row.Events.push_back({catalogue::GenerateIDFromDisplayName(name), name, found});
    }
    stats.push_back(std::move(row));
  }
  return stats;
}

}  // namespace report

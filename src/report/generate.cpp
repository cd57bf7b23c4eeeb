// Assembling the report from the stages' results.
#include "report/report.h"

namespace report {

document::Report Generate(const Inputs& in, logging::Logger& log) {
  document::Report r;
  for (const auto& [name, population] : in.poi.PopulationsOfInterest) {
    r.PopulationsOfInterest.push_back(population);
  }
  // Activities never seen in the window get no row.
  for (const auto& [id, activity] : in.activities.ObservedActivities) {
    if (activity.Count != 0) {
      r.ActivityUseCaseMetrics.push_back({activity.ID, activity.Count, activity.Name});
    }
  }
  r.Metadata = metadata::Generate(in.conf, in.window);
  r.Stats = GeneralStatistics(in, log);
  r.ApplicationUserCounts = in.users.ApplicationUsers;
  r.RiskStatistics = UseCaseRows(in.notables.UseCaseCoverages);
  return r;
}

}  // namespace report

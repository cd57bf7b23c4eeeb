// The report's general figures ("generalStatistics").
#include "report/report.h"

namespace report {

// Totals come from the stages' counts, and users and entities from the sizes of their active and
// monitored lists. Volume is given in its display form with a unit.
document::Stats GeneralStatistics(const Inputs& in, logging::Logger& log) {
  document::Stats s;
  s.TotalEvents = in.activities.Count;
  s.TotalUsers = static_cast<int64_t>(in.users.ActiveUsers.size());
  s.MonitoredUsers = static_cast<int64_t>(in.users.MonitoredUsers.size());
  s.TimelineCount = in.timeline.Count;
  s.Notables = in.notables.Count;
  s.TotalAssets = static_cast<int64_t>(in.assets.ActiveAssets.size());
  s.MonitoredAssets = static_cast<int64_t>(in.assets.MonitoredAssets.size());
  s.TotalVolume = stages::volume::GetVolumeDisplay(in.volume.Volume, log);
  return s;
}

}  // namespace report

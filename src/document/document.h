// The report document: its sections and rows, as brevant assembles and
// writes them and as brevant-view reads them back. It includes nothing of
// the project, so a reader of reports needs nothing of the run. Each field's
// key in the JSON text is given beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace document {

// The raw log volume in its display unit ("MB", "GB" or "TB" as brevant
// writes it; a "MB" is 10^6 bytes).
struct VolumeDisplay {
  std::string Unit;  // "unit"
  double Value = 0;  // "value"
};

// "generalStatistics".
struct Stats {
  int64_t TotalEvents = 0;      // "totalEvents"
  int64_t TotalUsers = 0;       // "totalUsers"
  int64_t MonitoredUsers = 0;   // "monitoredUsers"
  int64_t TimelineCount = 0;    // "timelineCount"
  int64_t Notables = 0;         // "notables"
  int64_t TotalAssets = 0;      // "totalEntities"
  int64_t MonitoredAssets = 0;  // "monitoredEntities"
  VolumeDisplay TotalVolume;    // "totalVolume"
};

// "metadata".
struct Metadata {
  std::vector<std::string> TimeRange;  // "timeRange": From, then To, as "Mar 05, 2024"
  std::string CustomerName;            // "customerName"
};

// A row of "populationsOfInterest".
struct PopulationOfInterest {
  std::string Type;       // "popType": "users" or "entities"
  std::string Name;       // "name"
  int64_t Active = 0;     // "active": its members
  int64_t Monitored = 0;  // "monitored"
  int64_t Count = 0;      // "count": notables
  double Coverage = 0;    // "coverage"
};

// A row of "applicationUserCounts".
struct AppUsers {
  std::string Name;   // "name"
  int64_t Count = 0;  // "count"

  friend bool operator==(const AppUsers&, const AppUsers&) = default;
};

// A row of "activityUseCaseMetrics".
struct ActivityUseCaseMetric {
  std::string ID;     // "id"
  int64_t Count = 0;  // "count"
  std::string Name;   // "name"
};

// An activity of a risk-statistics row.
struct RiskStatEvent {
  std::string ID;        // "id"
  std::string Display;   // "display"
  bool Checked = false;  // "checked": observed in the window
};

// A row of "riskStatistics".
struct RiskStat {
  std::string ID;                     // "id"
  std::string Display;                // "display"
  double Coverage = 0;                // "coverage"
  int64_t Count = 0;                  // "count": notables
  std::vector<RiskStatEvent> Events;  // "events"
};

struct Report {
  document::Stats Stats;                                      // "generalStatistics"
  document::Metadata Metadata;                                // "metadata"
  std::vector<PopulationOfInterest> PopulationsOfInterest;    // "populationsOfInterest"
  std::vector<AppUsers> ApplicationUserCounts;                // "applicationUserCounts"
  std::vector<ActivityUseCaseMetric> ActivityUseCaseMetrics;  // "activityUseCaseMetrics"
  std::vector<RiskStat> RiskStatistics;                       // "riskStatistics"
};

}  // namespace document

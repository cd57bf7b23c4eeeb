// The files brevant writes and brevant-view reads, each with its format in
// this folder, writer and reader side by side:
//
// - the report (this header's types; its keys in report_fields.h, its text
//   in report_json.h, its dates in dates.h, its volume units in volume.h);
// - the members file beside it (members_file.h);
// - the run record beside it (run_record.h);
// - their names (files.h), and reading and writing a file whole
//   (file_io.h: one atomic write for the run and for brevant-view).
//
// The folder includes nothing of the run, so a reader of reports needs
// nothing of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace document {

// The raw log volume in its display unit (volume.h).
struct VolumeDisplay {
  std::string Unit;
  double Value = 0;

  friend bool operator==(const VolumeDisplay&, const VolumeDisplay&) = default;
};

// The general statistics.
struct Stats {
  int64_t TotalEvents = 0;
  int64_t TotalUsers = 0;
  int64_t MonitoredUsers = 0;
  int64_t TimelineCount = 0;
  int64_t Notables = 0;
  int64_t TotalAssets = 0;  // the active entities
  int64_t MonitoredAssets = 0;
  VolumeDisplay TotalVolume;

  friend bool operator==(const Stats&, const Stats&) = default;
};

struct Metadata {
  std::vector<std::string> TimeRange;  // From, then To, as dates.h writes them
  std::string CustomerName;

  friend bool operator==(const Metadata&, const Metadata&) = default;
};

// A population of interest.
struct PopulationOfInterest {
  std::string Type;  // "users" or "entities"
  std::string Name;
  int64_t Active = 0;  // its members
  int64_t Monitored = 0;
  int64_t Count = 0;  // notables
  double Coverage = 0;

  friend bool operator==(const PopulationOfInterest&, const PopulationOfInterest&) = default;
};

// The directory users of one application.
struct AppUsers {
  std::string Name;
  int64_t Count = 0;

  friend bool operator==(const AppUsers&, const AppUsers&) = default;
};

// The events seen of one activity.
struct ActivityUseCaseMetric {
  std::string ID;
  int64_t Count = 0;
  std::string Name;

  friend bool operator==(const ActivityUseCaseMetric&, const ActivityUseCaseMetric&) = default;
};

// An activity of a use case's row.
struct RiskStatEvent {
  std::string ID;
  std::string Display;
  bool Checked = false;  // observed in the window

  friend bool operator==(const RiskStatEvent&, const RiskStatEvent&) = default;
};

// A use case: its coverage, notables and activities.
struct RiskStat {
  std::string ID;
  std::string Display;
  double Coverage = 0;
  int64_t Count = 0;  // notables
  std::vector<RiskStatEvent> Events;

  friend bool operator==(const RiskStat&, const RiskStat&) = default;
};

struct Report {
  document::Stats Stats;
  document::Metadata Metadata;
  std::vector<PopulationOfInterest> PopulationsOfInterest;
  std::vector<AppUsers> ApplicationUserCounts;
  std::vector<ActivityUseCaseMetric> ActivityUseCaseMetrics;
  std::vector<RiskStat> RiskStatistics;

  friend bool operator==(const Report&, const Report&) = default;
};

}  // namespace document

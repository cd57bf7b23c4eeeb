// A report file as brevant-view reads it: the document's sections and rows,
// read through a JSON library and checked field by field. The tool depends
// on the document only, not on the modules that compute it (and their
// database client), so these records are its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errs/expected.h"

namespace view {

struct Volume {
  std::string Unit;  // "MB", "GB" or "TB" as brevant writes it
  double Value = 0;
};

struct Stats {
  int64_t TotalEvents = 0;
  int64_t TotalUsers = 0;
  int64_t MonitoredUsers = 0;
  int64_t TimelineCount = 0;
  int64_t Notables = 0;
  int64_t TotalEntities = 0;
  int64_t MonitoredEntities = 0;
  Volume TotalVolume;
};

struct Metadata {
  std::string From;  // "Mar 05, 2024"
  std::string To;
  std::string CustomerName;
};

struct Population {
  std::string Type;  // "popType": "users" or "entities"
  std::string Name;
  int64_t Active = 0;  // members
  int64_t Monitored = 0;
  int64_t Count = 0;  // notables
  double Coverage = 0;
};

struct AppUsers {
  std::string Name;
  int64_t Count = 0;
};

struct ActivityMetric {
  std::string ID;
  int64_t Count = 0;
  std::string Name;
};

struct RiskEvent {
  std::string ID;
  std::string Display;
  bool Checked = false;  // observed in the window
};

struct RiskStat {
  std::string ID;
  std::string Display;
  double Coverage = 0;
  int64_t Count = 0;  // notables
  std::vector<RiskEvent> Events;
};

struct Report {
  view::Stats Stats;
  view::Metadata Metadata;
  std::vector<Population> Populations;
  std::vector<AppUsers> Applications;
  std::vector<ActivityMetric> Activities;
  std::vector<RiskStat> RiskStatistics;
};

// A report from its JSON text. Unknown keys are ignored; anything else that
// does not fit the document is refused with what is wrong:
// "not JSON: ..." or "not a report: riskStatistics[3].coverage: expected a number".
errs::Expected<Report, std::string> Parse(std::string_view text);

// A report from its file; the error names the file:
// "old.json: cannot read: No such file or directory".
errs::Expected<Report, std::string> ReadReport(const std::string& path);

// The volume in bytes (a "MB" is 10^6 bytes), so reports written in
// different units compare.
double VolumeBytes(const Volume& volume);

}  // namespace view

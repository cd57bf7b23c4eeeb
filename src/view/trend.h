// What changed between an earlier report and this one. Rows are matched by
// what names them: use cases and activities by their id, populations by
// their name within their category, applications by name. Reports of
// different deployments or overlapping windows are compared all the same;
// `Window` and `SameCustomer` say what was compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "view/figures.h"
#include "view/report.h"

namespace view {

// One integer figure before and after.
struct FigureChange {
  const Figure* Of = nullptr;  // its row of kFigures
  int64_t Before = 0;
  int64_t After = 0;
};

struct CoverageChange {
  std::string ID;
  std::string Display;
  double Before = 0;
  double After = 0;
  int64_t NotablesBefore = 0;
  int64_t NotablesAfter = 0;
  std::vector<std::string> NowObserved;  // activity names observed now, not before
  std::vector<std::string> NoLongerObserved;
};

struct PopulationChange {
  std::string Type;
  std::string Name;
  document::PopulationOfInterest Before;
  document::PopulationOfInterest After;
};

struct CountChange {
  std::string Key;  // the activity's id or the application's name
  std::string Name;
  int64_t Before = 0;
  int64_t After = 0;
};

// A row present in only one of the two reports.
struct Row {
  std::string Key;
  std::string Name;
  std::string Type;  // populations only
};

// How the earlier report's window lies against this one's.
enum class WindowRelation {
  Before,       // ends when or before this one starts
  Overlapping,  // shares days with this one
  Same,         // the same two dates
  After,        // starts after this one starts: the "earlier" report is newer
  Unknown,      // a date that is not "Mar 05, 2024"
};

struct Trend {
  std::string EarlierFrom;
  std::string EarlierTo;
  std::string EarlierCustomer;
  bool SameCustomer = true;
  WindowRelation Window = WindowRelation::Unknown;

  std::vector<FigureChange> Figures;  // one per row of kFigures, in its order
  double VolumeBytesBefore = 0;
  double VolumeBytesAfter = 0;

  std::vector<CoverageChange> UseCases;  // in this report's order
  std::vector<Row> NewUseCases, GoneUseCases;
  std::vector<PopulationChange> Populations;
  std::vector<Row> NewPopulations, GonePopulations;
  std::vector<CountChange> Applications;
  std::vector<Row> NewApplications, GoneApplications;
  std::vector<CountChange> Activities;
  std::vector<Row> NewActivities, GoneActivities;

  // The change of this report's use case, population or application of
  // that key; null for one the earlier report does not list.
  const CoverageChange* UseCase(const std::string& id) const;
  const PopulationChange* Population(const std::string& type, const std::string& name) const;
  const CountChange* Application(const std::string& name) const;

  // Where each of those lies in its list, by its key.
  std::map<std::string, size_t> UseCaseAt, PopulationAt, ApplicationAt;
};

Trend Compare(const Report& now, const Report& earlier);

// The change of that figure, or null.
const FigureChange* FindFigure(const Trend& trend, int64_t document::Stats::*figure);

}  // namespace view

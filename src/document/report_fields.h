// The report's fields: for each record and row of the report (document.h),
// its JSON keys in the order the report writes them, the member each key
// holds and the kind of its value. The report's writer and its reader
// (report_json.h) both walk these tables; no other code spells a key, so a
// new figure is one row here (and its member in document.h).
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "document/document.h"
#include "document/fields.h"

namespace document::fields {

enum class ReportKind {
  Count,   // a signed 64-bit integer; read from any whole JSON number that fits
  Number,  // a 64-bit floating-point value; written only when finite
  Text,
  Flag,    // true or false
  Unit,    // a text naming one of the volume units (volume.h)
  Dates,   // a list of exactly two texts: the window's dates ("Mar 05, 2024")
  Record,  // an object of the member type's own fields
  Rows,    // a list of objects, each of the row type's own fields
};

template <>
struct Table<VolumeDisplay> {
  static constexpr auto kFields = std::tuple{F("unit", &VolumeDisplay::Unit, ReportKind::Unit),
                                             F("value", &VolumeDisplay::Value, ReportKind::Number)};
};

template <>
struct Table<Stats> {
  static constexpr auto kFields = std::tuple{
      F("totalEvents", &Stats::TotalEvents, ReportKind::Count),
      F("totalUsers", &Stats::TotalUsers, ReportKind::Count),
      F("monitoredUsers", &Stats::MonitoredUsers, ReportKind::Count),
      F("timelineCount", &Stats::TimelineCount, ReportKind::Count),
      F("notables", &Stats::Notables, ReportKind::Count),
      F("totalEntities", &Stats::TotalAssets, ReportKind::Count),
      F("monitoredEntities", &Stats::MonitoredAssets, ReportKind::Count),
      F("totalVolume", &Stats::TotalVolume, ReportKind::Record)};
};

template <>
struct Table<Metadata> {
  static constexpr auto kFields = std::tuple{F("timeRange", &Metadata::TimeRange, ReportKind::Dates),
                                             F("customerName", &Metadata::CustomerName, ReportKind::Text)};
};

template <>
struct Table<PopulationOfInterest> {
  using P = PopulationOfInterest;
  static constexpr auto kFields =
      std::tuple{F("popType", &P::Type, ReportKind::Text),          F("name", &P::Name, ReportKind::Text),
                 F("active", &P::Active, ReportKind::Count),        F("monitored", &P::Monitored, ReportKind::Count),
                 F("count", &P::Count, ReportKind::Count),          F("coverage", &P::Coverage, ReportKind::Number)};
};

template <>
struct Table<AppUsers> {
  static constexpr auto kFields =
      std::tuple{F("name", &AppUsers::Name, ReportKind::Text), F("count", &AppUsers::Count, ReportKind::Count)};
};

template <>
struct Table<ActivityUseCaseMetric> {
  using M = ActivityUseCaseMetric;
  static constexpr auto kFields = std::tuple{F("id", &M::ID, ReportKind::Text), F("count", &M::Count, ReportKind::Count),
                                             F("name", &M::Name, ReportKind::Text)};
};

template <>
struct Table<RiskStatEvent> {
  using E = RiskStatEvent;
  static constexpr auto kFields = std::tuple{F("id", &E::ID, ReportKind::Text), F("display", &E::Display, ReportKind::Text),
                                             F("checked", &E::Checked, ReportKind::Flag)};
};

template <>
struct Table<RiskStat> {
  using R = RiskStat;
  static constexpr auto kFields =
      std::tuple{F("id", &R::ID, ReportKind::Text),           F("display", &R::Display, ReportKind::Text),
                 F("coverage", &R::Coverage, ReportKind::Number), F("count", &R::Count, ReportKind::Count),
                 F("events", &R::Events, ReportKind::Rows)};
};

template <>
struct Table<Report> {
  using R = Report;
  static constexpr auto kFields = std::tuple{
      F("generalStatistics", &R::Stats, ReportKind::Record),
      F("metadata", &R::Metadata, ReportKind::Record),
      F("populationsOfInterest", &R::PopulationsOfInterest, ReportKind::Rows),
      F("applicationUserCounts", &R::ApplicationUserCounts, ReportKind::Rows),
      F("activityUseCaseMetrics", &R::ActivityUseCaseMetrics, ReportKind::Rows),
      F("riskStatistics", &R::RiskStatistics, ReportKind::Rows)};
};

// Whether a member of type T can hold a value of that kind: each table row
// is checked against its member when the writer and reader are built.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
constexpr bool Holds(ReportKind kind) {
  if constexpr (std::is_same_v<T, int64_t>) return kind == ReportKind::Count;
  else if constexpr (std::is_same_v<T, double>) return kind == ReportKind::Number;
  else if constexpr (std::is_same_v<T, bool>) return kind == ReportKind::Flag;
  else if constexpr (std::is_same_v<T, std::string>) return kind == ReportKind::Text || kind == ReportKind::Unit;
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return kind == ReportKind::Dates;
  else if constexpr (IsVector<T>::value) return kind == ReportKind::Rows;
  else return kind == ReportKind::Record;
}

template <class Row, class T>
constexpr bool Fits(const Field<Row, T, ReportKind>& field) {
  return Holds<T>(field.What);
}

template <class Row>
constexpr bool KindsFit() {
  return std::apply([](const auto&... f) { return (Fits(f) && ...); }, Table<Row>::kFields);
}

}  // namespace document::fields

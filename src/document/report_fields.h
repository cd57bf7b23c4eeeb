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

namespace document::fields {

enum class Kind {
  Count,   // a signed 64-bit integer; read from any whole JSON number that fits
  Number,  // a 64-bit floating-point value; written only when finite
  Text,
  Flag,    // true or false
  Unit,    // a text naming one of the volume units (volume.h)
  Dates,   // a list of exactly two texts: the window's dates ("Mar 05, 2024")
  Record,  // an object of the member type's own fields
  Rows,    // a list of objects, each of the row type's own fields
};

template <class Row, class T>
struct Field {
  const char* Key;
  T Row::*Member;
  Kind What;
};

template <class Row, class T>
constexpr Field<Row, T> F(const char* key, T Row::*member, Kind what) {
  return {key, member, what};
}

// Table<Row>::kFields: the row's fields, in the order they are written.
template <class Row>
struct Table;

template <>
struct Table<VolumeDisplay> {
  static constexpr auto kFields = std::tuple{F("unit", &VolumeDisplay::Unit, Kind::Unit),
                                             F("value", &VolumeDisplay::Value, Kind::Number)};
};

template <>
struct Table<Stats> {
  static constexpr auto kFields = std::tuple{
      F("totalEvents", &Stats::TotalEvents, Kind::Count),
      F("totalUsers", &Stats::TotalUsers, Kind::Count),
      F("monitoredUsers", &Stats::MonitoredUsers, Kind::Count),
      F("timelineCount", &Stats::TimelineCount, Kind::Count),
      F("notables", &Stats::Notables, Kind::Count),
      F("totalEntities", &Stats::TotalAssets, Kind::Count),
      F("monitoredEntities", &Stats::MonitoredAssets, Kind::Count),
      F("totalVolume", &Stats::TotalVolume, Kind::Record)};
};

template <>
struct Table<Metadata> {
  static constexpr auto kFields = std::tuple{F("timeRange", &Metadata::TimeRange, Kind::Dates),
                                             F("customerName", &Metadata::CustomerName, Kind::Text)};
};

template <>
struct Table<PopulationOfInterest> {
  using P = PopulationOfInterest;
  static constexpr auto kFields =
      std::tuple{F("popType", &P::Type, Kind::Text),          F("name", &P::Name, Kind::Text),
                 F("active", &P::Active, Kind::Count),        F("monitored", &P::Monitored, Kind::Count),
                 F("count", &P::Count, Kind::Count),          F("coverage", &P::Coverage, Kind::Number)};
};

template <>
struct Table<AppUsers> {
  static constexpr auto kFields =
      std::tuple{F("name", &AppUsers::Name, Kind::Text), F("count", &AppUsers::Count, Kind::Count)};
};

template <>
struct Table<ActivityUseCaseMetric> {
  using M = ActivityUseCaseMetric;
  static constexpr auto kFields = std::tuple{F("id", &M::ID, Kind::Text), F("count", &M::Count, Kind::Count),
                                             F("name", &M::Name, Kind::Text)};
};

template <>
struct Table<RiskStatEvent> {
  using E = RiskStatEvent;
  static constexpr auto kFields = std::tuple{F("id", &E::ID, Kind::Text), F("display", &E::Display, Kind::Text),
                                             F("checked", &E::Checked, Kind::Flag)};
};

template <>
struct Table<RiskStat> {
  using R = RiskStat;
  static constexpr auto kFields =
      std::tuple{F("id", &R::ID, Kind::Text),           F("display", &R::Display, Kind::Text),
                 F("coverage", &R::Coverage, Kind::Number), F("count", &R::Count, Kind::Count),
                 F("events", &R::Events, Kind::Rows)};
};

template <>
struct Table<Report> {
  using R = Report;
  static constexpr auto kFields = std::tuple{
      F("generalStatistics", &R::Stats, Kind::Record),
      F("metadata", &R::Metadata, Kind::Record),
      F("populationsOfInterest", &R::PopulationsOfInterest, Kind::Rows),
      F("applicationUserCounts", &R::ApplicationUserCounts, Kind::Rows),
      F("activityUseCaseMetrics", &R::ActivityUseCaseMetrics, Kind::Rows),
      F("riskStatistics", &R::RiskStatistics, Kind::Rows)};
};

// Whether a member of type T can hold a value of that kind: each table row
// is checked against its member when the writer and reader are built.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
constexpr bool Holds(Kind kind) {
  if constexpr (std::is_same_v<T, int64_t>) return kind == Kind::Count;
  else if constexpr (std::is_same_v<T, double>) return kind == Kind::Number;
  else if constexpr (std::is_same_v<T, bool>) return kind == Kind::Flag;
  else if constexpr (std::is_same_v<T, std::string>) return kind == Kind::Text || kind == Kind::Unit;
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return kind == Kind::Dates;
  else if constexpr (IsVector<T>::value) return kind == Kind::Rows;
  else return kind == Kind::Record;
}

template <class Row, class T>
constexpr bool Fits(const Field<Row, T>& field) {
  return Holds<T>(field.What);
}

template <class Row>
constexpr bool KindsFit() {
  return std::apply([](const auto&... f) { return (Fits(f) && ...); }, Table<Row>::kFields);
}

// Calls `visit(field)` for each field of Row's table, in order.
template <class Row, class Visit>
constexpr void ForEachField(Visit&& visit) {
  std::apply([&](const auto&... f) { (visit(f), ...); }, Table<Row>::kFields);
}

}  // namespace document::fields

// The report document as JSON, members in the document's fixed key order.
#include "report/json.h"
#include "report/report.h"

namespace report {

namespace {

// Eight members. The report calls assets "entities", so TotalAssets and MonitoredAssets go under
// totalEntities and monitoredEntities. The volume is a nested object of unit and value.
void WriteStats(json::Writer& w, const document::Stats& s) {
  w.OpenObject();
  w.Key("totalEvents"); w.Int(s.TotalEvents);
  w.Key("totalUsers"); w.Int(s.TotalUsers);
  w.Key("monitoredUsers"); w.Int(s.MonitoredUsers);
  w.Key("timelineCount"); w.Int(s.TimelineCount);
  w.Key("notables"); w.Int(s.Notables);
  w.Key("totalEntities"); w.Int(s.TotalAssets);
  w.Key("monitoredEntities"); w.Int(s.MonitoredAssets);
  w.Key("totalVolume");
  w.OpenObject();
  w.Key("unit"); w.String(s.TotalVolume.Unit);
  // A NaN or infinite value makes the writer record an error and print null. Encode then turns
  // that error into a failure.
  w.Key("value"); w.Float(s.TotalVolume.Value);
  w.CloseObject();
  w.CloseObject();
}

void WriteMetadata(json::Writer& w, const document::Metadata& m) {
  w.OpenObject();
  w.Key("timeRange");
  w.OpenArray();
  // The dates go out in their stored order, From then To.
  for (const auto& date : m.TimeRange) w.String(date);
  w.CloseArray();
  w.Key("customerName"); w.String(m.CustomerName);
  w.CloseObject();
}

void WritePopulation(json::Writer& w, const document::PopulationOfInterest& p) {
  w.OpenObject();
  w.Key("popType"); w.String(p.Type);
  w.Key("name"); w.String(p.Name);
  w.Key("active"); w.Int(p.Active);
  w.Key("monitored"); w.Int(p.Monitored);
  w.Key("count"); w.Int(p.Count);
  w.Key("coverage"); w.Float(p.Coverage);
  w.CloseObject();
}

void WriteAppUsers(json::Writer& w, const document::AppUsers& a) {
  w.OpenObject();
  w.Key("name"); w.String(a.Name);
  w.Key("count"); w.Int(a.Count);
  w.CloseObject();
}

void WriteMetric(json::Writer& w, const document::ActivityUseCaseMetric& m) {
  w.OpenObject();
  w.Key("id"); w.String(m.ID);
  w.Key("count"); w.Int(m.Count);
  w.Key("name"); w.String(m.Name);
  w.CloseObject();
}

// Coverage is a float, so a non-finite value here also fails the whole encoding.
void WriteRiskStat(json::Writer& w, const document::RiskStat& r) {
  w.OpenObject();
  w.Key("id"); w.String(r.ID);
  w.Key("display"); w.String(r.Display);
  w.Key("coverage"); w.Float(r.Coverage);
  w.Key("count"); w.Int(r.Count);
  w.Key("events");
  w.OpenArray();
  for (const auto& e : r.Events) {
    w.OpenObject();
    w.Key("id"); w.String(e.ID);
    w.Key("display"); w.String(e.Display);
    w.Key("checked"); w.Bool(e.Checked);
    w.CloseObject();
  }
  w.CloseArray();
  w.CloseObject();
}

// Shared by the four list members: the key, then an array with one element per row written by
// writeRow. The array is empty when there are no rows.
template <class T, class F>
void WriteList(json::Writer& w, const char* key, const std::vector<T>& rows, F writeRow) {
  w.Key(key);
  w.OpenArray();
  for (const auto& row : rows) writeRow(w, row);
  w.CloseArray();
}

}  // namespace

// Writes the top-level object in a fixed order: statistics, metadata, then the four lists. The
// writer keeps going after an error, so the order never changes.
errs::Result<std::string> Encode(const document::Report& report) {
  json::Writer w;
  w.OpenObject();
  w.Key("generalStatistics"); WriteStats(w, report.Stats);
  w.Key("metadata"); WriteMetadata(w, report.Metadata);
  WriteList(w, "populationsOfInterest", report.PopulationsOfInterest, WritePopulation);
  WriteList(w, "applicationUserCounts", report.ApplicationUserCounts, WriteAppUsers);
  WriteList(w, "activityUseCaseMetrics", report.ActivityUseCaseMetrics, WriteMetric);
  WriteList(w, "riskStatistics", report.RiskStatistics, WriteRiskStat);
  w.CloseObject();
  // Only the writer's first error is reported, and the partly written text is discarded.
  if (w.error()) return errs::Fail(errs::Plain(*w.error()));
  return std::move(w.text());
}

}  // namespace report

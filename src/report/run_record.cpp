// The run record assembled from what the stages kept: the days the
// activities stage counted, the catalogue's activities, use cases and rules,
// and the parsers the volume stage read.
#include <fmt/format.h>

#include <set>

#include "report/report.h"
#include "scope/calendar.h"
#include "stages/activities/tally.h"

namespace report {

namespace {

// "2024-03-05T00:00:00Z": the instant in UTC, to the second.
std::string utcText(const scope::Instant& t) {
  // The false flag makes BreakDown use UTC arithmetic. The milliseconds are dropped because the
  // text stops at whole seconds.
  const scope::Civil c = scope::BreakDown({t.ms, false});
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", c.year, c.month, c.day, c.hour,
                     c.minute, c.second);
}

// The rule's event types as the record lists them: filtered ones left out,
// as everywhere in the record.
std::optional<std::vector<std::string>> ruleTypes(const catalogue::Rule& rule,
                                                  const std::set<std::string>& filtered) {
  // A rule with no known event types stays without a list rather than getting an empty one. The
  // record can then tell "not known" apart from "every type filtered out".
  if (!rule.EventTypes) return std::nullopt;
  std::vector<std::string> out;
  for (const std::string& type : *rule.EventTypes)
    if (!filtered.contains(type)) out.push_back(type);
  return out;
}

// Every event type a day, an activity, a use case or a rule names, filtered
// ones left out, in byte order.
std::vector<std::string> recordTypes(const Inputs& in, const std::set<std::string>& filtered) {
  // The set removes duplicates and gives byte order. Filtered types are erased only after all four
  // sources have been collected, so none of them can bring one back.
  std::set<std::string> types;
  for (const auto& day : in.activities.Days)
    for (const auto& source : day.Sources)
      for (const auto& [type, n] : source.Counts) types.insert(type);
  for (const catalogue::Activity& activity : in.catalogue.Activities)
    types.insert(activity.Events.begin(), activity.Events.end());
  for (const auto& [useCase, events] : in.catalogue.UseCases) types.insert(events.begin(), events.end());
  for (const catalogue::Rule& rule : in.catalogue.Rules)
    if (rule.EventTypes) types.insert(rule.EventTypes->begin(), rule.EventTypes->end());
  for (const std::string& type : filtered) types.erase(type);
  return {types.begin(), types.end()};
}

// Parsers is set only for a non-empty list. Use cases are those whose activity list names the
// type's activity, in UseCaseToActivity's key order. Rules are matched against the record's
// already filtered lists.
document::EventTypeInfo typeInfo(const std::string& type, const Inputs& in,
                                 const stages::activities::Attribution& attribution,
                                 const std::vector<document::RuleInfo>& rules) {
  document::EventTypeInfo info;
  info.EventType = type;
  auto parsers = in.volume.EventParsers.find(type);
  if (parsers != in.volume.EventParsers.end() && !parsers->second.empty()) info.Parsers = parsers->second;
  // A negative index means no activity claims the type, so it gets neither an activity nor use
  // cases.
  const int activity = attribution.Of(type);
  if (activity >= 0) {
    info.Activity = attribution.Name(activity);
    for (const auto& [useCase, activities] : in.catalogue.UseCaseToActivity)
      if (std::find(activities.begin(), activities.end(), *info.Activity) != activities.end())
        info.UseCases.push_back(useCase);
  }
  for (const document::RuleInfo& rule : rules)
    if (rule.EventTypes && std::find(rule.EventTypes->begin(), rule.EventTypes->end(), type) !=
                               rule.EventTypes->end())
      info.Rules.push_back(rule.Name);
  return info;
}

document::RunDay runDay(const stages::activities::DayCounts& counts, const document::RunRecord& record) {
  document::RunDay day;
  day.Day = counts.Day;
  day.Complete = counts.Complete;
  // Counts are positional: slot i belongs to record.Types[i]. This needs record.Types filled
  // before any day is built.
  day.Counts.assign(record.Types.size(), 0);
  for (document::Source source : document::kSources) {
    const stages::activities::SourceDayCounts& from = counts.Of(source);
    document::SourceDay& to = day.Of(source);
    to.State = from.State;
    // A source whose state is not Read keeps an empty counts vector, so it shows no zeros it never
    // counted.
    if (to.State != document::SourceDay::Status::Read) continue;
    to.Counts.assign(record.Types.size(), 0);
    for (const auto& [type, n] : from.Counts) {
      const int at = record.IndexOf(type);
      if (at < 0) continue;  // a filtered type: the stage counts none
      to.Counts[size_t(at)] = n;
      // The day's total is summed across sources with saturation, so it stops at the limit instead
      // of overflowing.
      day.Counts[size_t(at)] = stages::activities::SaturatingAdd(day.Counts[size_t(at)], n);
    }
  }
  return day;
}

}  // namespace

document::RunRecord MakeRunRecord(const Inputs& in) {
  document::RunRecord record;
  record.From = utcText(in.window.From);
  record.To = utcText(in.window.To);
  record.EndsNow = in.window.EndsNow;
  const std::set<std::string> filtered(in.catalogue.FilteredOutActivities.begin(),
                                       in.catalogue.FilteredOutActivities.end());
  // Rules come first because typeInfo reads record.Rules to list each type's rules.
  for (const catalogue::Rule& rule : in.catalogue.Rules)
    record.Rules.push_back({rule.Name, rule.Category, ruleTypes(rule, filtered)});
  // Types must be set before EventTypes and Days, since both index by it.
  record.Types = recordTypes(in, filtered);
  const stages::activities::Attribution attribution(in.catalogue);
  record.EventTypes.reserve(record.Types.size());
  for (const std::string& type : record.Types)
    record.EventTypes.push_back(typeInfo(type, in, attribution, record.Rules));
  record.Days.reserve(in.activities.Days.size());
  for (const auto& day : in.activities.Days) record.Days.push_back(runDay(day, record));
  return record;
}

}  // namespace report

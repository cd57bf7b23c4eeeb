// Run records built in code for the sources' tests: consecutive days from a
// first day, one series of counts per event type, and the mappings a case
// needs, so that each case is a few lines.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/run_record.h"

namespace sourcestest {

// In a series: the day is missing (no source the record reads had a collection).
inline constexpr int64_t M = -1;

// `week` repeated `times` times.
inline std::vector<int64_t> Repeat(const std::vector<int64_t>& week, int times) {
  std::vector<int64_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), week.begin(), week.end());
  return out;
}

inline std::vector<int64_t> Cat(std::initializer_list<std::vector<int64_t>> parts) {
  std::vector<int64_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// "2024-01-01" + n days.
inline std::string DayAfter(const std::string& first, int n) {
  using namespace std::chrono;
  const year_month_day start{year{std::stoi(first.substr(0, 4))}, month{unsigned(std::stoi(first.substr(5, 2)))},
                             day{unsigned(std::stoi(first.substr(8, 2)))}};
  const year_month_day d{sys_days(start) + days{n}};
  return fmt::format("{:04}-{:02}-{:02}", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

class Record {
 public:
  // 2024-01-01 is a Monday.
  explicit Record(std::string first = "2024-01-01") : first_(std::move(first)) {}

  // The event type's count on each day from the first; M marks the day
  // missing. The record is as long as its longest series.
  Record& Counts(const std::string& type, std::vector<int64_t> counts) {
    Info(type);
    counts_[type] = std::move(counts);
    return *this;
  }
  Record& Activity(const std::string& type, const std::string& activity,
                   std::vector<std::string> useCases = {}) {
    Info(type).Activity = activity;
    Info(type).UseCases = std::move(useCases);
    return *this;
  }
  Record& Parsers(const std::string& type, std::vector<std::string> parsers) {
    Info(type).Parsers = std::move(parsers);
    return *this;
  }
  Record& Rule(const std::string& name, const std::string& category,
               std::optional<std::vector<std::string>> types) {
    rules_.push_back({name, category, std::move(types)});
    if (rules_.back().EventTypes) {
      for (const std::string& t : *rules_.back().EventTypes) Info(t).Rules.push_back(name);
    }
    return *this;
  }
  Record& Partial(int day) {
    partial_.insert(day);
    return *this;
  }
  Record& SourceMissing(int day, document::Source source) {
    sourceMissing_[day].insert(source);
    return *this;
  }
  // Events outside sequences not read (SearchEvents off), on every day.
  Record& EventsNotRead() {
    eventsRead_ = false;
    return *this;
  }

  document::RunRecord Build() const {
    document::RunRecord r;
    for (const auto& [name, info] : infos_) {
      r.Types.push_back(name);
      r.EventTypes.push_back(info);
    }
    size_t days = 0;
    for (const auto& [name, counts] : counts_) days = std::max(days, counts.size());
    r.From = DayAfter(first_, 0) + "T00:00:00Z";
    r.To = DayAfter(first_, int(days)) + "T00:00:00Z";
    for (size_t d = 0; d < days; ++d) {
      document::RunDay& day = r.Days.emplace_back();
      day.Day = DayAfter(first_, int(d));
      day.Complete = partial_.count(int(d)) == 0;
      bool missing = false;
      day.Counts.assign(r.Types.size(), 0);
      for (size_t t = 0; t < r.Types.size(); ++t) {
        auto it = counts_.find(r.Types[t]);
        if (it == counts_.end() || d >= it->second.size()) continue;
        if (it->second[d] == M) missing = true;
        else day.Counts[t] = it->second[d];
      }
      for (document::Source s : document::kSources) {
        document::SourceDay& source = day.Of(s);
        const bool gone = missing || (sourceMissing_.count(int(d)) && sourceMissing_.at(int(d)).count(s));
        if (s == document::Source::Events && !eventsRead_) {
          source.State = document::SourceDay::Status::NotRead;
        } else if (gone) {
          source.State = document::SourceDay::Status::Missing;
        } else {
          source.Counts = s == document::Source::Sessions ? day.Counts : std::vector<int64_t>(r.Types.size(), 0);
        }
      }
      if (missing) day.Counts.assign(r.Types.size(), 0);
    }
    r.Rules = rules_;
    return r;
  }

 private:
  document::EventTypeInfo& Info(const std::string& type) {
    document::EventTypeInfo& info = infos_[type];
    info.EventType = type;
    return info;
  }

  std::string first_;
  std::map<std::string, document::EventTypeInfo> infos_;  // byte order, as a record keeps them
  std::map<std::string, std::vector<int64_t>> counts_;
  std::vector<document::RuleInfo> rules_;
  std::set<int> partial_;
  std::map<int, std::set<document::Source>> sourceMissing_;
  bool eventsRead_ = true;
};

}  // namespace sourcestest

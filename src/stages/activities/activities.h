// The activities stage: the event types counted in the window's sessions and
// asset sequences (and, with SearchEvents, events outside any sequence),
// attributed to the catalogue's activities, with each use case's coverage and
// the total event count, and the counts by day of the run record. The rows
// are read by the passes over the window's collections (stages/pass), which
// hand the stage what its questions (questions.h) gathered; they also keep
// the per-member tables the populations read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/coverage.h"
#include "db/context.h"
#include "document/run_record.h"
#include "errs/errs.h"

namespace stages::activities {

using catalogue::Coverage;
using catalogue::ObservedActivity;

// One source's counts on one UTC day, or why it has none.
struct SourceDayCounts {
  document::SourceDay::Status State = document::SourceDay::Status::Read;
  std::map<std::string, int64_t> Counts;  // an event type of no event has no key
};

// What the run counted on one UTC day, for the run record. Filtered event
// types are left out; event types of no activity are there under their names.
struct DayCounts {
  std::string Day;  // "2024-03-05"
  bool Complete = true;
  std::array<SourceDayCounts, 3> Sources;  // in document::kSources order

  SourceDayCounts& Of(document::Source source) { return Sources[size_t(source)]; }
  const SourceDayCounts& Of(document::Source source) const { return Sources[size_t(source)]; }
};

// Counts by UTC day (days since 1970-01-01) and event type.
using ByDay = std::map<int64_t, std::map<std::string, int64_t>>;

// What one source gave: its activities (of every event type, "Other"
// included, filtered types left out), its counts by day and the collections
// read.
struct Gathered {
  std::map<std::string, ObservedActivity> observed;
  ByDay byDay;
  std::vector<std::string> read;
};

// The three sources as the passes read them; events outside sequences only
// with SearchEvents.
struct Sources {
  Gathered sessions, assets;
  std::optional<Gathered> events;
};

struct Results {
  std::map<std::string, ObservedActivity> ObservedActivities;
  std::vector<Coverage> ObservedActivitiesCoverageStats;
  int64_t Count = 0;
  std::vector<DayCounts> Days;  // oldest first (MakeDays, days.h)
};

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue, const Sources& sources);

// A member's row of a table of the populations: its member field's texts and
// the counts summed per activity (an Attribution index).
using MemberSums = std::function<void(const std::vector<std::string>& fieldTexts,
                                      const std::vector<std::pair<int, int64_t>>& sums)>;

std::vector<Coverage> GetCoverageStats(const catalogue::Catalogue& catalogue,
                                       const std::map<std::string, ObservedActivity>& observed);

}  // namespace stages::activities

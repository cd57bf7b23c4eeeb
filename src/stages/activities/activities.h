// The activities stage: the event types counted in the window's sessions and
// asset sequences (and, with SearchEvents, events outside any sequence),
// attributed to the catalogue's activities, with each use case's coverage and
// the total event count. Also the per-member tables the populations read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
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

struct Results {
  std::map<std::string, ObservedActivity> ObservedActivities;
  std::vector<Coverage> ObservedActivitiesCoverageStats;
  int64_t Count = 0;
  std::vector<DayCounts> Days;  // oldest first (MakeDays, days.h)
};

errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue);

// Lookups used by the populations of interest.
// A document of a member table: its member field's texts and its counters.
using MemberCounters = std::function<void(
    const std::vector<std::string>& fieldTexts,
    const std::vector<std::pair<std::string_view, int64_t>>& counters)>;
// The window's sessions ("user", `collections` of container_db) or asset
// sequences ("entity_value", of entity_sequence_db), each collection read
// once, every document of the named members (and maybe others: the caller
// drops them) handed to `row`. A row whose counters cannot be decoded is a
// warning and is left out.
errs::Result<void> GetObservedTableByUsers(db::Context& ctx, const std::vector<std::string>& collections,
                                           const std::vector<std::string>& users,
                                           const MemberCounters& row);
errs::Result<void> GetObservedTableByHosts(db::Context& ctx, const std::vector<std::string>& collections,
                                           const std::vector<std::string>& hosts,
                                           const MemberCounters& row);

std::vector<Coverage> GetCoverageStats(const catalogue::Catalogue& catalogue,
                                       const std::map<std::string, ObservedActivity>& observed);

}  // namespace stages::activities

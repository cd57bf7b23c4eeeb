// The use-case catalogue, the event types behind each rule, and the
// risk-statistics rows of the report.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"
#include "records/activities.h"
#include "records/catalogue.h"

namespace report::risk {

// The stage's results are the catalogue every later stage reads.
using records::Activity;
using Results = records::Catalogue;

struct RiskStatEvent {
  std::string ID;
  std::string Display;
  bool Checked = false;
};

struct RiskStat {
  std::string ID;
  std::string Display;
  double Coverage = 0;
  int64_t Count = 0;
  std::vector<RiskStatEvent> Events;
};

// The stage: the catalogue from the run configuration file and the parsed
// rule file (model-based rules ask modeldef_db).
errs::Result<Results> Load(ds::Context& ctx);

// One row per use case (in the order of their names), each with its
// activities in catalogue order, checked when found in the window.
std::vector<RiskStat> Statistics(const std::map<std::string, records::Coverage>& coverages);

}  // namespace report::risk

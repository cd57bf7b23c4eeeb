// Populations of interest and their measures.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ds/activities/activities.h"
#include "ds/assets/assets.h"
#include "ds/context.h"
#include "ds/hosts/hosts.h"
#include "ds/notables/notables.h"
#include "ds/users/users.h"
#include "errs/errs.h"
#include "report/risk/risk.h"

namespace ds::poi {

struct PopulationOfInterest {
  std::string Type;
  std::string Name;
  int64_t Active = 0;
  int64_t Monitored = 0;
  int64_t Count = 0;
  double Coverage = 0;
};

struct Results {
  std::map<std::string, PopulationOfInterest> PopulationsOfInterest;
};

// What the populations are measured against.
struct Inputs {
  const report::risk::Results& risk;
  const activities::Results& activities;
  const notables::Results& notables;
  const hosts::Results& hosts;
  const assets::Results& assets;
  const users::Results& users;
};

errs::StageResult<Results> Load(ds::Context& ctx, const Inputs& in);

// The configured populations as the stage takes them, without a query: every
// one it would skip (no type or display name, a type it cannot look up, no
// search terms or items where the type needs them) is logged at warning
// level with the stage's own message. For checking a configuration.
void CheckPopulations(const config::config& conf, logging::Logger& log);

}  // namespace ds::poi

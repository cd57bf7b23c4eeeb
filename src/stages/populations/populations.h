// The populations stage: every configured population of interest (and the
// watchlists an "all" or "public" population expands to) resolved to its
// members, then measured from tables gathered once over all members: how
// many are monitored, their notables and their use-case coverage.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "db/context.h"
#include "document/document.h"
#include "errs/errs.h"

namespace stages::populations {

// A row of the report.
using document::PopulationOfInterest;

struct Results {
  std::map<std::string, PopulationOfInterest> PopulationsOfInterest;
};

// The stage: every configured population measured against the use-case
// catalogue.
errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& risk);

// The configured populations as the stage takes them, without a query: every
// one it would skip (no type or display name, a type it cannot look up, no
// search terms or items where the type needs them) is logged at warning
// level with the stage's own message. For checking a configuration.
void CheckPopulations(const settings::Settings& conf, logging::Logger& log);

}  // namespace stages::populations

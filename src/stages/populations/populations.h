// The populations stage: every configured population of interest (and the
// watchlists an "all" or "public" population expands to) resolved to its
// members, then measured from tables gathered once over all members: how
// many are monitored, their notables and their use-case coverage. The
// tables of the window's sessions and asset sequences are those the passes
// over them kept per member (stages/pass), since the members are known only
// now.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "db/context.h"
#include "document/document.h"
#include "errs/errs.h"
#include "stages/activities/questions.h"
#include "stages/members/members.h"
#include "stages/notables/questions.h"
#include "stages/populations/tables.h"

namespace stages::populations {

// A row of the report.
using document::PopulationOfInterest;

// The members a row counts, each once, and whether each is monitored, as
// the row's "active" and "monitored" count them.
struct RowMembers {
  MemberIds ids;
  std::vector<bool> monitored;  // beside `ids`
};

struct Results {
  std::map<std::string, PopulationOfInterest> PopulationsOfInterest;
  // Who each row counts, under the row's identifier: the measuring tables'
  // own members and monitored sets, the names held once in MemberNames.
  std::map<std::string, RowMembers> CountedMembers;
  Members MemberNames;
};

// What the passes over the window's sessions and asset sequences kept for
// the stage: the names their rows hold, and per member the counts per
// activity and the notables. The tables are there when some population is
// configured.
struct Kept {
  const members::Seen* sessionUsers = nullptr;
  const members::Seen* assetHosts = nullptr;
  const activities::MemberActivities* activitiesByUser = nullptr;
  const activities::MemberActivities* activitiesByHost = nullptr;
  const notables::MemberCounts* notablesByUser = nullptr;
  const notables::MemberCounts* notablesByAddress = nullptr;
};

// The stage: every configured population measured against the use-case
// catalogue.
errs::Result<Results> Load(db::Context& ctx, const catalogue::Catalogue& catalogue, const Kept& kept);

// The configured populations as the stage takes them, without a query: every
// one it would skip (no type or display name, a type it cannot look up, no
// search terms or items where the type needs them) is logged at warning
// level with the stage's own message. For checking a configuration:
// `before` is called with each population's place in the list before it is
// looked at, so that what is logged then can be put down to it.
void CheckPopulations(const settings::Settings& conf, logging::Logger& log,
                      const std::function<void(size_t)>& before);

}  // namespace stages::populations

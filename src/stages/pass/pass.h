// The passes over the window's per-day collections. Each collection of
// sessions, asset sequences and events is read once per run, with one query
// whose filter is the union of the filters of the questions it serves and
// whose projection sends each field only for the rows some question reads
// it of; every row goes through one decoder (db::FieldRow, rows::Row) that
// hands it to each question (the stages' questions.h), and each question
// keeps what its stage asks later: the activities' counts, the notables, the
// names seen (monitored users and assets), the timeline's counts, and, for
// the populations, whose members are known only after the users and hosts
// stages, the counts and notables per member. What each pass reads and
// sends back, and why, is in the README ("The queries of a run").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "db/context.h"
#include "errs/errs.h"
#include "stages/activities/activities.h"
#include "stages/activities/questions.h"
#include "stages/members/members.h"
#include "stages/notables/notables.h"
#include "stages/notables/questions.h"
#include "stages/populations/populations.h"
#include "stages/rows/names.h"
#include "stages/timeline/timeline.h"
#include "stages/users/questions.h"
#include "stages/users/users.h"

namespace stages::pass {

// The questions of the pass over the window's sessions, as the run asks
// them: the activities' counts (per member too when some population is
// configured), the notables, the users seen, the notables per user and per
// address (for the populations) and the timeline's count.
struct SessionQuestions {
  SessionQuestions(const catalogue::Catalogue& catalogue, const scope::Window& window, logging::Logger& log,
                   bool populations);
  activities::ObservedQuestion observed;
  notables::NotableQuestion notables;
  members::Seen users;
  std::optional<notables::MemberCounts> byUser, byAddress;
  timeline::CountQuestion timeline;
  rows::Names names;
  std::vector<rows::Question*> All();
};

// The questions of the pass over the window's asset sequences.
struct AssetQuestions {
  AssetQuestions(const catalogue::Catalogue& catalogue, const scope::Window& window, logging::Logger& log,
                 bool populations);
  activities::ObservedQuestion observed;
  notables::NotableQuestion notables;
  members::Seen hosts;
  timeline::CountQuestion timeline;
  rows::Names names;
  std::vector<rows::Question*> All();
};

// Where a pass sends a notable's "_id": every other row leaves it out.
inline constexpr const char* kNotableId = "nid";

class Passes : public users::ApplicationGroups {
 public:
  // Reads the window's sessions and asset sequences, and with SearchEvents
  // its events (the groups of the events outside sequences, and of the
  // newest four collections the application users' groups too). The
  // activities stage reads them first, so failures are its own: a listing
  // that fails aborts the run as the source's ("failed to get dated
  // container collections in scope", ...), a query that fails is the fatal
  // "Error: activities.getObserved - Could not paginate: ...".
  static errs::Result<std::unique_ptr<Passes>> Read(db::Context& ctx, const catalogue::Catalogue& catalogue);

  activities::Sources Activities() const;
  const notables::Found& NotableSessions() const { return sessions_.notables.found(); }
  const notables::Found& NotableAssets() const { return assets_.notables.found(); }
  const members::Seen& SessionUsers() const { return sessions_.users; }
  const members::Seen& AssetHosts() const { return assets_.hosts; }
  populations::Kept ForPopulations() const;
  const timeline::CountQuestion& SessionCount() const { return sessions_.timeline; }
  const timeline::CountQuestion& AssetSequenceCount() const { return assets_.timeline; }

  // The users stage's application groups: those the pass over the events
  // read, or (without SearchEvents) each of the newest four collections read
  // when the stage first asks, for the applications alone.
  errs::Result<std::vector<std::string>> Collections(db::Context& ctx) override;
  errs::Result<Groups> Of(db::Context& ctx, size_t i, const std::vector<std::string>& adUsers,
                          const db::RowRule& rule) override;

  // The memory kept for the stages after the activities stage: the names
  // interned and the keys of the per-member tables (bench/pass_bench.cpp).
  struct Kept {
    size_t names = 0, memberKeys = 0;
  };
  Kept KeptSizes() const;

 private:
  Passes(db::Context& ctx, const catalogue::Catalogue& catalogue);

  struct Events {
    explicit Events(const catalogue::Catalogue& catalogue) : outside(catalogue) {}
    activities::EventQuestion outside;
    users::ApplicationQuestion applications;
    rows::Names names;
  };

  errs::Result<void> ReadSessions(db::Context& ctx);
  errs::Result<void> ReadAssetSequences(db::Context& ctx);
  errs::Result<void> ReadEvents(db::Context& ctx);

  SessionQuestions sessions_;
  AssetQuestions assets_;
  std::optional<Events> events_;  // read with SearchEvents
  // Without SearchEvents: the application groups the users stage asked for.
  users::ApplicationQuestion applications_;
  std::vector<bool> directoryOnly_;
  rows::Names applicationNames_;
};

}  // namespace stages::pass

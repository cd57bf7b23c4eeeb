// What a run knows of the deployment's databases: each database's
// collections, listed on first need and kept for the run (a report is one
// reading of a database that does not change meanwhile), the window's dated
// collections of sessions, asset sequences, triggered rules and events, the
// window as a field filter and the notable threshold. Stages ask it instead
// of listing collections themselves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "scope/scope.h"

namespace db {

// A database whose window data lies in one collection per day (the template
// has "?" for the date), or in one collection without a date in older
// installations. `abortText` is the run's abort when it cannot be listed.
struct DatedKind {
  const char* db;
  const char* nonDated;
  const char* templ;
  const char* abortText;
};

inline constexpr DatedKind kSessions{"container_db", "container_collection",
                                     "container_?_collection",
                                     "failed to get dated container collections in scope"};
inline constexpr DatedKind kAssetSequences{
    "entity_sequence_db", "asset_sequence_collection", "asset_sequence_?_collection",
    "failed to get dated asset sequence collections in scope"};
inline constexpr DatedKind kTriggeredRules{
    "triggered_rule_db", "triggered_rule_collection", "triggered_rules_?_collection",
    "failed to get dated triggered rules collections in scope"};

// A session or asset sequence is notable from this risk score on.
inline constexpr int32_t kNotableScore = 90;

// {"$gte": From, "$lt": To} in whole milliseconds (64-bit integers): a time
// field inside the window, start included, end excluded.
Doc WindowFilter(const scope::Window& window);

class Deployment {
 public:
  Deployment(Client& client, const scope::Window& window, logging::Logger& log);
  Deployment(const Deployment&) = delete;
  Deployment& operator=(const Deployment&) = delete;

  // The names of every collection of `db`, listed on the first need and kept;
  // a failed listing is not kept. The error is the driver's text.
  errs::Result<std::vector<std::string>> Collections(const std::string& db);

  // The window's day-named collections of `kind`, newest first, followed by
  // the collection without a date when the window's first day has none. The
  // first of these lookups alone decides the version note.
  errs::Result<std::vector<std::string>> Dated(const DatedKind& kind);
  // The same, or an error aborting the run (errs::Abort with the kind's text)
  // when the database cannot be listed.
  errs::Result<std::vector<std::string>> DatedOrAbort(const DatedKind& kind);
  errs::Result<std::vector<std::string>> Sessions() { return DatedOrAbort(kSessions); }
  errs::Result<std::vector<std::string>> AssetSequences() { return DatedOrAbort(kAssetSequences); }
  errs::Result<std::vector<std::string>> TriggeredRules() { return DatedOrAbort(kTriggeredRules); }

  // The window's event collections of "event_db", newest first.
  errs::Result<std::vector<std::string>> Events();

  // The run's window as a field filter (db::WindowFilter).
  Doc WindowFilter() const;
  // {"$gte": 90}: the risk score of a notable.
  static Doc NotableFilter();

 private:
  Client& client_;
  const scope::Window& window_;
  logging::Logger& log_;
  std::map<std::string, std::vector<std::string>> collections_;
  bool versionNoteDecided_ = false;
};

}  // namespace db

/*
 * Keeps each database's collection list for the run and derives the window's dated and event
 * collections from it. Collections lists a database through the client on first need and caches
 * it, and Dated, DatedOrAbort, Sessions, AssetSequences, TriggeredRules and Events all read
 * through it, so a database is listed again only after a failed listing. The client, window and
 * logger are held by reference and must outlive the object.
 */
#include "db/deployment.h"

#include <algorithm>

#include "db/db.h"
#include "db/labels.h"

namespace db {

Deployment::Deployment(Client& client, const scope::Window& window, logging::Logger& log)
    : client_(client), window_(window), log_(log) {}

errs::Result<std::vector<std::string>> Deployment::Collections(const std::string& db) {
  auto found = collections_.find(db);
  if (found != collections_.end()) return found->second;
  auto names = client_.CollectionNames(db);
  // A failed listing returns before the emplace, so the next call asks the client again.
  if (!names) return errs::Fail(names.error());
  return collections_.emplace(db, std::move(*names)).first->second;
}

errs::Result<std::vector<std::string>> Deployment::Dated(const DatedKind& kind) {
  auto names = Collections(kind.db);
  if (!names) return errs::Fail(errs::GetDBQueryError(labels::kGetDatedCollectionsInScope, names.error()));
  auto dated = FilterDatedColsByScope(window_, *names, kind.templ);
  // The first lookup alone decides the note, so it is written at most once.
  if (!versionNoteDecided_) {
    if (!dated.empty()) log_.Info("Detected version >= 48.6");
    versionNoteDecided_ = true;
  }
  const std::string firstDay = scope::ToDate(window_.From);
  // A name counts for the first day when that day's eight digits occur anywhere in it; with none,
  // the dateless collection goes last, after the newest-first day names.
  bool earliestDateFound = std::any_of(dated.begin(), dated.end(), [&](const std::string& n) {
    return n.find(firstDay) != std::string::npos;
  });
  if (!earliestDateFound) {
    dated.push_back(kind.nonDated);
    log_.Debugf("Including {} in collections to search", kind.nonDated);
  }
  return dated;
}

errs::Result<std::vector<std::string>> Deployment::DatedOrAbort(const DatedKind& kind) {
  auto dated = Dated(kind);
  // The listing's own error is dropped here; the caller sees only the kind's abort text.
  if (!dated) return errs::Fail(errs::Abort(kind.abortText));
  return dated;
}

errs::Result<std::vector<std::string>> Deployment::Events() {
  auto names = Collections("event_db");
  if (!names) {
    return errs::Fail(errs::GetDBQueryError(labels::kGetEventDBCollectionsInScope, names.error()));
  }
  return FilterEventColsByScope(window_, *names);
}

Doc WindowFilter(const scope::Window& window) {
  return Doc().Append("$gte", scope::ToMS(window.From)).Append("$lt", scope::ToMS(window.To));
}

Doc Deployment::WindowFilter() const { return db::WindowFilter(window_); }

Doc Deployment::NotableFilter() { return Doc().Append("$gte", kNotableScore); }

}  // namespace db

// The database stage: the one client, and a first request that must reach the
// server.
#include "db/db.h"
#include "db/labels.h"

namespace db {

errs::Result<Database> Load(const settings::Settings& conf, const scope::Window& window,
                                 logging::Logger& log) {
  InitDriver(&log);
  // Every connection setting comes from the URL; the driver connects lazily.
  auto client = Client::Make(conf.Environment.MongoUrl);
  if (!client) {
    return errs::Fail(
        errs::Fatal(errs::GetError(labels::kInit, "Could not create client", client.error())));
  }
  // An unreachable server shows here, after the driver's own wait.
  auto names = (*client)->DatabaseNames();
  if (!names) {
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kLoadAvailableDBs, "Could not load available databases", names.error())));
  }
  log.Debugf("Found {} databases", names->size());
  Database db{std::move(*client), nullptr};
  db.deployment = std::make_unique<Deployment>(*db.client, window, log);
  return db;
}

}  // namespace db

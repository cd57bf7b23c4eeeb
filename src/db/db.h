// The database: the one client of the run, and what the run knows of the
// product's databases (their collections, the window's dated collections)
// and how it reads them (the row loop, paging, "$in" chunks, distinct
// values). It knows the databases' layout, never what a row means.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "db/context.h"
#include "db/deployment.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"

namespace db {

// The database stage's results: the one client and what the run learns of
// the deployment through it.
struct Database {
  std::unique_ptr<Client> client;
  std::unique_ptr<Deployment> deployment;
};

// The stage: makes the client from MongoUrl and lists the databases once.
errs::Result<Database> Load(const settings::Settings& conf, const scope::Window& window,
                            logging::Logger& log);

// Which of the names are the window's day-named collections of the template,
// and which the window's event collections; both newest first.
std::vector<std::string> FilterDatedColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames,
                                                const std::string& templateDatedCollection);
std::vector<std::string> FilterEventColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames);

// The date a collection is named for, as midnight UTC in milliseconds: a
// day-named collection of the template ("container_20240305_collection"), or
// an event collection (the eight digits after its seventh character, as
// FilterEventColsByScope reads them); nullopt for a name of neither form.
std::optional<int64_t> DatedCollectionMidnight(std::string_view templateDatedCollection,
                                               std::string_view name);
std::optional<int64_t> EventCollectionMidnight(std::string_view name);

// The oldest day ("20240305") of the data the deployment keeps, where its
// day-named collections tell: the oldest such collection of sessions, asset
// sequences and triggered rules. None when there is none, or when a
// collection without a date holds a document (older days may be there).
// Errors are the driver's plain texts.
errs::Result<std::optional<std::string>> FirstKeptDay(Context& ctx);

// The values as texts; a null one is an empty text and a warning to `log`.
errs::Result<std::vector<std::string>> ConvertToStringSlice(logging::Logger& log,
                                                            const std::vector<Value>& list);

}  // namespace db

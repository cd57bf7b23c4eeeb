// What every data stage is handed: the run's settings, window, database
// client, logger and what the run knows of the deployment.
#pragma once

#include <cstdint>

#include "db/client.h"
#include "db/deployment.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"

namespace db {

struct Context {
  const settings::Settings& conf;
  const scope::Window& window;
  Client& client;
  logging::Logger& log;
  Deployment& deployment;
  // Documents per aggregation page; tests make it small.
  int64_t pageSize = 1000000;
};

}  // namespace db

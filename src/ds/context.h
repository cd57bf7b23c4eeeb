// What every data stage is handed: the run's configuration, window, database
// client and logger, and the little state kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "settings/settings.h"
#include "ds/client.h"
#include "ds/deployment.h"
#include "ds/watchlists/watchlist.h"
#include "logging/logger.h"
#include "scope/scope.h"

namespace ds {

struct State {
  // Watchlist caches, each filled by the first successful read of its kind.
  std::optional<std::vector<watchlists::Watchlist>> allWatchlists;
  std::optional<std::vector<watchlists::Watchlist>> publicWatchlists;
};

struct Context {
  const settings::Settings& conf;
  const scope::Window& window;
  Client& client;
  logging::Logger& log;
  State& state;
  Deployment& deployment;
  // Documents per aggregation page; tests make it small.
  int64_t pageSize = 1000000;
};

}  // namespace ds

// Directory, active and monitored users, user lookups, application users.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ds/context.h"
#include "errs/errs.h"

namespace ds::users {

struct AppUsers {
  std::string Name;
  int64_t Count = 0;
};

struct Results {
  std::vector<std::string> ADUsers;
  std::vector<std::string> ActiveUsers;
  std::vector<std::string> MonitoredUsers;
  std::vector<AppUsers> ApplicationUsers;
};

errs::StageResult<Results> Load(ds::Context& ctx);

}  // namespace ds::users

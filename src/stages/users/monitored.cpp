// Users with a session log-in inside the window.
#include "db/chunks.h"
#include "db/db.h"
#include "stages/members/members.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"

namespace stages::users {
// One read of each container collection of the window (members::MonitoredAmong).
errs::Result<std::vector<std::string>> GetMonitoredUsersAmong(db::Context& ctx,
                                                              const std::vector<std::string>& collections,
                                                              const std::vector<std::string>& userList) {
  return members::MonitoredAmong(ctx, "container_db", collections, "user", "login_time", userList, labels::kGetMonitoredUsers);
}

errs::Result<std::vector<std::string>> GetMonitoredUsers(db::Context& ctx,
                                                         const std::vector<std::string>& userList) {
  if (userList.empty()) return std::vector<std::string>{};
  const auto collections = ctx.deployment.Sessions();
  if (!collections) return errs::Fail(collections.error());
  ctx.log.Info("Getting monitored users");
  return GetMonitoredUsersAmong(ctx, *collections, userList);
}

errs::Result<std::vector<std::string>> loadMonitoredUsers(
    db::Context& ctx, const std::vector<std::string>& activeUsers) {
  auto users = GetMonitoredUsers(ctx, activeUsers);
  if (!users) {
    return errs::Fail(errs::Fatal(errs::GetError(labels::kLoadMonitoredUsers, "", users.error())));
  }
  return std::move(*users);
}

}  // namespace stages::users

// Users with a session log-in inside the window, as the passes saw them.
#include "db/db.h"
#include "stages/members/members.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"

namespace stages::users {

errs::Result<std::vector<std::string>> GetMonitoredUsers(db::Context& ctx, const members::Seen& seen,
                                                         const std::vector<std::string>& userList) {
  // With no users to check, no listing is read and the result is empty.
  if (userList.empty()) return std::vector<std::string>{};
  const auto collections = ctx.deployment.Sessions();
  // The session listing is read only so that its failure fails the call; the answer itself comes
  // from what seen holds.
  if (!collections) return errs::Fail(collections.error());
  ctx.log.Info("Getting monitored users");
  return seen.Among(userList);
}

errs::Result<std::vector<std::string>> loadMonitoredUsers(
    db::Context& ctx, const members::Seen& seen, const std::vector<std::string>& activeUsers) {
  auto users = GetMonitoredUsers(ctx, seen, activeUsers);
  if (!users) {
    // Any failure here is made fatal under the monitored-users label.
    return errs::Fail(errs::Fatal(errs::GetError(labels::kLoadMonitoredUsers, "", users.error())));
  }
  return std::move(*users);
}

}  // namespace stages::users

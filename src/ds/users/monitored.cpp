// Users with a session log-in inside the window.
#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/users/steps.h"

namespace ds::users {
namespace {

constexpr const char* kLabel = "users.GetMonitoredUsers";

std::vector<Doc> monitoredPipeline(Context& ctx, std::optional<Doc> members) {
  Doc match = members ? std::move(*members) : Doc();
  match.Append("login_time", ctx.deployment.WindowFilter());
  return {Doc().Append("$sort", Doc().Append("login_time", int32_t{-1})),
          Doc().Append("$match", match)};
}

}  // namespace

// One read of each container collection of the window: with the names in
// "$in" where they fit one query (at most InLimit names and the size one
// query can carry), else without, the rows of other users dropped here.
errs::Result<std::vector<std::string>> GetMonitoredUsersAmong(Context& ctx,
                                                              const std::vector<std::string>& collections,
                                                              const std::vector<std::string>& userList) {
  if (userList.empty()) return std::vector<std::string>{};
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$user"));
  const auto pipeline = monitoredPipeline(ctx, MembersMatch("user", userList, inLimit));
  return GroupedNamesAmong(ctx, "container_db", collections, pipeline, group, userList, kLabel);
}

errs::Result<std::vector<std::string>> GetMonitoredUsers(Context& ctx,
                                                         const std::vector<std::string>& userList) {
  if (userList.empty()) return std::vector<std::string>{};
  const auto collections = ctx.deployment.Sessions();
  ctx.log.Info("Getting monitored users");
  return GetMonitoredUsersAmong(ctx, collections, userList);
}

errs::StageResult<std::vector<std::string>> loadMonitoredUsers(
    Context& ctx, const std::vector<std::string>& activeUsers) {
  auto users = GetMonitoredUsers(ctx, activeUsers);
  if (!users) {
    return std::unexpected(errs::Fatal{errs::GetError("users.loadMonitoredUsers", "", users.error()).text});
  }
  return std::move(*users);
}

}  // namespace ds::users
